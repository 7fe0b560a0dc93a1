#pragma once

#include "platform/AudioPlayer.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Audio for long runs: players of real files that play nothing and keep no record of their
// calls (a week of ambience fades would pile one up), and a count of the players the program
// still holds, so that a run can tell whether finished sounds are let go.
class SilentAudioSystem final : public platform::AudioSystem {
public:
    platform::Result<std::shared_ptr<platform::AudioPlayer>> createPlayer(const QString& path) override {
        const platform::Result<double> duration = platform::audioFileDuration(path);
        if (!duration)
            return duration.error();
        auto player = std::make_shared<Player>(*duration);
        std::erase_if(players_, [](const std::weak_ptr<Player>& p) { return p.expired(); });
        players_.push_back(player);
        ++created_;
        return std::shared_ptr<platform::AudioPlayer>(player);
    }
    void playSystemSound(const QString&) override { ++systemSounds_; }

    int playersAlive() const {
        return int(std::count_if(players_.begin(), players_.end(),
                                 [](const std::weak_ptr<Player>& p) { return !p.expired(); }));
    }
    int playersCreated() const { return created_; }
    int systemSounds() const { return systemSounds_; }

private:
    // Plays in clock time, as a real player would: it ends on its own after its loops.
    class Player final : public platform::AudioPlayer {
    public:
        explicit Player(double duration) : duration_(duration) {}

        float volume() const override { return volume_; }
        void setVolume(float volume) override {
            volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
        }
        int numberOfLoops() const override { return loops_; }
        void setNumberOfLoops(int loops) override { loops_ = loops; }
        double currentTime() const override {
            if (!playing_ || duration_ <= 0)
                return position_;
            const double at = position_ + (now() - startedAt_);
            return loops_ < 0 ? std::fmod(at, duration_) : std::min(at, duration_);
        }
        void setCurrentTime(double seconds) override {
            position_ = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, duration_);
            startedAt_ = now();
        }
        void prepare() override {}
        bool play() override {
            if (!isPlaying()) {
                playing_ = true;
                startedAt_ = now();
            }
            return true;
        }
        void stop() override {
            playing_ = false;
            position_ = 0;
        }
        bool isPlaying() const override {
            if (!playing_)
                return false;
            if (loops_ < 0)
                return true;
            return now() - startedAt_ < duration_ * (double(loops_) + 1.0) - position_;
        }
        double duration() const override { return duration_; }

    private:
        static double now() { return platform::Clock::shared().now(); }

        double duration_;
        float volume_ = 1.0f;
        int loops_ = 0;
        double position_ = 0;
        bool playing_ = false;
        double startedAt_ = 0;
    };

    std::vector<std::weak_ptr<Player>> players_;
    int created_ = 0;
    int systemSounds_ = 0;
};
