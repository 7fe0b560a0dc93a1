#pragma once

#include "companion/OruBrain.h"
#include "platform/Published.h"
#include "shell/FavouriteTeamFollower.h"
#include "shell/GoalAlerts.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

class FutbolOruAnimator;
class TouchBarController;
class QWidget;

namespace platform {
class Popover;
class StatusItem;
} // namespace platform

// The program's owner of everything long-lived: Oru's brain for the whole run, Oru's own item
// in the strip with its popover, the football animator while football mode runs, and the
// answers to the football-mode switch and to a second launch. Main thread only.
class AppDelegate {
public:
    // Creates the brain over the standard settings; nothing shows before the launch sequence.
    AppDelegate();
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Brain, Oru's item (unless football mode is on), the popover, the icon that follows the
    // brain's state, football mode, the ambience and the football-mode switch, in this order.
    void applicationDidFinishLaunching();

    // Opens or closes the companion popover under Oru's item.
    void togglePopover();
    // Draws Oru's item from the brain's state and skin.
    void updateMenubarIcon();
    // At most one animator at a time.
    void startFutbolMode();
    // Stops and releases the animator and its items.
    void stopFutbolMode();
    // The preferences as a window of their own (a second launch asks for it).
    void showPreferencesWindow();

    // Alpha below 128 becomes fully transparent, alpha from 128 to 254 fully opaque with the
    // colour bytes kept, so the small icon has crisp edges on any panel colour.
    static QImage stripSemiTransparentPixels(const QImage& image);

    OruBrain& brain() { return *brain_; }
    const std::shared_ptr<platform::StatusItem>& statusItem() const { return statusItem_; }
    platform::Popover* popover() const { return popover_.get(); }
    FutbolOruAnimator* futbolAnimator() const { return futbolAnimator_.get(); }
    TouchBarController* touchBarController() const { return touchBarController_.get(); }
    QWidget* preferencesWindow() const { return preferencesWindow_.get(); }
    // The launch steps in the order they ran, for those who need to see the start-up.
    const QStringList& launchSteps() const { return launchSteps_; }

    static constexpr double iconPoints = 22;

private:
    void createStatusItem();
    void step(const QString& name) { launchSteps_.append(name); }

    std::shared_ptr<platform::StatusItem> statusItem_;
    std::unique_ptr<platform::Popover> popover_;
    std::unique_ptr<TouchBarController> touchBarController_;
    std::unique_ptr<FutbolOruAnimator> futbolAnimator_;
    std::unique_ptr<GoalAlerts> goalAlerts_;
    std::unique_ptr<FavouriteTeamFollower> favouriteTeamFollower_;
    std::shared_ptr<OruBrain> brain_;
    std::unique_ptr<QWidget> preferencesWindow_;
    platform::Subscription stateFollower_;
    platform::Subscription skinFollower_;
    platform::Subscription touchBarTaps_;
    platform::Subscription futbolModeToggles_;
    QStringList launchSteps_;
    std::shared_ptr<AppDelegate*> self_;
};
