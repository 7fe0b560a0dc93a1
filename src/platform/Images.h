#pragma once

#include "platform/LruImageCache.h"
#include "platform/Resources.h"

#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Image resources by name, decoded from disk when first asked for and kept within a budget
// of bytes, the least recently used let go first (the field is redrawn 27 times a second, so
// what it draws stays; a scene that has ended makes room). Images are premultiplied ARGB,
// ready to draw. A name without a readable file is remembered for the whole run, so a
// missing or damaged file is looked for once, not on every frame.
class Images {
public:
    // The field's own sprites, a running cinematic or scene with its painted copies, the
    // badges and Oru's sprites all fit with room to spare.
    static constexpr qsizetype defaultBudgetBytes = 12 * 1024 * 1024;

    explicit Images(const Resources& resources, qsizetype budgetBytes = defaultBudgetBytes)
        : resources_(resources), cache_(budgetBytes) {}

    // The PNG named `name` in the resources' "images" folder; nothing when it is missing or unreadable.
    std::optional<QImage> image(const QString& name);
    // Decodes now whichever of `names` is not kept, so that no later frame has to.
    void preload(const QStringList& names);
    // Lets go of the decoded images of `names` (the next ask reads the file again); a
    // remembered miss stays remembered.
    void release(const QStringList& names);

    // How many times a file was looked for and decoded, found or not. A kept image or a
    // remembered miss costs none.
    quint64 diskReads() const { return diskReads_; }
    const LruImageCache& cache() const { return cache_; }
    void setBudget(qsizetype budgetBytes) { cache_.setBudget(budgetBytes); }

    // The images of the process's resources. Replacing the resources (tests) starts a fresh cache.
    static Images& shared();

private:
    const Resources& resources_;
    LruImageCache cache_;
    QSet<QString> misses_;
    quint64 diskReads_ = 0;
};

} // namespace platform
