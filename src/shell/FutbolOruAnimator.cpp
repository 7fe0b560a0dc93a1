/*
 * Runs football mode on the menu bar. show() adds a field item and a scoreboard item with their
 * popovers, picks or keeps the match, subscribes to match changes, badge arrivals and playback
 * events, and starts a 0.05 s pan timer and a 0.15 s frame timer. frameTick() counts down the goal
 * sequence and celebration and steps the sprite frame, and panTick() slides the foreground back
 * and forth; both redraw the field. The field prefers an event's scene, then the celebration, then
 * idle scenes after full time or the default loop, then the panned pitch. Full time schedules
 * enterIdleMode(), which swaps both items for one idle item until exitIdleMode() brings them back.
 */
#include "shell/FutbolOruAnimator.h"

#include "audio/SoundEffects.h"
#include "audio/StadiumAmbient.h"
#include "companion/OruStorage.h"
#include "live/RemoteShieldCache.h"
#include "match/MatchLibrary.h"
#include "match/MatchPlaybackEngine.h"
#include "match/MatchState.h"
#include "platform/Images.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/StatusBar.h"
#include "render/ComicEventStyle.h"
#include "render/ComicOverlayRenderer.h"
#include "render/SceneRegistry.h"
#include "render/ScoreboardRenderer.h"
#include "shell/IdleSymbol.h"
#include "ui/ConfigPopoverView.h"
#include "ui/LineupPopoverView.h"
#include "ui/MatchEventsPopoverView.h"

#include <QColor>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <any>

using platform::Popover;
using platform::StatusBar;
using platform::StatusItem;
using EventType = PlaybackEvent::EventType;

namespace {

// Set by the constructor; the destructor clears it only while it still points at the dying
// animator.
FutbolOruAnimator* sharedAnimator = nullptr;

constexpr double panInterval = 0.05;
// Also the step by which the goal counters fall: a 5 s celebration lasts 34 frame ticks, since 5 /
// 0.15 is about 33.3.
constexpr double frameInterval = 0.15;
constexpr double celebrationSeconds = 5.0;
constexpr double idleItemWidth = 30;
// How much of the sprites' width one view shows: the rest is what the pan reveals.
constexpr double viewFraction = 1 / 1.3;

const QSize eventsPopoverSize(360, 460);
const QSize lineupPopoverSize(380, 540);
const QSize idlePopoverSize(260, 280);

// The pixel size is the point size times the scale, rounded; with the device pixel ratio set,
// painters still work in points. Example: 104 × 22 points at scale 2 gives a 208 × 44 image.
QImage blankCanvas(QSizeF points, qreal scale) {
    QImage canvas(qRound(points.width() * scale), qRound(points.height() * scale),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::transparent);
    return canvas;
}

void togglePopover(Popover* popover, const std::shared_ptr<StatusItem>& item) {
    // An item without a button, or a missing popover, makes a click do nothing.
    if (!popover || !item || !item->button())
        return;
    if (popover->isShown())
        popover->close();
    else
        popover->show(item->bounds());
}

// The button reaches its handler weakly: the handler lives exactly as long as its owner keeps it.
void connect(StatusItem& item, const std::shared_ptr<ScoreboardClickHandler>& handler) {
    item.setOnClick([weak = std::weak_ptr<ScoreboardClickHandler>(handler)] {
        if (auto h = weak.lock())
            h->click();
    });
}

// Says for how long, and whether strongly, the crowd ambience is lowered for an event. Kickoff,
// half time and the second-half start get no duck.
std::optional<double> duckSeconds(EventType type, bool& big) {
    // Cleared first, so every path that is not a goal or full time leaves it false.
    big = false;
    switch (type) {
    case EventType::shotOnTarget:
    case EventType::corner:
    case EventType::foul:
    case EventType::yellowCard:
        return 1.5;
    case EventType::redCard:
    case EventType::substitution:
        return 2.5;
    case EventType::goal:
    case EventType::fullTime:
        big = true;
        return 4.0;
    case EventType::kickoff:
    case EventType::halftime:
    case EventType::secondHalfStart:
        break;
    }
    return std::nullopt;
}

} // namespace

