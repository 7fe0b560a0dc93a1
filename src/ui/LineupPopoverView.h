#pragma once

#include "match/PlaybackMatch.h"
#include "platform/Published.h"
#include "platform/RunLoop.h"
#include "ui/CoalescedRefresh.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QToolButton;

// The starting eleven of one side of the loaded match on a vertical pitch, with a button
// that flips to the other side. Reads MatchPlaybackEngine::shared() and redraws once per
// run-loop turn after its loaded match changes.
class LineupPopoverView : public QWidget {
public:
    using TeamSpec = PlaybackMatch::Teams::TeamSpec;
    using LineupPlayer = PlaybackMatch::Teams::LineupPlayer;

    static constexpr QSize contentSize{380, 540};
    static constexpr double pitchInset = 8;
    static constexpr double flipSeconds = 0.4;
    // About sixty frames a second while the pitch spins.
    static constexpr double spinFrameSeconds = 1.0 / 60.0;

    struct Pin {
        LineupPlayer player;
        QPointF centre;
    };

    explicit LineupPopoverView(QWidget* parent = nullptr);

    QSize sizeHint() const override { return contentSize; }

    bool showingHome() const { return showingHome_; }
    bool flipAnimating() const { return flipAnimating_; }
    // The pitch's current turn, 0 to 360 degrees, while a flip runs.
    double spinDegrees() const { return spinDegrees_; }

    // The side shown as of the last redraw; nothing when no match is loaded.
    const std::optional<TeamSpec>& shownTeam() const { return shown_; }
    // Display name, formation and "DT: " + coach, each only when known.
    QStringList headerLines() const;
    // The shown side's shirt colour for the pins ("000000" without a match).
    QColor pinColor() const;
    // The pins of the shown side for a pitch of that size.
    QList<Pin> pins(QSizeF pitchSize) const;
    // The pitch's size in this view's layout (laid out once the view has been shown).
    QSizeF pitchSize() const;

    QAbstractButton* flipButton() const;
    QToolButton* quitButton() const { return quitButton_; }

    // What a click on the flip button does: show the other side and spin the pitch once round.
    void flip();

private:
    class Header;
    class FlipButton;
    class PitchArea;

    void refresh();
    void spinTick();

    Header* header_ = nullptr;
    FlipButton* flipButton_ = nullptr;
    PitchArea* pitch_ = nullptr;
    QToolButton* quitButton_ = nullptr;

    bool showingHome_ = true;
    bool flipAnimating_ = false;
    double spinDegrees_ = 0;
    double spinStart_ = 0;
    platform::TimerHandle spinTimer_;

    std::optional<TeamSpec> shown_;
    std::optional<TeamSpec> other_;
    QImage shownShield_, otherShield_;

    CoalescedRefresh refresher_{this, [this] {
                                    refresh();
                                }};
    platform::Subscription loadedMatch_;
    platform::Subscription shieldArrivals_;
};
