#pragma once

#include "live/VelarionRecords.h"
#include "platform/Published.h"

#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// One fixture of the live list: a plain button over the whole row, home shield, the two
// names around the score, the minute and league below, and the away shield.
class FixtureRow : public QAbstractButton {
public:
    // `today`: a row of the day's list, which shows the kick-off in local time and the state of
    // play, and takes a click only while the fixture is under way.
    FixtureRow(FixtureSummary fixture, std::function<void()> onTap, QWidget* parent = nullptr,
               bool today = false);

    const FixtureSummary& fixture() const { return fixture_; }

    // "2 - 1"; a missing count of goals reads 0.
    static QString scoreText(const FixtureSummary& fixture);
    // "67' · Premier League"; a missing minute reads 0, a missing league leaves nothing after the dot.
    static QString statusText(const FixtureSummary& fixture);
    // "21:00 · 67' · Premier League": the kick-off in the user's local time, the state of play
    // ("Por jugar", the minute, "Descanso", "Final") and the league.
    static QString todayStatusText(const FixtureSummary& fixture);
    // Whether the fixture is being played: it can be followed live.
    static bool isUnderWay(const FixtureSummary& fixture);
    // Home name, score, away name, status: the texts the row draws, in reading order.
    QStringList texts() const;

    // The badge a logo URL gives right now: nothing while there is no logo or no image yet,
    // in which case the row draws its grey placeholder. Never waits for the network.
    static std::optional<QImage> shield(const std::optional<QString>& logo);
    std::optional<QImage> homeShield() const { return shield(fixture_.homeLogo); }
    std::optional<QImage> awayShield() const { return shield(fixture_.awayLogo); }

    static constexpr int shieldSize = 24;
    static constexpr int sideInset = 12;
    static constexpr int spacing = 10;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FixtureSummary fixture_;
    bool today_ = false;
};

// The panel in which the user picks one of the fixtures the data service covers right now:
// the live list with shields, score, minute and league, the key's remaining daily requests,
// and on a click the chosen fixture loaded through the live loader. Every presentation is
// meant to get a fresh view; showing it starts the first reload.
class LiveMatchPickerView : public QWidget {
public:
    static constexpr QSize contentSize{360, 420};

    // What fills the middle of the panel, tested in this order.
    enum class Content { loading, message, empty, list };
    // Its two lists: the fixtures in play, and all of today's.
    enum class Tab { live, today };

    static const QString title;
    static const QString loadingText;
    static const QString quotaExhaustedMessage;
    static const QString emptyText;
    static const QString todayTitle;
    static const QString todayEmptyText;

    // `dismiss` closes the panel; the presenter gives it.
    explicit LiveMatchPickerView(std::function<void()> dismiss, QWidget* parent = nullptr);
    ~LiveMatchPickerView() override;

    QSize sizeHint() const override { return contentSize; }

    // Refreshes the list of the tab shown and then the quota from the service.
    void reload();
    // Shows the other list (and reloads it).
    void setTab(Tab tab);
    Tab tab() const { return tab_; }
    QAbstractButton* tabButton(Tab tab) const;
    // Loads the fixture live and closes the panel, or shows why it could not.
    void load(const FixtureSummary& fixture);

    // The panel's state.
    bool loading() const { return loading_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    const QList<FixtureSummary>& fixtures() const { return fixtures_; }
    const std::optional<QuotaResponse>& quota() const { return quota_; }

    // What it shows.
    Content content() const;
    // The text of the content shown: the progress label, the message or the empty text; empty for the list.
    QString contentText() const;
    QList<FixtureRow*> rows() const;
    // "12 / 100 API restantes hoy"; nothing while the footer shows no quota.
    std::optional<QString> quotaText() const;
    // "3 partidos".
    QString countText() const;
    QToolButton* refreshButton() const { return refreshButton_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Spinner;

    void refresh();
    void rebuildRows();

    std::function<void()> dismiss_;
    Tab tab_ = Tab::live;
    // Moves on with every reload: a reply to an earlier one (another tab's) is dropped.
    quint64 reloadRound_ = 0;
    QLabel* titleLabel_ = nullptr;
    QToolButton* liveTab_ = nullptr;
    QToolButton* todayTab_ = nullptr;

    QList<FixtureSummary> fixtures_;
    bool loading_ = false;
    std::optional<QString> errorMessage_;
    std::optional<QuotaResponse> quota_;

    QToolButton* refreshButton_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    QWidget* messagePage_ = nullptr;
    QWidget* emptyPage_ = nullptr;
    QScrollArea* listPage_ = nullptr;
    QLabel* loadingLabel_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    QLabel* emptyLabel_ = nullptr;
    QWidget* listBody_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QList<FixtureRow*> rows_;
    QList<FixtureSummary> rowsShown_;
    Tab rowsTab_ = Tab::live;
    QWidget* quotaSymbol_ = nullptr;
    QLabel* quotaLabel_ = nullptr;
    QLabel* countLabel_ = nullptr;

    platform::Subscription shieldArrivals_;
};