FutbolOruAnimator::FutbolOruAnimator()
    : bgImage_(platform::Images::shared().image(QStringLiteral("ws_bg"))),
      self_(std::make_shared<FutbolOruAnimator*>(this)) {
    // A later animator takes over shared() and the IdleModeExit target from an earlier one.
    sharedAnimator = this;
    IdleModeExit::setCurrent(this);
    // Both scene players get the field sprite names as their kept set.
    const QStringList kept = fieldSprites();
    cinematicPlayer_.keptSprites = defaultPlayer_.keptSprites = QSet<QString>(kept.cbegin(), kept.cend());
}

FutbolOruAnimator::~FutbolOruAnimator() {
    // Every callback locks self_ first; dropping it before anything else silences them.
    self_.reset();
    if (sharedAnimator == this)
        sharedAnimator = nullptr;
    if (IdleModeExit::current() == this)
        IdleModeExit::setCurrent(nullptr);
    // Taken off explicitly, so nothing of football mode stays on the bar whoever else holds an item.
    removeFootballItems();
    if (idleItem_)
        StatusBar::system().removeItem(idleItem_);
    releaseFieldSprites();
}

FutbolOruAnimator* FutbolOruAnimator::shared() {
    return sharedAnimator;
}

void FutbolOruAnimator::start() {
    // A plain start picks the match from the library; only leaving idle mode keeps the loaded one.
    show(MatchSource::choose);
}

void FutbolOruAnimator::show(MatchSource source) {
    StatusBar& bar = StatusBar::system();
    const Weak weak = self_;

    // A start over living items replaces them rather than doubling them on the bar.
    removeFootballItems();
    // Created field first: the bar puts the later item to the left.
    fieldItem_ = bar.addItem(fieldWidth);
    scoreboardItem_ = bar.addItem(scoreboardWidth);

    eventsPopover_ = std::make_unique<Popover>(eventsPopoverSize, new MatchEventsPopoverView);
    // The handler is stored in a member because the button holds it only weakly; without the
    // member it would die at once and clicks would do nothing.
    fieldClickHandler_ = std::make_shared<ScoreboardClickHandler>([weak] {
        if (auto self = weak.lock())
            togglePopover((*self)->eventsPopover_.get(), (*self)->fieldItem_);
    });
    connect(*fieldItem_, fieldClickHandler_);

    lineupPopover_ = std::make_unique<Popover>(lineupPopoverSize, new LineupPopoverView);
    clickHandler_ = std::make_shared<ScoreboardClickHandler>([weak] {
        if (auto self = weak.lock())
            togglePopover((*self)->lineupPopover_.get(), (*self)->scoreboardItem_);
    });
    connect(*scoreboardItem_, clickHandler_);

    // With keepLoaded the match that is already loaded stays in place.
    if (source == MatchSource::choose)
        chooseMatchSource();

    // Deliveries come on a later turn, after the announced change is stored.
    scoreboardRenderPending_ = false;
    matchSubscription_ = MatchState::shared().subscribeChanges([weak] {
        if (auto self = weak.lock())
            (*self)->requestScoreboardRender();
    });
    // A team badge that was still downloading when the scoreboard was drawn shows once it lands.
    shieldArrivals_ = RemoteShieldCache::shared().arrivals.subscribe([weak](quint64) {
        if (auto self = weak.lock())
            (*self)->requestScoreboardRender();
    });

    // Decoded before the first frame needs them, the celebration's too.
    platform::Images::shared().preload(fieldSprites());
    if (const auto loop = SceneRegistry::shared().defaultLoop())
        defaultPlayer_.play(*loop);

    // Added once for the animator's life: stop() does not cancel it, so a later start() reuses it.
    if (!eventObserver_.active()) {
        eventObserver_ = platform::NotificationCenter::shared().addObserver(
            MatchPlaybackEngine::matchPlaybackEvent, [weak](const platform::Notification& notification) {
                const auto found = notification.userInfo.find(QStringLiteral("event"));
                if (found == notification.userInfo.end())
                    return;
                // A notification without an "event" entry, or with one of another type, is
                // ignored.
                const auto* event = std::any_cast<PlaybackEvent>(&found->second);
                if (!event)
                    return;
                if (auto self = weak.lock())
                    (*self)->handlePlaybackEvent(*event);
            });
    }

    // One draw now, so the new items are not blank until the first timer tick.
    renderScoreboard();
    renderField();

    // The old timers are dropped first, so a repeated show() runs one timer of each kind.
    panTimer_.reset();
    frameTimer_.reset();
    platform::RunLoop& loop = platform::RunLoop::shared();
    panTimer_ = loop.schedule(panInterval, true, [weak] {
        if (auto self = weak.lock())
            (*self)->panTick();
    });
    frameTimer_ = loop.schedule(frameInterval, true, [weak] {
        if (auto self = weak.lock())
            (*self)->frameTick();
    });
}

