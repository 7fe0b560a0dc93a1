#pragma once

#include "platform/widgets/StatusBar.h"

#include <QSize>
#include <QStringList>
#include <QWidget>
#include <memory>

class QAbstractButton;
class QToolButton;
class LiveMatchPickerView;

// The quick configuration panel: the two sound switches, loading a live match, stopping the
// match on show, and quitting. The switches show the settings as stored whenever the panel
// is shown (they may have been changed elsewhere meanwhile) and write every change at once.
class ConfigPopoverView : public QWidget {
public:
    static constexpr QSize contentSize{260, 280};

    explicit ConfigPopoverView(QWidget* parent = nullptr);
    ~ConfigPopoverView() override;

    QSize sizeHint() const override { return contentSize; }

    // Every text the panel shows, top to bottom.
    QStringList texts() const;

    QAbstractButton* soundEffectsSwitch() const { return soundEffects_; }
    QAbstractButton* ambientSwitch() const { return ambient_; }
    QAbstractButton* loadLiveButton() const { return loadLive_; }
    QAbstractButton* stopButton() const { return stop_; }
    QToolButton* quitButton() const { return quit_; }

    // The live match picker, presented under "Cargar partido en vivo"; a fresh one each time.
    bool showingLivePicker() const;
    platform::Popover* livePickerPanel() const { return livePickerPanel_.get(); }
    LiveMatchPickerView* livePicker() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Row;
    class Switch;
    class RowButton;

    void readSettings();
    void toggleLivePicker();
    static void stopMatch();

    QAbstractButton* soundEffects_ = nullptr;
    QAbstractButton* ambient_ = nullptr;
    QAbstractButton* loadLive_ = nullptr;
    QAbstractButton* stop_ = nullptr;
    QToolButton* quit_ = nullptr;
    std::unique_ptr<platform::Popover> livePickerPanel_;
};
