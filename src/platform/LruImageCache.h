#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <list>

namespace platform {

// Images by key within a budget of bytes: storing past the budget lets go of the least
// recently used ones. The image stored last always stays, even alone over the budget, so
// that a sprite larger than the budget is not decoded again on every frame.
class LruImageCache {
public:
    explicit LruImageCache(qsizetype budgetBytes) : budget_(budgetBytes) {}

    // The image under `key`, which becomes the most recently used; nullptr when none is kept.
    // The pointer is good until the cache next changes.
    const QImage* find(const QString& key);
    // Keeps `image` under `key` as the most recently used, replacing what was there.
    void insert(const QString& key, QImage image);
    // Lets go of the image under `key`; whether there was one.
    bool remove(const QString& key);
    void clear();

    qsizetype budget() const { return budget_; }
    // Lets go of the least recently used images until the rest fit.
    void setBudget(qsizetype budgetBytes);

    bool contains(const QString& key) const { return index_.contains(key); }
    qsizetype size() const { return index_.size(); }
    bool isEmpty() const { return index_.isEmpty(); }
    // Pixel bytes held, counting each image in full even when its pixels are shared elsewhere.
    qsizetype bytes() const { return bytes_; }
    // Most recently used first.
    QStringList keys() const;

private:
    struct Entry {
        QString key;
        QImage image;
    };
    using Order = std::list<Entry>;

    void trim();

    qsizetype budget_;
    qsizetype bytes_ = 0;
    Order order_; // most recently used first
    QHash<QString, Order::iterator> index_;
};

} // namespace platform