void FutbolOruAnimator::chooseMatchSource() {
    // An empty library or a match that fails to load falls back to the demo match, and recorded
    // mode is never set in those cases.
    const QList<MatchLibrary::MatchInfo>& matches = MatchLibrary::shared().availableMatches();
    if (matches.isEmpty()) {
        platform::log(QStringLiteral("[FutbolOru] No hay matches disponibles. Fallback a simulación."));
        MatchState::shared().startDemoMatch();
        return;
    }
    const QString selected = OruStorage::shared().selectedMatchID();
    const auto chosen =
        std::find_if(matches.cbegin(), matches.cend(),
                     [&](const MatchLibrary::MatchInfo& info) { return info.id == selected; });
    // A stored id that matches no entry falls back to the first match in the list.
    const MatchLibrary::MatchInfo info = chosen != matches.cend() ? *chosen : matches.first();

    MatchPlaybackEngine& engine = MatchPlaybackEngine::shared();
    const auto loaded = engine.loadMatch(info.url);
    if (!loaded) {
        platform::log(QStringLiteral("[FutbolOru] Error cargando ") + info.id + QStringLiteral(": ") +
                      loaded.error().description + QStringLiteral(". Fallback a simulación."));
        MatchState::shared().startDemoMatch();
        return;
    }
    MatchState::shared().broadcastMode = MatchState::BroadcastMode::recorded;
    engine.play();
    platform::log(QStringLiteral("[FutbolOru] Reproduciendo partido seleccionado: ") + info.title);
}

// The playback-event observer is kept, so events that still arrive go through
// handlePlaybackEvent() without any items to draw on.
void FutbolOruAnimator::stop() {
    panTimer_.reset();
    frameTimer_.reset();
    matchSubscription_.cancel();
    shieldArrivals_.cancel();
    MatchState::shared().stopMatch();
    MatchPlaybackEngine::shared().stop();
    removeFootballItems();
    // A stopped animator must not come back to the bar on its own seven minutes later.
    idleTransitionTimer_.reset();
    if (idleItem_) {
        StatusBar::system().removeItem(idleItem_);
        idleItem_.reset();
    }
    // Without the idle item its click handler and popover have nothing to serve.
    idleClickHandler_.reset();
    idlePopover_.reset();
}

void FutbolOruAnimator::removeFootballItems() {
    // Their popovers would otherwise hang under a button that is gone.
    for (Popover* popover : {lineupPopover_.get(), eventsPopover_.get()}) {
        if (popover && popover->isShown())
            popover->close();
    }
    StatusBar& bar = StatusBar::system();
    if (scoreboardItem_) {
        bar.removeItem(scoreboardItem_);
        scoreboardItem_.reset();
    }
    if (fieldItem_) {
        bar.removeItem(fieldItem_);
        fieldItem_.reset();
    }
}

void FutbolOruAnimator::triggerGoalMode(const std::optional<QString>& side, double sequenceDuration,
                                        double celebrationDuration) {
    // The goal frames may have been let go of by the idle scenes, so they are decoded again. The
    // frame index restarts so the celebration begins at its first frame.
    platform::Images::shared().preload(goalFrameNames());
    goalSequenceRemaining_ = sequenceDuration;
    goalModeRemaining_ = celebrationDuration;
    goalScoringSide_ = side;
    currentFrameIdx_ = 0;
}

