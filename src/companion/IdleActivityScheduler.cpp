#include "companion/IdleActivityScheduler.h"

#include "companion/SkinLibrary.h"
#include "platform/Clock.h"
#include "platform/Random.h"

using Category = OruAnimation::Category;
using Kind = OruAnimation::UnlockCondition::Kind;

IdleActivityScheduler::IdleActivityScheduler(MoodSource mood, const AnimationLibrary& library)
    : mood_(std::move(mood)), library_(library), self_(std::make_shared<IdleActivityScheduler*>(this)) {}

IdleActivityScheduler::~IdleActivityScheduler() {
    self_.reset();
}

QList<Category> IdleActivityScheduler::timeOfDayCategories(int hour) {
    if (hour >= 5 && hour <= 10)
        return {Category::productive, Category::essential};
    if (hour >= 11 && hour <= 13)
        return {Category::productive, Category::relaxed};
    if (hour >= 14 && hour <= 17)
        return {Category::relaxed, Category::playful, Category::essential};
    if (hour >= 18 && hour <= 21)
        return {Category::relaxed, Category::essential, Category::playful};
    return {Category::essential};
}

QList<OruAnimation> IdleActivityScheduler::regularPool(const std::optional<OruMood>& brainMood,
                                                       int hour) const {
    const QList<Category> moodCategories = brainMood.value_or(OruMood{}).preferredAnimationCategories();
    QList<Category> wanted;
    for (Category category : timeOfDayCategories(hour)) {
        if (moodCategories.contains(category))
            wanted.append(category);
    }
    if (wanted.isEmpty())
        wanted = moodCategories;

    const QString& current = currentAnimationID.value();
    QList<OruAnimation> pool;
    for (const OruAnimation& animation : library_.availableForIdleRotation()) {
        if (wanted.contains(animation.category) && animation.id != current)
            pool.append(animation);
    }
    return pool;
}

QList<OruAnimation> IdleActivityScheduler::seasonalExtras(const std::optional<OruMood>& brainMood) const {
    // Seasonal extras may repeat the current activity: only the regular pool leaves it out.
    QList<OruAnimation> extras;
    for (const OruAnimation& animation : library_.animations) {
        if (animation.category != Category::seasonal)
            continue;
        bool allowed = true;
        if (const auto& condition = animation.unlockCondition) {
            switch (condition->kind) {
            case Kind::daysUsed:
                allowed = (brainMood ? brainMood->bond : 0) >= condition->value;
                break;
            case Kind::interactionsCount:
                allowed = (brainMood ? brainMood->totalInteractions : 0) >= condition->value;
                break;
            case Kind::season:
                allowed = animation.id.startsWith(QLatin1String("soccer_")) &&
                          SkinLibrary::isInSeason(QStringLiteral("worldcup2026"));
                break;
            }
        }
        if (allowed)
            extras.append(animation);
    }
    return extras;
}

OruAnimation IdleActivityScheduler::selectNext() const {
    const std::optional<OruMood> mood = mood_ ? mood_() : std::nullopt;
    QList<OruAnimation> pool = regularPool(mood, platform::Clock::shared().localNow().time().hour());
    const QList<OruAnimation> extras = seasonalExtras(mood);

    platform::RandomSource& random = platform::RandomSource::shared();
    // Three times in ten, and only drawn for when there is something seasonal to add.
    if (!extras.isEmpty() && random.uniformInt(0, 9) < 3)
        pool.append(extras);

    if (!pool.isEmpty())
        return pool.at(qsizetype(random.uniformInt(0, std::uint64_t(pool.size() - 1))));
    if (auto breathing = library_.animation(QStringLiteral("idle_breathing")))
        return *breathing;
    // The catalogue always holds it; a hand-made one without it still names it.
    OruAnimation fallback;
    fallback.id = QStringLiteral("idle_breathing");
    return fallback;
}

void IdleActivityScheduler::start() {
    currentAnimationID = selectNext().id;
    rotationTimer_ =
        platform::RunLoop::shared().schedule(rotationInterval, true, [weak = std::weak_ptr(self_)] {
            if (auto self = weak.lock())
                (*self)->rotateNow();
        });
}

void IdleActivityScheduler::rotateNow() {
    currentAnimationID = selectNext().id;
}

void IdleActivityScheduler::stop() {
    rotationTimer_.reset();
}
