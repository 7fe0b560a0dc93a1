#pragma once

#include <QDate>
#include <QHash>
#include <QtGlobal>
#include <optional>

// Decides what the service asks the football data API for, and when, within the key's daily
// limit (a UTC day, as the API counts it). Nothing is asked that no client wants: the live
// list, a day's list or one fixture's detail is wanted for a while after a client asked for
// it, and refreshed while wanted at its own pace (a playing fixture every minute, the live
// list every few minutes, a day's list every half hour, a finished fixture never again).
//
// The budget is spread over what is left of the day: requests are allowed at the rate of the
// day's remaining requests over its remaining seconds, with a small reserve saved up while
// nothing is wanted, so that a client who arrives is answered at once. The day's limit is
// never passed. Pure bookkeeping: times are seconds since 1970, nothing here waits or fetches.
class UpstreamPlanner {
public:
    struct Settings {
        qint64 dailyLimit = 100;
        double liveListEvery = 180;
        double dayListEvery = 1800;
        double liveDetailEvery = 60;
        double waitingDetailEvery = 900; // a fixture that has not kicked off
        double wantedFor = 600;
        double retryAfterFailure = 120;
        double pauseWhenLimited = 900; // after the API says the key is over its limit
    };

    enum class Kind { liveList, dayList, detail };
    struct Job {
        Kind kind = Kind::liveList;
        qint64 fixtureId = 0; // detail
        QDate day;            // day list, a UTC day

        static Job liveList() { return {}; }
        static Job dayList(QDate day) { return {Kind::dayList, 0, day}; }
        static Job detail(qint64 id) { return {Kind::detail, id, {}}; }
        bool operator==(const Job&) const = default;
    };
    // What a fixture's last detail said of it: how often it is worth asking again.
    enum class Stage { playing, waiting, finished };

    explicit UpstreamPlanner(Settings settings);

    const Settings& settings() const { return settings_; }

    // A client asked for what the job fetches.
    void asked(const Job& job, double now);
    // What the cache already holds, as of `at`: after a fetch, or from a previous run.
    void synced(const Job& job, double at, Stage stage = Stage::playing);
    bool hasSynced(const Job& job) const;
    // Requests already spent on the UTC day of `now`, by a previous run.
    void restoreSpent(double now, qint64 spent);

    // The job that should go out now, if any: wanted, stale, and allowed by the budget.
    std::optional<Job> due(double now);
    // Whether `job` may go out now whatever its freshness (for a client who finds nothing cached).
    bool allows(const Job& job, double now);
    // A job went out; whatever came back, it counts against the day's limit.
    void sent(const Job& job, double now);
    // It came back with an error; `limited`: the API said the key is over its limit.
    void failed(const Job& job, double now, bool limited);

    qint64 spent(double now);
    qint64 remaining(double now) { return settings_.dailyLimit - spent(now); }
    // At most how long a playing fixture's events may take to reach the cache, as things
    // stand at `now`: its own pace or the budget's, whichever is slower.
    double plannedDelay(double now);

    static QDate utcDay(double now);

private:
    struct Entry {
        double askedAt = -1;
        double syncedAt = -1; // -1: never
        double failedAt = -1;
        Stage stage = Stage::playing;
    };

    void roll(double now);
    double ratePerSecond(double now);
    double capacity() const;
    double period(const Job& job, const Entry& entry) const;
    bool isWanted(const Entry& entry, double now) const;
    Entry& entry(const Job& job);
    int wantedPeriodic(double now) const;

    Settings settings_;
    QDate day_;
    qint64 spent_ = 0;
    double tokens_ = 0;
    double tokensAt_ = -1;
    double pausedUntil_ = -1;
    QHash<QString, Entry> entries_;
    QHash<QString, Job> jobs_;
};