void FutbolOruAnimator::handlePlaybackEvent(const PlaybackEvent& event) {
    const EventType type = event.type;
    // A new kickoff takes the field out of the idle scenes that follow full time.
    if (type == EventType::kickoff)
        matchFinished_ = false;

    SoundEffects::shared().playEvent(type);

    bool big = false;
    if (const auto seconds = duckSeconds(type, big))
        StadiumAmbient::shared().duck(*seconds, big);

    ComicOverlayRenderer& overlay = ComicOverlayRenderer::shared();
    if (const auto style = ComicEventStyle::primary(event))
        overlay.showPrimary(style->text, style->bg, style->fg);
    if (const auto style = ComicEventStyle::secondary(event))
        overlay.showSecondary(style->text, style->bg, style->fg);

    // An event type with no scene list stops here. It plays no scene, starts no goal mode and, for
    // full time, sets no finished flag and schedules no idle transition.
    const auto list = SceneRegistry::shared().list(toText(type));
    if (!list)
        return;

    // The default loop is stopped so the event's scene has the field to itself.
    defaultPlayer_.stop();

    // Only a side that is exactly "home" or "away" has a shirt colour to paint.
    std::optional<QString> recolor;
    if (type == EventType::goal && event.side) {
        const MatchState& state = MatchState::shared();
        if (*event.side == QStringLiteral("home"))
            recolor = state.homeTeam->primaryHex;
        else if (*event.side == QStringLiteral("away"))
            recolor = state.awayTeam->primaryHex;
    }
    cinematicPlayer_.play(*list, recolor);

    // For a goal, the sequence lasts as long as the scene, and the celebration counter gets the
    // scene plus 5 s. frameTick() counts the two one after the other. Example: a 3 s scene shows
    // the sequence for 3 s, then the celebration counts down 8 s.
    const double total = list->totalDuration();
    if (type == EventType::goal) {
        platform::Images::shared().preload(goalFrameNames());
        goalScoringSide_ = event.side;
        goalModeRemaining_ = total + celebrationSeconds;
        goalSequenceRemaining_ = total;
    }
    if (type == EventType::fullTime) {
        matchFinished_ = true;
        // The crowd goes quiet once the final whistle's scene is over, also when football mode
        // is switched off (and this animator gone) before then.
        platform::runAfter(total, [] { StadiumAmbient::shared().stop(); });
        scheduleIdleTransition();
    }
}

void FutbolOruAnimator::scheduleIdleTransition() {
    // A second full time restarts the wait instead of adding a second timer.
    idleTransitionTimer_.reset();
    idleTransitionTimer_ =
        platform::RunLoop::shared().schedule(idleTransitionMinutes * 60, false, [weak = Weak(self_)] {
            if (auto self = weak.lock())
                (*self)->enterIdleMode();
        });
}

void FutbolOruAnimator::enterIdleMode() {
    // Entering twice would stack a second idle item, so an existing one ends it.
    if (idleItem_)
        return;
    platform::log(QString::asprintf("[Idle] Entrando a modo idle (partido finalizado hace %.0f min)",
                                    idleTransitionMinutes));

    // The pan and frame timers keep running; without items their redraws do nothing.
    removeFootballItems();
    // Nothing is drawn until a new match: the scene that was playing and the field's sprites go.
    releaseFieldSprites();

    StatusBar& bar = StatusBar::system();
    std::shared_ptr<StatusItem> item = bar.addItem(idleItemWidth);
    // The idle symbol is rendered for the bar's current scale.
    item->setImage(IdleSymbol::render(QSizeF(idleItemWidth, menubarHeight), bar.scale()));
    item->setToolTip(QStringLiteral("Velarion — sin partido activo"));
    if (QWidget* button = item->button())
        button->setAccessibleName(QStringLiteral("Velarion"));

    idlePopover_ = std::make_unique<Popover>(idlePopoverSize, new ConfigPopoverView);
    idleClickHandler_ = std::make_shared<ScoreboardClickHandler>([weak = Weak(self_)] {
        if (auto self = weak.lock())
            togglePopover((*self)->idlePopover_.get(), (*self)->idleItem_);
    });
    connect(*item, idleClickHandler_);
    // Stored last; the click handler reads idleItem_ when clicked and finds it set by then.
    idleItem_ = std::move(item);
}

