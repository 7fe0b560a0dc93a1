#pragma once

#include "companion/OruNotice.h"
#include "companion/OruState.h"
#include "platform/Published.h"
#include "platform/widgets/StatusBar.h"
#include "ui/CoalescedRefresh.h"

#include <QList>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class OruBrain;
class NoticeRow;
class NoticeUrlOpener;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The companion's panel: Oru greeting the user, the open notices (or an all-clear scene when
// there are none), and the refresh and quit actions; the gear opens the preferences beside it.
// Follows the brain, redrawing once per run-loop turn after any change; it calls nothing on the
// brain but refreshNotices() and dismiss(). The brain must outlive the view.
class OruPopoverView : public QWidget {
public:
    static constexpr QSize contentSize{360, 480};
    static constexpr QSize preferencesSize{320, 360};
    static constexpr int headerMascotSize = 48;
    static constexpr int allClearSceneSize = 180;
    static constexpr int allClearSpriteSize = 120;
    static constexpr double allClearSpriteOpacity = 0.92;

    // `makePreferences` makes the preferences form the first time the gear is pressed.
    OruPopoverView(OruBrain& brain, std::function<QWidget*()> makePreferences, QWidget* parent = nullptr);
    ~OruPopoverView() override;

    QSize sizeHint() const override { return contentSize; }

    // Opens notice actions through `opener` from the next redraw on (tests); null for the system's.
    void setUrlOpener(const NoticeUrlOpener* opener);

    // What the view shows as of its last redraw.
    QString greetingText() const;
    // An OruSceneView while Oru is idle, else an AnimatedOruView.
    QWidget* headerMascot() const { return headerMascot_; }
    const QList<NoticeRow*>& noticeRows() const { return rows_; }
    bool showsAllClear() const { return allClear_ != nullptr; }
    // The all-clear panel's mascot (OruSceneView or AnimatedOruView) and texts, top to bottom.
    QWidget* allClearMascot() const { return allClearMascot_; }
    QStringList allClearTexts() const;

    QToolButton* gearButton() const { return gearButton_; }
    QToolButton* refreshButton() const { return refreshButton_; }
    QToolButton* quitButton() const { return quitButton_; }
    bool showingPreferences() const;
    platform::Popover* preferencesPanel() const { return preferencesPanel_.get(); }

private:
    void refresh();
    void updateHeaderMascot(OruState state);
    void rebuildContent(OruState state, const QList<OruNotice>& open);
    void togglePreferences();

    OruBrain& brain_;
    std::function<QWidget*()> makePreferences_;
    const NoticeUrlOpener* opener_ = nullptr;

    QWidget* headerMascotSlot_ = nullptr;
    QWidget* headerMascot_ = nullptr;
    QLabel* greeting_ = nullptr;
    QToolButton* gearButton_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QList<NoticeRow*> rows_;
    QWidget* allClear_ = nullptr;
    QWidget* allClearMascot_ = nullptr;
    QToolButton* refreshButton_ = nullptr;
    QToolButton* quitButton_ = nullptr;
    std::unique_ptr<platform::Popover> preferencesPanel_;

    // What the content was last built from: rebuilt only when this changes, so the mascots keep
    // their frames through the brain's unrelated changes (mood, skin).
    struct Shown {
        bool idle = false;
        OruState state;
        QList<OruNotice> open;
        QString allClearText;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> shown_;

    CoalescedRefresh refresher_{this, [this] {
                                    refresh();
                                }};
    platform::Subscription brainChanges_;
};
