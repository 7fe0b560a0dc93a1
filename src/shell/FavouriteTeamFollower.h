#pragma once

#include "platform/RunLoop.h"

#include <QString>
#include <memory>
#include <set>

class VelarionClient;
struct FixturesListResponse;

// "Seguir a mi equipo": while the switch is on, a favourite team is chosen and nothing live is
// on the strip, looks at the data service's live list every few minutes and loads the
// favourite's fixture as soon as it is in play, as the live match picker would. One list
// request per look, nothing else; a fixture it loaded once is not loaded again by itself
// (the user may have stopped it).
class FavouriteTeamFollower {
public:
    // Over the shared client unless another is given.
    explicit FavouriteTeamFollower(VelarionClient* client = nullptr);
    ~FavouriteTeamFollower();
    FavouriteTeamFollower(const FavouriteTeamFollower&) = delete;
    FavouriteTeamFollower& operator=(const FavouriteTeamFollower&) = delete;

    void start();
    void stop();

    // Three minutes: the list costs one request of the day's budget each time.
    static constexpr double lookInterval = 180.0;

    // True while a look or the load it started still waits for the service.
    bool isWaiting() const { return asking_ || loading_; }

private:
    void look();
    void pick(const FixturesListResponse& list, const QString& favourite);

    VelarionClient* client_;
    platform::TimerHandle timer_;
    bool asking_ = false;
    bool loading_ = false;
    std::set<qint64> loaded_;
    std::shared_ptr<FavouriteTeamFollower*> self_;
};
