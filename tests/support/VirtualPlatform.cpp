#include "support/VirtualPlatform.h"

VirtualPlatform::VirtualPlatform(double start)
    : clock(start), previousClock_(platform::Clock::install(&clock)),
      previousLoop_(platform::RunLoop::install(&loop)),
      previousRandom_(platform::RandomSource::install(&random)),
      previousDefaults_(platform::DefaultsStore::install(&defaults)),
      previousResources_(platform::Resources::install(nullptr)),
      previousNotifier_(platform::DesktopNotifier::install(&notifications)) {
    platform::Resources::install(previousResources_);
}

VirtualPlatform::~VirtualPlatform() {
    platform::DesktopNotifier::install(previousNotifier_);
    platform::Resources::install(previousResources_);
    platform::DefaultsStore::install(previousDefaults_);
    platform::RandomSource::install(previousRandom_);
    platform::RunLoop::install(previousLoop_);
    platform::Clock::install(previousClock_);
}

void VirtualPlatform::useResources(const QString& root) {
    resources_ = std::make_unique<platform::Resources>(root);
    platform::Resources::install(resources_.get());
}
