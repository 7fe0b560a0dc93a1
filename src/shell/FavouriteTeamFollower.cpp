/*
 * Polls the live fixture list on a repeating run-loop timer and hands the first listed fixture
 * that involves the stored favourite team to the shared live loader. start() schedules look() and
 * also runs it at once. look() sends one list request, and its reply goes to pick(), which checks
 * the switch and the loader again before loading anything. Every callback reaches the object
 * through a weak pointer to self_, so replies that arrive after destruction do nothing. loaded_
 * remembers the fixtures already handed over; a failed load takes its id out again so a later look
 * can retry it.
 */
#include "shell/FavouriteTeamFollower.h"

#include "companion/OruStorage.h"
#include "live/VelarionAdapter.h"
#include "live/VelarionClient.h"
#include "live/VelarionLiveLoader.h"
#include "platform/Log.h"

namespace {

void logLine(const QString& line) {
    platform::log(QStringLiteral("[Tribunex] ") + line);
}

bool isFavourite(const QString& favourite, const QString& name) {
    // Only the code of the team made from the name is used; the favourite is compared against that
    // code and the name itself.
    const QString code = VelarionAdapter::makeTeam(name, std::nullopt, QStringLiteral("FFFFFF")).code;
    return VelarionAdapter::isFavouriteTeam(favourite, code, name);
}

} // namespace

FavouriteTeamFollower::FavouriteTeamFollower(VelarionClient* client)
    : client_(client), self_(std::make_shared<FavouriteTeamFollower*>(this)) {}

FavouriteTeamFollower::~FavouriteTeamFollower() {
    // Once self_ is gone every pending weak lock fails, so late list or load replies are dropped.
    self_.reset();
}

void FavouriteTeamFollower::start() {
    // While a timer is held, a second start() neither doubles the timer nor looks again.
    if (timer_)
        return;
    std::weak_ptr<FavouriteTeamFollower*> weak = self_;
    timer_ = platform::RunLoop::shared().schedule(lookInterval, true, [weak] {
        if (auto self = weak.lock())
            (*self)->look();
    });
    // The first look happens now instead of three minutes later.
    look();
}

void FavouriteTeamFollower::stop() {
    timer_.reset();
}

void FavouriteTeamFollower::look() {
    const OruStorage& storage = OruStorage::shared();
    const QString favourite = storage.favoriteTeamCode();
    // A live match on the strip already, or nobody to follow: no request at all.
    if (asking_ || !storage.followFavoriteTeam() || favourite.isEmpty() ||
        VelarionLiveLoader::shared().isPolling())
        return;
    // Set before the request, so a timer tick during a slow reply sends no second request.
    asking_ = true;
    VelarionClient& client = client_ ? *client_ : VelarionClient::shared();
    std::weak_ptr<FavouriteTeamFollower*> weak = self_;
    // The favourite is captured as it was when asked, so the reply is matched against that team
    // even if the setting changed meanwhile.
    client.liveFixtures([weak, favourite](VelarionResult<FixturesListResponse> list) {
        auto self = weak.lock();
        if (!self)
            return;
        (*self)->asking_ = false;
        // A failed look is tried again at the next one; the picker shows errors, this does not.
        if (list)
            (*self)->pick(list.value(), favourite);
    });
}

void FavouriteTeamFollower::pick(const FixturesListResponse& list, const QString& favourite) {
    // The reply can come after the switch was turned off or after something else started a live
    // match.
    if (VelarionLiveLoader::shared().isPolling() || !OruStorage::shared().followFavoriteTeam())
        return;
    for (const FixtureSummary& fixture : list.fixtures) {
        if (loaded_.count(fixture.fixtureId) ||
            (!isFavourite(favourite, fixture.homeName) && !isFavourite(favourite, fixture.awayName)))
            continue;
        // Marked before the load finishes, so a look during the load does not start it again.
        loaded_.insert(fixture.fixtureId);
        const QString title = fixture.homeName + QStringLiteral(" vs ") + fixture.awayName;
        logLine(QStringLiteral("Tu equipo juega: cargando ") + title);
        std::weak_ptr<FavouriteTeamFollower*> weak = self_;
        loading_ = true;
        VelarionLiveLoader::shared().loadFixture(
            fixture.fixtureId, [weak, title, id = fixture.fixtureId](auto result) {
                auto self = weak.lock();
                if (self)
                    (*self)->loading_ = false;
                // On success the id stays in loaded_, so this fixture is never loaded again by the
                // follower.
                if (result)
                    return;
                logLine(QStringLiteral("No se pudo cargar ") + title + QStringLiteral(": ") +
                        result.error().description());
                // Worth another try at the next look.
                if (self)
                    (*self)->loaded_.erase(id);
            });
        // At most one fixture is loaded per look.
        return;
    }
}
