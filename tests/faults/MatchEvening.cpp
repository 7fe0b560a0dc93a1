/*
 * Runs one evening of the program in virtual time over a given resources folder. The constructor
 * installs a seeded random source and a recording audio system as the process-wide ones, keeping
 * the previous ones, and refreshes the shared library and overlay renderer; the destructor stops
 * the shared services and restores both sources last. launch() starts the app delegate and then
 * switches football mode on, running pending work after each step. playThrough() steps the virtual
 * clock until some time past the full-time whistle or a limit.
 */
#include "MatchEvening.h"

#include "audio/StadiumAmbient.h"
#include "companion/OruStorage.h"
#include "match/MatchLibrary.h"
#include "match/MatchPlaybackEngine.h"
#include "match/MatchState.h"
#include "platform/NotificationCenter.h"
#include "render/ComicOverlayRenderer.h"
#include "shell/AppDelegate.h"
#include "shell/FutbolOruAnimator.h"

// Members are built in declaration order, so random_ and audio_ already exist when their addresses
// are installed.
MatchEvening::MatchEvening(const QString& resourcesRoot)
    : previousRandom_(platform::RandomSource::install(&random_)),
      previousAudio_(platform::AudioSystem::install(&audio_)) {
    p_.useResources(resourcesRoot);
    MatchLibrary::shared().reload();
    ComicOverlayRenderer::shared().reset();
}

MatchEvening::~MatchEvening() {
    // The app goes first, while this evening's sources are still the installed ones.
    app_.reset();
    StadiumAmbient::shared().stop();
    MatchPlaybackEngine::shared().stop();
    MatchState::shared().stopMatch();
    // Three virtual seconds give work scheduled by the stops a chance to run before the previous
    // sources come back.
    p_.advance(3);
    ComicOverlayRenderer::shared().reset();
    platform::AudioSystem::install(previousAudio_);
    platform::RandomSource::install(previousRandom_);
}

void MatchEvening::launch() {
    OruStorage::shared().setAmbientSoundEnabled(true);
    // Taken before the delegate starts, so elapsed() counts from launch.
    launchedAt_ = p_.clock.now();
    app_ = std::make_unique<AppDelegate>();
    app_->applicationDidFinishLaunching();
    // Runs the launch's queued work before football mode is switched on.
    p_.runPending();
    OruStorage::shared().setFutbolOruMode(true);
    platform::NotificationCenter::shared().post(QStringLiteral("vandoro.oru.futbolMode.toggled"));
    p_.runPending();
}

FutbolOruAnimator* MatchEvening::animator() const {
    return app_ ? app_->futbolAnimator() : nullptr;
}

double MatchEvening::elapsed() const {
    return p_.clock.now() - launchedAt_;
}

bool MatchEvening::playThrough(double afterFullTime, double limit, const std::function<void()>& each) {
    std::optional<double> whistle;
    const double start = p_.clock.now();
    while (p_.clock.now() - start < limit) {
        p_.advance(0.05);
        if (each)
            each();
        // The whistle is stamped on the first tick that finds the match finished; with a finish at
        // 180.0 and afterFullTime 20, the call returns on the first tick at or after 200.0.
        if (!whistle && MatchState::shared().period.value() == MatchState::Period::finished)
            whistle = p_.clock.now();
        if (whistle && p_.clock.now() - *whistle >= afterFullTime)
            return true;
    }
    return false;
}