void FutbolOruAnimator::exitIdleMode() {
    // Only an animator that is in idle mode has anything to undo.
    if (!idleItem_)
        return;
    platform::log(QStringLiteral("[Idle] Saliendo de modo idle, restaurando scoreboard"));
    idleTransitionTimer_.reset();
    if (idlePopover_ && idlePopover_->isShown())
        idlePopover_->close();
    StatusBar::system().removeItem(idleItem_);
    idleItem_.reset();
    idleClickHandler_.reset();
    idlePopover_.reset();
    // When both football items already exist, taking off the idle item is all there is to do.
    if (scoreboardItem_ && fieldItem_)
        return;
    // The match library and the live loader load their match before they call this: choosing
    // the source again would put the selected recorded match in place of a live one.
    show(MatchSource::keepLoaded);
}

void FutbolOruAnimator::frameTick() {
    // While the sequence runs, only it counts down, clamped at zero; the celebration counter waits
    // until the sequence is over.
    if (goalSequenceRemaining_ > 0) {
        goalSequenceRemaining_ = std::max(0.0, goalSequenceRemaining_ - frameInterval);
    } else if (goalModeRemaining_ > 0) {
        goalModeRemaining_ -= frameInterval;
        // When the celebration ends, the scoring side is cleared and the scoreboard is drawn once
        // more without the goal highlight.
        if (goalModeRemaining_ <= 0) {
            goalModeRemaining_ = 0;
            goalScoringSide_.reset();
            renderScoreboard();
        }
    }
    const QStringList& frames = goalModeRemaining_ > 0 ? celebrationFrameNames : fgFrameNames;
    // The index wraps over the list in use: 3 celebration frames in goal mode, otherwise 5
    // foreground frames. Readers take the modulo again because the index carries over when the
    // list changes.
    currentFrameIdx_ = (currentFrameIdx_ + 1) % static_cast<int>(frames.size());
    renderField();
    // The renderer shows the remaining goal time, so the scoreboard is redrawn on every tick while
    // either counter runs.
    if (goalSequenceRemaining_ > 0 || goalModeRemaining_ > 0)
        renderScoreboard();
}

void FutbolOruAnimator::panTick() {
    // Without the field (the idle item shows) there is nothing to pan, and no sprite to keep.
    if (!fieldItem_)
        return;
    const auto fg = currentForegroundImage();
    if (!fg)
        return;
    const double w = fg->width();
    // With viewFraction at 1/1.3, a 130 px wide sprite shows 100 px, so maxOffset is 30. At 4 px a
    // tick the offset reaches 32 on the eighth tick, is clamped to 30 and turns back.
    const double maxOffset = std::max(0.0, w - w * viewFraction);
    scrollOffset_ += scrollDirection_ * scrollSpeedPx;
    if (scrollOffset_ >= maxOffset) {
        scrollOffset_ = maxOffset;
        scrollDirection_ = -1;
    } else if (scrollOffset_ <= 0) {
        scrollOffset_ = 0;
        scrollDirection_ = +1;
    }
    renderField();
}

std::optional<QImage> FutbolOruAnimator::currentForegroundImage() const {
    platform::Images& images = platform::Images::shared();
    // Sequence frames follow progress through goalSequenceDuration, not the frame index. Example:
    // with 1.75 of 3.5 s left, progress is 0.5 and frame 2 of 5 shows. With a remaining time above
    // 3.5, progress is negative and the clamp keeps frame 0.
    if (goalSequenceRemaining_ > 0) {
        const auto n = static_cast<int>(goalSequenceFrameNames.size());
        const double progress = 1 - goalSequenceRemaining_ / goalSequenceDuration;
        const int i = std::clamp(static_cast<int>(progress * n), 0, n - 1);
        return images.image(goalSequenceFrameNames.at(i));
    }
    if (goalModeRemaining_ > 0)
        return images.image(celebrationFrameNames.at(currentFrameIdx_ % celebrationFrameNames.size()));
    return images.image(fgFrameNames.at(currentFrameIdx_ % fgFrameNames.size()));
}

