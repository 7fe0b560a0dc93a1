#pragma once

#include "match/MatchState.h"
#include "match/PlaybackEvent.h"
#include "platform/Published.h"
#include "platform/widgets/StatusBar.h"
#include "ui/CoalescedRefresh.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPainter;
class QProcess;
class QScrollArea;
class QToolButton;

// Pieces every popover draws with: fonts sized in points (= logical pixels), the
// secondary and accent colours, the symbols, dividers and the quit button.
namespace popover {

QFont textFont(int points, QFont::Weight weight = QFont::Normal);
QFont monoFont(int points, QFont::Weight weight = QFont::Normal);
QFont emojiFont(int points);
QColor secondaryColor(const QWidget& widget);

// The text face has monochrome look-alikes of a few emoji ("🔊", "🚫") and, being first, would
// be picked for them: texts that carry emoji are drawn run by run, the emoji in the colour face.
struct TextRun {
    QString text;
    bool emoji = false;
};
QList<TextRun> emojiRuns(const QString& text);
// For labels: the text as escaped rich text, its emoji runs set in the colour face.
QString emojiHtml(const QString& text);
// Draws `text` from `baseline` on in `font`, emoji in the colour face; returns the width drawn.
double drawText(QPainter& p, QPointF baseline, const QString& text, const QFont& font);
QColor accentColor(const QWidget& widget);

enum class Symbol {
    calendar,
    gear,
    power,
    soccerBall,
    flipCamera,
    arrowClockwise,
    exclamationTriangle,
    gauge,
    chevronRight,
    stopFill,
    // The sources of the mascot's notices.
    checklist,
    textBubble,
    brain,
    handRaised,
    leaf,
};
// Drawn here rather than taken from the icon theme: the themes name these differently or lack them.
QIcon symbolIcon(Symbol symbol, int points, const QColor& color);
// A widget of `points` × `points` showing the symbol, sharp at any screen scale.
QWidget* symbolView(Symbol symbol, int points, const QColor& color, QWidget* parent);
// A hairline across `parent`, starting `leadingIndent` points in from the left.
QWidget* divider(QWidget* parent, int leadingIndent = 0);
// A plain (borderless) "Salir" button with the power symbol that ends the application.
QToolButton* makeQuitButton(QWidget* parent);
// An on/off switch: a pill-shaped track in the accent colour when on, with its round knob.
void drawSwitch(QPainter& p, const QRectF& track, bool on, const QWidget& widget);
// A text in the given font, in the secondary colour when `secondary`.
QLabel* label(const QString& text, const QFont& font, bool secondary, QWidget* parent);

// The team's badge from the shield cache; the generic shield when the cache has none or a
// remote one is still on its way (views redraw when RemoteShieldCache::arrivals moves).
// Never waits for the network.
QImage shieldImage(const QString& shieldName);

} // namespace popover

// The score of the match on show, its period and minute, the events that playback has
// applied so far (newest first) and a footer with the calendar, quick configuration and
// quit actions. Reads MatchPlaybackEngine::shared() and MatchState::shared() and redraws
// once per run-loop turn after any of their fields changes.
class MatchEventsPopoverView : public QWidget {
public:
    static constexpr QSize contentSize{360, 460};
    static constexpr QSize calendarPanelSize{260, 160};
    static constexpr QSize configPanelSize{260, 280};

    // One line of the events list as drawn.
    struct EventRow {
        QString minuteText;
        QString emoji;
        QString title;
        // The player, when the event names one.
        std::optional<QString> subtitle;
        // No badge for an event that belongs to neither side (kickoff, half time, full time).
        std::optional<QString> badgeCode;
        QColor badgeColor;
        bool isLatest = false;

        bool operator==(const EventRow&) const = default;
    };

    explicit MatchEventsPopoverView(QWidget* parent = nullptr);

    QSize sizeHint() const override { return contentSize; }

    static QString emoji(PlaybackEvent::EventType type);
    static QString typeLabel(PlaybackEvent::EventType type);
    static QString periodLabel(MatchState::Period period);
    // The event's own description when it has a non-empty one, else the label of its type.
    static QString title(const PlaybackEvent& event);

    // What the view shows as of its last redraw.
    const QList<EventRow>& rows() const { return rows_; }
    bool showsEmptyState() const { return rows_.isEmpty(); }
    QString countText() const;
    QString periodText() const;
    QString minuteText() const;
    QString scoreText() const;
    // The badges the header draws (the generic shield while a remote one is on its way).
    QImage homeShield() const;
    QImage awayShield() const;

    bool showingCalendar() const;
    bool showingConfig() const;
    QToolButton* calendarButton() const { return calendarButton_; }
    QToolButton* configButton() const { return configButton_; }
    QToolButton* quitButton() const { return quitButton_; }
    // Made on the first click: a CalendarPopoverView and a ConfigPopoverView.
    platform::Popover* calendarPanel() const { return calendarPanel_.get(); }
    platform::Popover* configPanel() const { return configPanel_.get(); }

    // "Guardar clip" on the goal rows: films that goal of the loaded match with the clip
    // program, in its own process, and says where the file went or why it failed.
    // The button of that row of rows(), or null when the row is no goal (or no document is loaded).
    QToolButton* clipButton(qsizetype row) const;
    // The text under the list about the last clip ("Clip guardado en …"); empty before any.
    QString clipStatusText() const;
    bool savingClip() const;
    // Starts the clip program for the `goalNumber`-th goal (1 = the first) of the loaded
    // document; does nothing while a clip is being made.
    void saveClip(int goalNumber);
    // The clip program beside this program's binary; tests put a stand-in in its place.
    static QString defaultClipProgram();
    void setClipProgram(const QString& program) { clipProgram_ = program; }

private:
    class Header;
    class EventList;
    class EmptyState;

    void refresh();
    void clipFinished(bool ok, const QString& output, const QString& errors);
    void showClipStatus(const QString& text);
    void togglePanel(std::unique_ptr<platform::Popover>& panel, QSize size, QToolButton* anchor,
                     const std::function<QWidget*()>& makeContent);

    Header* header_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    EventList* list_ = nullptr;
    EmptyState* empty_ = nullptr;
    QLabel* count_ = nullptr;
    QToolButton* calendarButton_ = nullptr;
    QToolButton* configButton_ = nullptr;
    QToolButton* quitButton_ = nullptr;
    std::unique_ptr<platform::Popover> calendarPanel_;
    std::unique_ptr<platform::Popover> configPanel_;

    QList<EventRow> rows_;
    // Parallel to rows_: the goal's number in the match for a goal row, 0 for any other row.
    QList<int> rowGoalNumbers_;
    QLabel* clipStatus_ = nullptr;
    QProcess* clipProcess_ = nullptr;
    QString clipProgram_ = defaultClipProgram();
    CoalescedRefresh refresher_{this, [this] {
                                    refresh();
                                }};
    platform::Subscription stateChanges_;
    platform::Subscription appliedEvents_;
    platform::Subscription loadedMatch_;
    platform::Subscription shieldArrivals_;
};
