#pragma once

#include "companion/OruBrain.h"
#include "platform/Published.h"
#include "platform/widgets/HoverButton.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class QSlider;
class QToolButton;
class QVBoxLayout;

// The preferences form: who the user is, how Oru speaks and when it keeps quiet, its skin
// and mood, the football settings, the notice sources and whether the program opens with the
// desktop session. Every control writes straight through to the brain or the stored settings
// (only the name waits for the user to finish typing), and the form follows the brain when its
// personality, mood or skin change elsewhere. The form scrolls, so the one widget fits the
// companion popover and fills the settings window alike. The brain must outlive the view.
class PreferencesView : public QWidget {
public:
    static constexpr QSize popoverSize{320, 360};
    static constexpr QSize windowSize{420, 640};
    static constexpr int skinTileSize = 56;
    static constexpr int skinTileSpacing = 8;
    static constexpr int skinColumns = 4;

    // A labelled on/off switch; the whole row takes the click.
    class Switch;

    // "Desde las 21:00" with − and + over the hours 0…23 (no wrap-around).
    class HourStepper : public QWidget {
    public:
        HourStepper(QString prefix, QWidget* parent);
        int value() const { return value_; }
        // Shows `hour` without reporting a change.
        void setValue(int hour);
        QString text() const;
        QAbstractButton* downButton() const;
        QAbstractButton* upButton() const;
        std::function<void(int)> changed;

    private:
        void step(int delta);

        QString prefix_;
        int value_ = 0;
        QLabel* label_ = nullptr;
        QToolButton* down_ = nullptr;
        QToolButton* up_ = nullptr;
    };

    // One skin of the grid: its preview, its name, and the highlight when it is worn.
    class SkinTile : public platform::HoverButton {
    public:
        SkinTile(const QString& id, const QString& displayName, QWidget* parent);
        const QString& skinID() const { return id_; }
        const QString& displayName() const { return name_; }
        bool isCurrent() const { return current_; }
        void setCurrent(bool current);
        // The preview as drawn: the skin renderer's "oru_idle" in this skin (null without the sprite).
        const QImage& preview() const { return preview_; }
        QSize sizeHint() const override;

    protected:
        void paintEvent(QPaintEvent* event) override;

    private:
        QString id_;
        QString name_;
        QImage preview_;
        bool current_ = false;
    };

    explicit PreferencesView(OruBrain& brain, QWidget* parent = nullptr);
    ~PreferencesView() override;

protected:
    // Scrolling the form never changes a setting: a wheel over a picker or a slider that the
    // user has not clicked scrolls the form instead.
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    QSize sizeHint() const override { return popoverSize; }

    // The form as the program's settings window: a resizable top-level window that deletes
    // itself when closed.
    static PreferencesView* openWindow(OruBrain& brain);

    // Registers the calendar and task-list sources with `brain` when the stored notices
    // switch is on and they are not registered yet; the brain's next refresh reads them.
    static void applyNoticeSources(OruBrain& brain);

    // Section titles, top to bottom.
    QStringList sectionTitles() const;
    // Every text the form shows (titles, labels, captions, control texts), top to bottom.
    QStringList texts() const;
    // The section with that title, for scrolling to it.
    QWidget* section(const QString& title) const;
    QScrollArea* scrollArea() const { return scroll_; }

    QLineEdit* nameField() const { return name_; }
    // "Sereno", "Cálido", "Profesional", "Juguetón", in that order.
    const QList<QAbstractButton*>& profileButtons() const { return profiles_; }
    QComboBox* languagePicker() const { return language_; }
    QSlider* humorSlider() const { return humor_; }
    QAbstractButton* quietHoursSwitch() const;
    HourStepper* quietStartStepper() const { return quietStart_; }
    HourStepper* quietEndStepper() const { return quietEnd_; }
    const QList<SkinTile*>& skinTiles() const { return tiles_; }
    QLabel* worldCupCaption() const { return worldCupCaption_; }
    QLabel* emotionLabel() const { return emotion_; }
    // Happiness, energy and bond: the value text and its bar.
    QList<QLabel*> moodValueLabels() const { return moodValues_; }
    QList<QProgressBar*> moodBars() const { return moodBars_; }
    QAbstractButton* futbolModeSwitch() const;
    QComboBox* matchPicker() const { return match_; }
    QAbstractButton* soundEffectsSwitch() const;
    QAbstractButton* ambientSwitch() const;
    QAbstractButton* firstLiveButton() const { return firstLive_; }
    QAbstractButton* psgArsenalButton() const { return psgArsenal_; }
    QAbstractButton* stopLiveButton() const { return stopLive_; }
    QComboBox* teamPicker() const { return team_; }
    QAbstractButton* noticesSwitch() const;
    QAbstractButton* openAtLoginSwitch() const;
    // Why the last change of that switch did not take (hidden while there is nothing to say).
    QLabel* openAtLoginProblem() const { return openAtLoginProblem_; }

private:
    class Section;

    Section* addSection(const QString& title);
    QLabel* addText(QWidget* parent, const QString& text, int points, bool secondary, bool wrap = false);
    Switch* addSwitch(Section* section, const QString& text);
    void remember(QWidget* widget, const QString& text);

    void buildIdentity();
    void buildPersonality();
    void buildQuietHours();
    void buildAppearance();
    void buildMood();
    void buildFootball();
    void buildTeam();
    void buildNotices();
    void buildSystem();
    void buildAbout();

    void showPersonality();
    void rebuildSkinGrid();
    void showCurrentSkin();
    void showMood();
    void editPersonality(const std::function<void(Personality&)>& edit);
    void setNoticesEnabled(bool enabled);
    void setOpenAtLogin(bool enabled);

    OruBrain& brain_;
    QScrollArea* scroll_ = nullptr;
    QWidget* form_ = nullptr;
    QVBoxLayout* formLayout_ = nullptr;
    QList<Section*> sections_;
    // Texts in the order they were laid out, with what shows them.
    QList<QPair<QPointer<QWidget>, QString>> texts_;

    QLineEdit* name_ = nullptr;
    QList<QAbstractButton*> profiles_;
    QComboBox* language_ = nullptr;
    QSlider* humor_ = nullptr;
    Switch* quietHours_ = nullptr;
    HourStepper* quietStart_ = nullptr;
    HourStepper* quietEnd_ = nullptr;
    QGridLayout* skinGrid_ = nullptr;
    QList<SkinTile*> tiles_;
    QList<QString> tileIDs_;
    QLabel* worldCupCaption_ = nullptr;
    QLabel* emotion_ = nullptr;
    QList<QLabel*> moodValues_;
    QList<QProgressBar*> moodBars_;
    Switch* futbolMode_ = nullptr;
    QComboBox* match_ = nullptr;
    Switch* soundEffects_ = nullptr;
    Switch* ambient_ = nullptr;
    QAbstractButton* firstLive_ = nullptr;
    QAbstractButton* psgArsenal_ = nullptr;
    QAbstractButton* stopLive_ = nullptr;
    QComboBox* team_ = nullptr;
    Switch* notices_ = nullptr;
    Switch* goalAlertsLive_ = nullptr;
    Switch* goalAlertsRecorded_ = nullptr;
    Switch* followTeam_ = nullptr;
    Switch* openAtLogin_ = nullptr;
    QLabel* openAtLoginProblem_ = nullptr;

    // Set while the form shows the brain's values, so that showing them writes nothing back.
    bool showing_ = false;
    platform::Subscription personalityChanges_;
    platform::Subscription moodChanges_;
    platform::Subscription skinChanges_;
};
