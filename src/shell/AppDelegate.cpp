#include "shell/AppDelegate.h"

#include "audio/StadiumAmbient.h"
#include "companion/OruStorage.h"
#include "platform/AutostartEntry.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/StatusBar.h"
#include "render/SkinRenderer.h"
#include "shell/FutbolOruAnimator.h"
#include "ui/OruPopoverView.h"
#include "ui/PreferencesView.h"
#include "ui/TouchBarController.h"

#include <QPainter>
#include <QWidget>

using platform::StatusBar;
using platform::StatusItem;

namespace {

const QString futbolModeToggled = QStringLiteral("vandoro.oru.futbolMode.toggled");
const QSize popoverSize(360, 480);
const QSize preferencesWindowSize(420, 640);

} // namespace

AppDelegate::AppDelegate()
    : brain_(std::make_shared<OruBrain>()), self_(std::make_shared<AppDelegate*>(this)) {}

AppDelegate::~AppDelegate() {
    self_.reset();
    if (popover_ && popover_->isShown())
        popover_->close();
    stopFutbolMode();
    if (statusItem_)
        StatusBar::system().removeItem(statusItem_);
}

void AppDelegate::applicationDidFinishLaunching() {
    using Weak = std::weak_ptr<AppDelegate*>;
    // 1. A strip item and popovers only: the program has no main window to begin with.
    step(QStringLiteral("accessory"));
    // The autostart switch follows what the desktop's own tool did to the entry since the last run.
    platform::AutostartEntry().reconcile();

    // 2. The notice sources the user turned on, then the brain's own activity.
    PreferencesView::applyNoticeSources(*brain_);
    brain_->start();
    step(QStringLiteral("brain"));
    // Goals told to the desktop, and the favourite team's fixtures loaded as they start.
    goalAlerts_ = std::make_unique<GoalAlerts>();
    favouriteTeamFollower_ = std::make_unique<FavouriteTeamFollower>();
    favouriteTeamFollower_->start();

    // 3. No Touch Bar on this desktop; were there one, its taps would open the popover.
    if (TouchBarController::isAvailable()) {
        touchBarController_ = std::make_unique<TouchBarController>(brain_);
        touchBarTaps_ = platform::NotificationCenter::shared().addObserver(
            TouchBarController::oruTouchBarTapped, [weak = Weak(self_)](const platform::Notification&) {
                if (auto self = weak.lock())
                    (*self)->togglePopover();
            });
        step(QStringLiteral("touchBar"));
    }

    // 4. Oru's own item, unless football mode takes the strip.
    if (!OruStorage::shared().futbolOruMode())
        createStatusItem();

    // 5. The companion popover, built once.
    OruBrain& brain = *brain_;
    popover_ = std::make_unique<platform::Popover>(
        popoverSize, new OruPopoverView(brain, [&brain] { return new PreferencesView(brain); }));
    step(QStringLiteral("popover"));

    // 6. The icon follows the brain's state (and its skin).
    stateFollower_ = brain_->state.observe([weak = Weak(self_)](const OruState&) {
        if (auto self = weak.lock())
            (*self)->updateMenubarIcon();
    });
    skinFollower_ = brain_->currentSkinID.subscribe([weak = Weak(self_)](const QString&) {
        if (auto self = weak.lock())
            (*self)->updateMenubarIcon();
    });
    step(QStringLiteral("iconFollowsState"));

    // 7. Football mode when it is on.
    if (OruStorage::shared().futbolOruMode())
        startFutbolMode();

    // 8. The crowd, when the user wants it.
    if (OruStorage::shared().ambientSoundEnabled()) {
        StadiumAmbient::shared().start();
        step(QStringLiteral("ambience"));
    }

    // 9. The football-mode switch of the preferences, at run time.
    futbolModeToggles_ = platform::NotificationCenter::shared().addObserver(
        futbolModeToggled, [weak = Weak(self_)](const platform::Notification&) {
            auto self = weak.lock();
            if (!self)
                return;
            AppDelegate& delegate = **self;
            if (OruStorage::shared().futbolOruMode()) {
                delegate.startFutbolMode();
                return;
            }
            delegate.stopFutbolMode();
            // Started in football mode, there was no item of Oru's: without one the strip would
            // now be empty with no way back.
            if (!delegate.statusItem_) {
                delegate.createStatusItem();
                delegate.updateMenubarIcon();
            }
        });
    step(QStringLiteral("futbolModeSwitch"));
}

void AppDelegate::createStatusItem() {
    statusItem_ = StatusBar::system().addItem(StatusItem::variableLength);
    statusItem_->setToolTip(QStringLiteral("Oru"));
    if (auto icon = SkinRenderer::shared().render(QStringLiteral("oru_idle"), QStringLiteral("default")))
        statusItem_->setImage(*icon);
    statusItem_->setOnClick([weak = std::weak_ptr<AppDelegate*>(self_)] {
        if (auto self = weak.lock())
            (*self)->togglePopover();
    });
    step(QStringLiteral("statusItem"));
}

void AppDelegate::togglePopover() {
    if (!popover_ || !statusItem_ || !statusItem_->button())
        return;
    if (popover_->isShown()) {
        popover_->close();
        return;
    }
    popover_->show(statusItem_->bounds());
    OruStorage::shared().incrementOpenCount();
}

void AppDelegate::updateMenubarIcon() {
    if (!statusItem_ || !statusItem_->button())
        return;
    const OruState state = brain_->state.value();
    const auto sprite = SkinRenderer::shared().render(state.spriteName(), brain_->currentSkinID.value());
    // Without a picture for this state and skin the icon stays as it was.
    if (!sprite)
        return;
    const QImage hard = stripSemiTransparentPixels(*sprite);
    const qreal scale = StatusBar::system().scale();
    const int side = qRound(iconPoints * scale);
    // Pixel art: scaled without smoothing so every pixel stays a crisp square.
    QImage icon = hard.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    icon.setDevicePixelRatio(scale);
    statusItem_->setImage(icon);
}

void AppDelegate::startFutbolMode() {
    if (futbolAnimator_)
        return;
    futbolAnimator_ = std::make_unique<FutbolOruAnimator>();
    futbolAnimator_->start();
    step(QStringLiteral("futbolMode"));
}

void AppDelegate::stopFutbolMode() {
    if (futbolAnimator_)
        futbolAnimator_->stop();
    futbolAnimator_.reset();
}

void AppDelegate::showPreferencesWindow() {
    if (!preferencesWindow_) {
        preferencesWindow_ = std::make_unique<PreferencesView>(*brain_);
        preferencesWindow_->setWindowTitle(QStringLiteral("Preferencias de Tribunex"));
        preferencesWindow_->resize(preferencesWindowSize);
    }
    preferencesWindow_->show();
    preferencesWindow_->raise();
    preferencesWindow_->activateWindow();
}

QImage AppDelegate::stripSemiTransparentPixels(const QImage& image) {
    if (image.isNull())
        return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (out.isNull())
        return image;
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            if (alpha < 128)
                row[x] = 0;
            else if (alpha < 255)
                row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), 255);
        }
    }
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}