void FutbolOruAnimator::requestScoreboardRender() {
    // Further requests before the posted task runs are absorbed into it.
    if (scoreboardRenderPending_)
        return;
    scoreboardRenderPending_ = true;
    platform::RunLoop::shared().post([weak = Weak(self_)] {
        if (auto later = weak.lock()) {
            (*later)->scoreboardRenderPending_ = false;
            (*later)->renderScoreboard();
        }
    });
}

void FutbolOruAnimator::renderScoreboard() {
    // No scoreboard item when idle or stopped: nothing is drawn.
    if (!scoreboardItem_ || !scoreboardItem_->button())
        return;
    ScoreboardRenderer& renderer = ScoreboardRenderer::shared();
    // The renderer gets whichever goal counter is larger, so its goal display covers both the
    // sequence and the celebration.
    renderer.goalModeRemaining = std::max(goalSequenceRemaining_, goalModeRemaining_);
    renderer.goalScoringSide = goalScoringSide_;
    scoreboardItem_->setImage(renderer.render(MatchState::shared(), QSizeF(scoreboardWidth, menubarHeight),
                                              StatusBar::system().scale()));
}

void FutbolOruAnimator::showOnField(const QImage& image) {
    // Callers have already checked that fieldItem_ exists.
    fieldItem_->setImage(image);
}

QStringList FutbolOruAnimator::fieldSprites() const {
    // The background is not among them: the animator holds it for its whole life.
    return fgFrameNames + celebrationFrameNames + goalSequenceFrameNames;
}

void FutbolOruAnimator::releaseFieldSprites() {
    // Both players give back their scene sprites, and the image cache lets go of the field's own.
    cinematicPlayer_.releaseSprites();
    defaultPlayer_.releaseSprites();
    platform::Images::shared().release(fieldSprites());
}

void FutbolOruAnimator::renderField() {
    // An event's scene that has played out gives its sprites back.
    if (cinematicPlayer_.isFinished())
        cinematicPlayer_.releaseSprites();
    if (!fieldItem_ || !fieldItem_->button())
        return;
    const qreal scale = StatusBar::system().scale();
    const QSizeF size = fieldSize();

    // An event's scene that is still playing takes precedence over everything else on the field.
    if (cinematicPlayer_.isPlaying() && !cinematicPlayer_.isFinished()) {
        if (const auto frame = cinematicPlayer_.renderFrame(size, scale))
            return showOnField(composeWithOverlay(*frame, size));
    }
    // The celebration shows only after the event's scene has finished and the sequence countdown
    // has reached zero.
    if (cinematicPlayer_.isFinished() && goalModeRemaining_ > 0 && goalSequenceRemaining_ <= 0) {
        if (const auto frame = celebrationFrame(scale))
            return showOnField(*frame);
    }
    if (matchFinished_) {
        // After full time the idle scenes wait for the final scene to finish; until then the code
        // falls through to the pitch view.
        if (cinematicPlayer_.isFinished()) {
            if (const auto frame = idleSceneFrame(scale))
                return showOnField(composeWithOverlay(*frame, size));
        }
    } else if (defaultPlayer_.isPlaying()) {
        // The default loop is restarted whenever it finishes, so it plays without end before full
        // time.
        if (defaultPlayer_.isFinished()) {
            if (const auto loop = SceneRegistry::shared().defaultLoop())
                defaultPlayer_.play(*loop);
        }
        if (const auto frame = defaultPlayer_.renderFrame(size, scale))
            return showOnField(composeWithOverlay(*frame, size));
    }
    // Without its sprites the field keeps whatever it showed last.
    if (const auto frame = pitchView(scale))
        showOnField(*frame);
}

