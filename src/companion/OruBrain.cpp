#include "companion/OruBrain.h"

#include "platform/Clock.h"

#include <algorithm>

using Urgency = OruState::Urgency;

OruBrain::OruBrain(OruStorage& storage)
    : personality(storage.loadPersonality().value_or(Personality::defaultPreset())), storage_(storage),
      self_(std::make_shared<OruBrain*>(this)) {
    if (auto stored = storage_.loadMood())
        mood = *stored;
    if (auto skin = storage_.loadSkinID())
        currentSkinID = *skin;
    // The stored personality always equals the one held, whoever assigns it.
    personalitySaver_ =
        personality.subscribe([this](const Personality& value) { storage_.savePersonality(value); });
}

OruBrain::~OruBrain() {
    self_.reset();
}

void OruBrain::start() {
    refreshNotices();
    platform::RunLoop& loop = platform::RunLoop::shared();
    refreshTimer_ = loop.schedule(refreshInterval, true, [weak = Weak(self_)] {
        if (auto self = weak.lock())
            (*self)->refreshNotices();
    });
    moodDecayTimer_ = loop.schedule(moodDecayInterval, true, [weak = Weak(self_)] {
        auto self = weak.lock();
        if (!self)
            return;
        OruBrain& brain = **self;
        OruMood decayed = brain.mood.value();
        decayed.recordHourlyDecay();
        brain.mood = decayed;
        brain.storage_.saveMood(brain.mood.value());
    });

    idleScheduler_ =
        std::make_unique<IdleActivityScheduler>([weak = Weak(self_)]() -> std::optional<OruMood> {
            if (auto self = weak.lock())
                return (*self)->mood.value();
            return std::nullopt;
        });
    idleScheduler_->start();
    idleMirror_ = idleScheduler_->currentAnimationID.observe(
        [this](const QString& id) { currentIdleAnimationID = id; });
}

void OruBrain::stop() {
    refreshTimer_.reset();
    moodDecayTimer_.reset();
    if (idleScheduler_)
        idleScheduler_->stop();
}

void OruBrain::refreshNotices() {
    platform::RunLoop::shared().post([weak = Weak(self_)] {
        auto self = weak.lock();
        if (!self)
            return;
        OruBrain& brain = **self;
        brain.collect(std::make_shared<const QList<std::shared_ptr<NoticeAdapter>>>(brain.adapters_), 0,
                      std::make_shared<QList<OruNotice>>());
    });
}

void OruBrain::collect(std::shared_ptr<const QList<std::shared_ptr<NoticeAdapter>>> snapshot, qsizetype index,
                       std::shared_ptr<QList<OruNotice>> collected) {
    if (index >= snapshot->size())
        return publish(std::move(*collected));
    // The adapter stays alive until it answers, even if it is no longer registered by then.
    const std::shared_ptr<NoticeAdapter> adapter = snapshot->at(index);
    adapter->fetchNotices(
        [weak = Weak(self_), snapshot, index, collected, adapter](platform::Result<QList<OruNotice>> result) {
            auto self = weak.lock();
            if (!self)
                return;
            // A source that fails adds nothing; the others are still asked.
            if (result)
                collected->append(result.value());
            (*self)->collect(snapshot, index + 1, collected);
        });
}

void OruBrain::publish(QList<OruNotice> collected) {
    const QSet<QUuid> dismissed = storage_.dismissedNoticeIDs();
    collected.removeIf([&](const OruNotice& notice) { return dismissed.contains(notice.id); });
    std::stable_sort(collected.begin(), collected.end(), [](const OruNotice& a, const OruNotice& b) {
        return OruState::integerValue(a.urgency) > OruState::integerValue(b.urgency);
    });
    notices = std::move(collected);
    evaluateState();
}

bool OruBrain::isQuietNow() const {
    const Personality::QuietHours& quiet = personality->quietHours;
    return quiet.enabled && quiet.isQuiet(platform::Clock::shared().localNow().time().hour());
}

void OruBrain::evaluateState() {
    if (isQuietNow()) {
        state = OruState::sleeping;
        return;
    }
    const QList<OruNotice>& current = notices.value();
    const bool calling = std::any_of(current.cbegin(), current.cend(), [](const OruNotice& notice) {
        return !notice.dismissed &&
               OruState::integerValue(notice.urgency) >= OruState::integerValue(Urgency::medium);
    });
    state = calling ? OruState::waving : OruState::idle;
}

void OruBrain::dismiss(const OruNotice& notice) {
    QList<OruNotice> current = notices.value();
    const auto found =
        std::find_if(current.begin(), current.end(), [&](const OruNotice& n) { return n.id == notice.id; });
    if (found != current.end()) {
        found->dismissed = true;
        notices = std::move(current);
    }
    evaluateState();
}

void OruBrain::recordUserInteraction() {
    OruMood next = mood.value();
    next.recordInteraction();
    mood = next;
    storage_.saveMood(mood.value());
}

void OruBrain::setSkin(const QString& id) {
    currentSkinID = id;
    storage_.saveSkinID(id);
}

void OruBrain::register_(std::shared_ptr<NoticeAdapter> adapter) {
    if (adapter)
        adapters_.append(std::move(adapter));
}

void OruBrain::unregister(const std::shared_ptr<NoticeAdapter>& adapter) {
    adapters_.removeAll(adapter);
}

Phrasebook OruBrain::phrasebook() const {
    return Phrasebook(storage_.loadPersonality().value_or(Personality::defaultPreset()));
}

platform::Subscription OruBrain::subscribeChanges(std::function<void()> callback) {
    auto subscriptions = std::make_shared<std::vector<platform::Subscription>>();
    const auto forward = [callback](const auto&) {
        callback();
    };
    subscriptions->push_back(state.subscribe(forward));
    subscriptions->push_back(notices.subscribe(forward));
    subscriptions->push_back(personality.subscribe(forward));
    subscriptions->push_back(mood.subscribe(forward));
    subscriptions->push_back(currentSkinID.subscribe(forward));
    subscriptions->push_back(currentIdleAnimationID.subscribe(forward));
    return platform::Subscription([subscriptions] { subscriptions->clear(); });
}
