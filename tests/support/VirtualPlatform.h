#pragma once

#include "platform/Clock.h"
#include "platform/DefaultsStore.h"
#include "platform/DesktopNotifier.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/VirtualRunLoop.h"

#include <QTemporaryDir>
#include <memory>

// Puts the process on virtual time for one test: a manual clock, a virtual run
// loop, scripted randomness, an in-memory defaults store and a log capture.
// Everything is restored when it goes out of scope.
class VirtualPlatform {
public:
    // 2026-05-28 18:00:00 UTC, a Thursday.
    static constexpr double defaultStart = 1779991200.0;

    explicit VirtualPlatform(double start = defaultStart);
    ~VirtualPlatform();
    VirtualPlatform(const VirtualPlatform&) = delete;
    VirtualPlatform& operator=(const VirtualPlatform&) = delete;

    void advance(double seconds) { loop.advance(seconds); }
    void runPending() { loop.runPending(); }
    // Serves resources from `root` until the platform is torn down.
    void useResources(const QString& root);

    platform::ManualClock clock;
    platform::VirtualRunLoop loop{clock};
    platform::ScriptedRandom random;
    platform::MemoryDefaultsStore defaults;
    platform::LogCapture log;
    // Nothing reaches the desktop of the machine running the tests.
    platform::RecordingDesktopNotifier notifications;

private:
    platform::Clock* previousClock_;
    platform::RunLoop* previousLoop_;
    platform::RandomSource* previousRandom_;
    platform::DefaultsStore* previousDefaults_;
    platform::Resources* previousResources_;
    platform::DesktopNotifier* previousNotifier_;
    std::unique_ptr<platform::Resources> resources_;
};
