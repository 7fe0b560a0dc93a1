#include "platform/LruImageCache.h"

namespace platform {

const QImage* LruImageCache::find(const QString& key) {
    const auto it = index_.constFind(key);
    if (it == index_.constEnd())
        return nullptr;
    // Moving the node keeps every iterator valid and allocates nothing.
    order_.splice(order_.begin(), order_, *it);
    return &order_.front().image;
}

void LruImageCache::insert(const QString& key, QImage image) {
    remove(key);
    bytes_ += image.sizeInBytes();
    order_.push_front(Entry{key, std::move(image)});
    index_.insert(key, order_.begin());
    trim();
}

bool LruImageCache::remove(const QString& key) {
    const auto it = index_.find(key);
    if (it == index_.end())
        return false;
    bytes_ -= (*it)->image.sizeInBytes();
    order_.erase(*it);
    index_.erase(it);
    return true;
}

void LruImageCache::clear() {
    order_.clear();
    index_.clear();
    bytes_ = 0;
}

void LruImageCache::setBudget(qsizetype budgetBytes) {
    budget_ = budgetBytes;
    trim();
}

QStringList LruImageCache::keys() const {
    QStringList keys;
    keys.reserve(static_cast<qsizetype>(order_.size()));
    for (const Entry& entry : order_)
        keys.append(entry.key);
    return keys;
}

void LruImageCache::trim() {
    while (bytes_ > budget_ && order_.size() > 1) {
        const Entry& oldest = order_.back();
        bytes_ -= oldest.image.sizeInBytes();
        index_.remove(oldest.key);
        order_.pop_back();
    }
}

} // namespace platform