std::optional<QImage> FutbolOruAnimator::idleSceneFrame(qreal scale) {
    // A new idle scene starts only once the previous one is over. The registry is tried for a
    // random idle scene first, given the last scene's id, then for the post-match scene, then for
    // the default loop.
    if (!defaultPlayer_.isPlaying() || defaultPlayer_.isFinished()) {
        // No goal comes after full time but with a new match: its frames can go meanwhile.
        if (goalModeRemaining_ <= 0 && goalSequenceRemaining_ <= 0)
            platform::Images::shared().release(goalFrameNames());
        const SceneRegistry& registry = SceneRegistry::shared();
        if (auto scene = registry.randomIdleScene(lastIdleSceneID_)) {
            lastIdleSceneID_ = scene->id;
            defaultPlayer_.play(scene->list);
        } else if (const auto postMatch = registry.idlePostMatch()) {
            defaultPlayer_.play(*postMatch);
        } else if (const auto loop = registry.defaultLoop()) {
            defaultPlayer_.play(*loop);
        }
    }
    return defaultPlayer_.renderFrame(fieldSize(), scale);
}

std::optional<QImage> FutbolOruAnimator::celebrationFrame(qreal scale) const {
    const auto image = platform::Images::shared().image(
        celebrationFrameNames.at(currentFrameIdx_ % celebrationFrameNames.size()));
    if (!image)
        return std::nullopt;
    const QSizeF size = fieldSize();
    QImage canvas = blankCanvas(size, scale);
    // An opaque green fills the canvas behind the crop.
    canvas.fill(QColor::fromRgbF(0.27f, 0.55f, 0.27f, 1.0f));
    // Centre crop to the strip's shape, so the celebration is never squashed.
    const double iw = image->width();
    const double ih = image->height();
    // Example: a 400 × 300 image on the 104 × 22 strip gives cropWidth = min(400, 300 × 104 / 22 ≈
    // 1418) = 400 and cropHeight ≈ 84.6, taken from y ≈ 107.7.
    const double cropWidth = std::min(iw, ih * size.width() / size.height());
    const double cropHeight = cropWidth * size.height() / size.width();
    const QRectF source((iw - cropWidth) / 2, (ih - cropHeight) / 2, cropWidth, cropHeight);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), *image, source);
    return canvas;
}

std::optional<QImage> FutbolOruAnimator::pitchView(qreal scale) const {
    if (!bgImage_)
        return std::nullopt;
    const auto fg = currentForegroundImage();
    if (!fg)
        return std::nullopt;
    const QRectF target(QPointF(0, 0), fieldSize());
    QImage canvas = blankCanvas(fieldSize(), scale);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const double bw = bgImage_->width();
    const double bh = bgImage_->height();
    // The background is not panned: it always shows the central viewFraction of its width.
    painter.drawImage(target, *bgImage_, QRectF((bw - bw * viewFraction) / 2, 0, bw * viewFraction, bh));

    const double fw = fg->width();
    const double fh = fg->height();
    // The offset is clamped to the current sprite's own range, so a narrower frame than the one
    // the pan measured is never read past its edge.
    const double offset = std::min(std::max(0.0, fw - fw * viewFraction), std::max(0.0, scrollOffset_));
    const double width = std::min(fw - offset, fw * viewFraction);
    painter.drawImage(target, *fg, QRectF(offset, 0, width, fh));
    return canvas;
}

QImage FutbolOruAnimator::composeWithOverlay(const QImage& frame, QSizeF viewportSize) const {
    const ComicOverlayRenderer& overlay = ComicOverlayRenderer::shared();
    if (!overlay.isActive())
        return frame;
    // With no active overlay the frame is returned as is; otherwise the canvas takes the frame's
    // pixel ratio, so the bubbles are drawn at the same resolution.
    QImage canvas = blankCanvas(viewportSize, frame.devicePixelRatio());
    const QRectF rect(QPointF(0, 0), viewportSize);
    QPainter painter(&canvas);
    painter.drawImage(rect, frame);
    overlay.draw(painter, rect);
    return canvas;
}
