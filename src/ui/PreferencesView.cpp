#include "ui/PreferencesView.h"

#include "audio/StadiumAmbient.h"
#include "companion/CalendarAdapter.h"
#include "companion/RemindersAdapter.h"
#include "companion/SkinLibrary.h"
#include "live/VelarionLiveLoader.h"
#include "match/MatchLibrary.h"
#include "match/Team.h"
#include "platform/AutostartEntry.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "render/SkinRenderer.h"
#include "ui/MatchEventsPopoverView.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

constexpr int sideInset = 14;
constexpr qint64 psgArsenalFixture = 1544371;
const QString futbolModeToggled = QStringLiteral("vandoro.oru.futbolMode.toggled");

template <class Source> bool isRegistered(const OruBrain& brain) {
    return std::any_of(brain.adapters().cbegin(), brain.adapters().cend(),
                       [](const auto& adapter) { return dynamic_cast<const Source*>(adapter.get()); });
}

void logLoad(const std::optional<LiveLoadError>& error, const QString& loaded) {
    if (error)
        platform::log(QStringLiteral("[VelarionLive] Error: ") + error->description());
    else
        platform::log(QStringLiteral("[VelarionLive] Cargado: ") + loaded);
}

QString fixtureText(qint64 id) {
    return QStringLiteral("fixture ") + QString::number(id);
}

// A path as the user knows it: their home folder as "~".
QString homeRelative(const QString& path) {
    const QString home = QDir::homePath();
    if (path == home || path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}

} // namespace

class PreferencesView::Switch final : public platform::HoverButton {
public:
    Switch(const QString& text, QWidget* parent) : HoverButton(parent) {
        setText(text);
        setCheckable(true);
        setFont(popover::textFont(12));
        setCursor(Qt::PointingHandCursor);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override { return {200, 28}; }
    QSize minimumSizeHint() const override { return {120, 28}; }
    bool hasHeightForWidth() const override { return true; }
    // A title too long for the popover's width goes on to a second line rather than being cut.
    int heightForWidth(int width) const override {
        const QRectF bounds = QFontMetricsF(font()).boundingRect(textRect(width), Qt::TextWordWrap, text());
        return std::max(28, int(std::ceil(bounds.height())) + 10);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown() || underMouse()) {
            QColor wash = palette().color(QPalette::WindowText);
            wash.setAlphaF(isDown() ? 0.12f : 0.06f);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 6, 6);
            p.fillPath(path, wash);
        }
        const QRectF track(width() - 6 - 32, (height() - 18) / 2.0, 32, 18);
        p.setPen(palette().color(QPalette::WindowText));
        p.setFont(font());
        QRectF label = textRect(width());
        label.setHeight(height());
        p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text());

        popover::drawSwitch(p, track, isChecked(), *this);
    }

private:
    // Left of the track.
    static QRectF textRect(int width) { return {6, 0, std::max(0.0, width - 6.0 - 32 - 8 - 6), 1000}; }
};

// A group of rows on a faint rounded plate, its title above it.
class PreferencesView::Section final : public QWidget {
public:
    Section(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(4);
        heading = popover::label(QString(), popover::textFont(11, QFont::DemiBold), true, this);
        heading->setTextFormat(Qt::RichText);
        heading->setText(popover::emojiHtml(title));
        heading->setContentsMargins(6, 0, 0, 0);
        outer->addWidget(heading);
        plate = new Plate(this);
        body = new QVBoxLayout(plate);
        body->setContentsMargins(8, 6, 8, 6);
        body->setSpacing(4);
        outer->addWidget(plate);
    }

    const QString& title() const { return title_; }

    QLabel* heading = nullptr;
    QWidget* plate = nullptr;
    QVBoxLayout* body = nullptr;

private:
    class Plate final : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            QColor fill = palette().color(QPalette::WindowText);
            fill.setAlphaF(0.05f);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            p.fillPath(path, fill);
        }
    };

    QString title_;
};

PreferencesView::HourStepper::HourStepper(QString prefix, QWidget* parent)
    : QWidget(parent), prefix_(std::move(prefix)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 0, 0);
    row->setSpacing(2);
    label_ = new QLabel(text(), this);
    label_->setFont(popover::textFont(12));
    row->addWidget(label_, 1);
    const auto makeButton = [this, row](const QString& glyph, int delta) {
        auto* button = new QToolButton(this);
        button->setText(glyph);
        button->setFont(popover::textFont(12, QFont::DemiBold));
        button->setFixedSize(24, 22);
        button->setAutoRepeat(true);
        connect(button, &QToolButton::clicked, this, [this, delta] { step(delta); });
        row->addWidget(button);
        return button;
    };
    down_ = makeButton(QStringLiteral("−"), -1);
    up_ = makeButton(QStringLiteral("+"), +1);
    setFixedHeight(28);
}

QString PreferencesView::HourStepper::text() const {
    return prefix_ + QString::number(value_) + QStringLiteral(":00");
}

QAbstractButton* PreferencesView::HourStepper::downButton() const {
    return down_;
}

QAbstractButton* PreferencesView::HourStepper::upButton() const {
    return up_;
}

void PreferencesView::HourStepper::setValue(int hour) {
    value_ = std::clamp(hour, 0, 23);
    label_->setText(text());
    down_->setEnabled(value_ > 0);
    up_->setEnabled(value_ < 23);
}

void PreferencesView::HourStepper::step(int delta) {
    const int next = std::clamp(value_ + delta, 0, 23);
    if (next == value_)
        return;
    setValue(next);
    if (changed)
        changed(next);
}

PreferencesView::SkinTile::SkinTile(const QString& id, const QString& displayName, QWidget* parent)
    : HoverButton(parent), id_(id), name_(displayName) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(displayName);
    setText(displayName);
    setFont(popover::textFont(9));
    if (auto image = SkinRenderer::shared().render(QStringLiteral("oru_idle"), id))
        preview_ = *image;
    setFixedSize(sizeHint());
}

QSize PreferencesView::SkinTile::sizeHint() const {
    // Two lines of name under the tile: "Default (Oru original)" is the longest.
    return {skinTileSize, static_cast<int>(skinTileSize + 4 + 2 * QFontMetricsF(font()).height() + 1)};
}

void PreferencesView::SkinTile::setCurrent(bool current) {
    current_ = current;
    update();
}

void PreferencesView::SkinTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = popover::accentColor(*this);
    const QRectF tile(0, 0, skinTileSize, skinTileSize);
    QColor tint = current_ ? accent : palette().color(QPalette::WindowText);
    tint.setAlphaF(current_ ? 0.22f : (underMouse() ? 0.12f : 0.07f));
    QPainterPath path;
    path.addRoundedRect(tile.adjusted(1, 1, -1, -1), 10, 10);
    p.fillPath(path, tint);
    if (current_) {
        p.setPen(QPen(accent, 2));
        p.drawPath(path);
    }
    if (!preview_.isNull()) {
        // Pixel art: whole pixels, no blur.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const QRectF art(8, 8, skinTileSize - 16, skinTileSize - 16);
        p.drawImage(art, preview_);
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    const QRectF caption(-4, skinTileSize + 4, skinTileSize + 8, height() - skinTileSize - 4);
    p.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, name_);
}

PreferencesView::PreferencesView(OruBrain& brain, QWidget* parent) : QWidget(parent), brain_(brain) {
    setFont(popover::textFont(12));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll_);

    form_ = new QWidget;
    form_->setFont(popover::textFont(12));
    formLayout_ = new QVBoxLayout(form_);
    formLayout_->setContentsMargins(sideInset - 6, 12, sideInset - 6, 14);
    formLayout_->setSpacing(14);

    buildIdentity();
    buildPersonality();
    buildQuietHours();
    buildAppearance();
    buildMood();
    buildFootball();
    buildTeam();
    buildNotices();
    buildSystem();
    buildAbout();
    formLayout_->addStretch(1);
    // Filled in before the scroll area sizes the form, so that its first layout holds everything.
    personalityChanges_ = brain_.personality.observe([this](const Personality&) { showPersonality(); });
    moodChanges_ = brain_.mood.observe([this](const OruMood&) {
        showMood();
        // The bond unlocks skins.
        rebuildSkinGrid();
    });
    skinChanges_ = brain_.currentSkinID.subscribe([this](const QString&) { showCurrentSkin(); });
    scroll_->setWidget(form_);
    for (QWidget* control : form_->findChildren<QWidget*>()) {
        if (qobject_cast<QComboBox*>(control) || qobject_cast<QAbstractSlider*>(control)) {
            control->setFocusPolicy(Qt::StrongFocus);
            control->installEventFilter(this);
        }
    }
    // The form's own background, not the scroll area's base colour.
    scroll_->viewport()->setAutoFillBackground(false);
    form_->setAutoFillBackground(false);
}

PreferencesView::~PreferencesView() = default;

bool PreferencesView::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Wheel && widget && !widget->hasFocus()) {
        QCoreApplication::sendEvent(scroll_->verticalScrollBar(), event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

PreferencesView* PreferencesView::openWindow(OruBrain& brain) {
    auto* view = new PreferencesView(brain);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(QStringLiteral("Tribunex"));
    view->setMinimumSize(popoverSize);
    view->resize(windowSize);
    view->show();
    return view;
}

void PreferencesView::applyNoticeSources(OruBrain& brain) {
    if (!OruStorage::shared().noticesEnabled())
        return;
    if (!isRegistered<CalendarAdapter>(brain))
        brain.register_(std::make_shared<CalendarAdapter>());
    if (!isRegistered<RemindersAdapter>(brain))
        brain.register_(std::make_shared<RemindersAdapter>());
}

// Layout helpers ---------------------------------------------------------------------------

void PreferencesView::remember(QWidget* widget, const QString& text) {
    texts_.append({widget, text});
}

PreferencesView::Section* PreferencesView::addSection(const QString& title) {
    auto* section = new Section(title, form_);
    formLayout_->addWidget(section);
    sections_.append(section);
    remember(section->heading, title);
    return section;
}

QLabel* PreferencesView::addText(QWidget* parent, const QString& text, int points, bool secondary,
                                 bool wrap) {
    QLabel* label = popover::label(QString(), popover::textFont(points), secondary, parent);
    label->setTextFormat(Qt::RichText);
    label->setText(popover::emojiHtml(text));
    label->setWordWrap(wrap);
    label->setContentsMargins(6, 0, 6, 0);
    remember(label, text);
    return label;
}

PreferencesView::Switch* PreferencesView::addSwitch(Section* section, const QString& text) {
    auto* row = new Switch(text, section->plate);
    section->body->addWidget(row);
    remember(row, text);
    return row;
}

// Sections -----------------------------------------------------------------------------------

void PreferencesView::buildIdentity() {
    Section* section = addSection(QStringLiteral("Tu identidad"));
    name_ = new QLineEdit(section->plate);
    name_->setPlaceholderText(QStringLiteral("Tu nombre"));
    name_->setText(OruStorage::shared().userName());
    name_->setClearButtonEnabled(true);
    section->body->addWidget(name_);
    remember(name_, QStringLiteral("Tu nombre"));
    // Return or leaving the field: a name is not stored letter by letter.
    connect(name_, &QLineEdit::editingFinished, this,
            [this] { OruStorage::shared().setUserName(name_->text()); });
}

void PreferencesView::buildPersonality() {
    Section* section = addSection(QStringLiteral("Personalidad"));
    QWidget* plate = section->plate;

    section->body->addWidget(addText(plate, QStringLiteral("Perfil"), 11, true));
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    auto* group = new QButtonGroup(this);
    const struct {
        QString name;
        const Personality& (*preset)();
    } presets[] = {{QStringLiteral("Sereno"), &Personality::serene},
                   {QStringLiteral("Cálido"), &Personality::warm},
                   {QStringLiteral("Profesional"), &Personality::professional},
                   {QStringLiteral("Juguetón"), &Personality::playful}};
    for (const auto& preset : presets) {
        auto* button = new QToolButton(plate);
        button->setText(preset.name);
        button->setCheckable(true);
        button->setFont(popover::textFont(11));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setFixedHeight(24);
        group->addButton(button);
        segments->addWidget(button);
        profiles_.append(button);
        remember(button, preset.name);
        connect(button, &QToolButton::clicked, this, [this, make = preset.preset] {
            if (!showing_)
                brain_.personality = make();
        });
    }
    // A stored profile that is none of these shows no segment selected.
    group->setExclusive(false);
    section->body->addLayout(segments);

    auto* languageRow = new QHBoxLayout;
    languageRow->addWidget(addText(plate, QStringLiteral("Idioma"), 12, false));
    language_ = new QComboBox(plate);
    const struct {
        QString label;
        Personality::Language value;
    } languages[] = {{QStringLiteral("Español"), Personality::Language::es},
                     {QStringLiteral("English"), Personality::Language::en},
                     {QStringLiteral("Português"), Personality::Language::pt}};
    for (const auto& language : languages) {
        language_->addItem(language.label, static_cast<int>(language.value));
        remember(language_, language.label);
    }
    languageRow->addWidget(language_);
    section->body->addLayout(languageRow);
    connect(language_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing_ || index < 0)
            return;
        const auto language = static_cast<Personality::Language>(language_->itemData(index).toInt());
        editPersonality([language](Personality& p) { p.language = language; });
    });

    section->body->addWidget(addText(plate, QStringLiteral("Humor"), 12, false));
    auto* humorRow = new QHBoxLayout;
    humorRow->setContentsMargins(0, 0, 0, 0);
    humorRow->addWidget(addText(plate, QStringLiteral("Sobrio"), 10, true));
    humor_ = new QSlider(Qt::Horizontal, plate);
    humor_->setRange(0, 10);
    humor_->setSingleStep(1);
    humor_->setPageStep(1);
    humor_->setTickPosition(QSlider::TicksBelow);
    humor_->setTickInterval(1);
    humorRow->addWidget(humor_, 1);
    humorRow->addWidget(addText(plate, QStringLiteral("Juguetón"), 10, true));
    section->body->addLayout(humorRow);
    // The slider only holds whole steps, so its value is already the stored integer.
    connect(humor_, &QSlider::valueChanged, this, [this](int value) {
        if (!showing_)
            editPersonality([value](Personality& p) { p.humorLevel = value; });
    });
}

void PreferencesView::buildQuietHours() {
    Section* section = addSection(QStringLiteral("Cuándo callarme"));
    quietHours_ = addSwitch(section, QStringLiteral("Horario de silencio activo"));
    connect(quietHours_, &QAbstractButton::toggled, this, [this](bool on) {
        if (!showing_)
            editPersonality([on](Personality& p) { p.quietHours.enabled = on; });
    });
    quietStart_ = new HourStepper(QStringLiteral("Desde las "), section->plate);
    quietEnd_ = new HourStepper(QStringLiteral("Hasta las "), section->plate);
    for (HourStepper* stepper : {quietStart_, quietEnd_}) {
        section->body->addWidget(stepper);
        remember(stepper, QString());
    }
    quietStart_->changed = [this](int hour) {
        editPersonality([hour](Personality& p) { p.quietHours.startHour = hour; });
    };
    quietEnd_->changed = [this](int hour) {
        editPersonality([hour](Personality& p) { p.quietHours.endHour = hour; });
    };
}

void PreferencesView::buildAppearance() {
    Section* section = addSection(QStringLiteral("Apariencia de Oru"));
    auto* grid = new QWidget(section->plate);
    skinGrid_ = new QGridLayout(grid);
    skinGrid_->setContentsMargins(0, 4, 0, 0);
    skinGrid_->setHorizontalSpacing(skinTileSpacing);
    skinGrid_->setVerticalSpacing(skinTileSpacing);
    // Tiles keep their size and gather at the left; the spare width goes past the last column.
    skinGrid_->setColumnStretch(skinColumns, 1);
    section->body->addWidget(grid);
    remember(grid, QString());
    worldCupCaption_ =
        addText(section->plate, QStringLiteral("🏆 Skins del Mundial 2026 desbloqueadas hasta julio."), 10,
                true, true);
    section->body->addWidget(worldCupCaption_);
}

void PreferencesView::buildMood() {
    Section* section = addSection(QStringLiteral("Estado de Oru"));
    emotion_ = addText(section->plate, QString(), 13, false);
    emotion_->setFont(popover::textFont(13, QFont::DemiBold));
    section->body->addWidget(emotion_);
    for (const QString& name :
         {QStringLiteral("Felicidad:"), QStringLiteral("Energía:"), QStringLiteral("Vínculo:")}) {
        auto* row = new QHBoxLayout;
        QLabel* title = addText(section->plate, name, 11, false);
        title->setFixedWidth(76);
        row->addWidget(title);
        QLabel* value = addText(section->plate, QString(), 11, false);
        value->setFont(popover::monoFont(11));
        value->setFixedWidth(40);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value);
        auto* bar = new QProgressBar(section->plate);
        bar->setRange(0, 100);
        bar->setTextVisible(false);
        bar->setFixedHeight(8);
        row->addWidget(bar, 1);
        section->body->addLayout(row);
        moodValues_.append(value);
        moodBars_.append(bar);
    }
}

void PreferencesView::buildFootball() {
    OruStorage& storage = OruStorage::shared();
    Section* section = addSection(QStringLiteral("⚽ Modo Futbol-Oru"));
    QWidget* plate = section->plate;

    futbolMode_ = addSwitch(section, QStringLiteral("Activar Futbol-Oru en menubar"));
    futbolMode_->setChecked(storage.futbolOruMode());
    connect(futbolMode_, &QAbstractButton::toggled, this, [](bool on) {
        OruStorage::shared().setFutbolOruMode(on);
        // Posted after the write: the observer reads the setting it announces.
        platform::NotificationCenter::shared().post(futbolModeToggled);
    });

    auto* matchRow = new QHBoxLayout;
    matchRow->addWidget(addText(plate, QStringLiteral("Partido"), 12, false));
    match_ = new QComboBox(plate);
    match_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    match_->setMinimumContentsLength(12);
    const QString selected = storage.selectedMatchID();
    for (const MatchLibrary::MatchInfo& info : MatchLibrary::shared().availableMatches()) {
        match_->addItem(info.title, info.id);
        remember(match_, info.title);
    }
    match_->setCurrentIndex(match_->findData(selected));
    matchRow->addWidget(match_, 1);
    section->body->addLayout(matchRow);
    connect(match_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        OruStorage::shared().setSelectedMatchID(match_->itemData(index).toString());
        MatchLibrary::shared().loadSelected();
    });

    soundEffects_ = addSwitch(section, QStringLiteral("Efectos de sonido"));
    soundEffects_->setChecked(storage.soundEffectsEnabled());
    connect(soundEffects_, &QAbstractButton::toggled, this,
            [](bool on) { OruStorage::shared().setSoundEffectsEnabled(on); });

    ambient_ = addSwitch(section, QStringLiteral("Ambiente del estadio (volumen muy bajo)"));
    ambient_->setChecked(storage.ambientSoundEnabled());
    connect(ambient_, &QAbstractButton::toggled, this, [](bool on) {
        OruStorage::shared().setAmbientSoundEnabled(on);
        // start() does nothing while the setting is off, so the pair leaves the crowd
        // fading out after "off" and playing after "on".
        StadiumAmbient& ambient = StadiumAmbient::shared();
        ambient.stop();
        ambient.start();
    });

    section->body->addWidget(addText(
        plate, QStringLiteral("Partido real reproduciéndose en el menubar superior con sonidos del estadio."),
        10, true, true));

    section->body->addSpacing(4);
    section->body->addWidget(addText(plate, QStringLiteral("🔴 EN VIVO desde Velarion ZUV"), 11, false));
    // Two rows: side by side the three buttons are wider than the popover.
    auto* firstRow = new QHBoxLayout;
    auto* secondRow = new QHBoxLayout;
    for (QHBoxLayout* row : {firstRow, secondRow})
        row->setSpacing(6);
    const auto makeButton = [this, plate](QHBoxLayout* row, const QString& text) {
        auto* button = new QToolButton(plate);
        button->setText(text);
        button->setFont(popover::textFont(11));
        button->setFixedHeight(24);
        button->setCursor(Qt::PointingHandCursor);
        row->addWidget(button);
        remember(button, text);
        return button;
    };
    firstLive_ = makeButton(firstRow, QStringLiteral("Primero del cache"));
    auto* stop = new QToolButton(plate);
    stop->setIcon(popover::symbolIcon(popover::Symbol::stopFill, 12, palette().color(QPalette::WindowText)));
    stop->setToolTip(QStringLiteral("Detener"));
    stop->setFixedSize(28, 24);
    stop->setCursor(Qt::PointingHandCursor);
    firstRow->addWidget(stop);
    firstRow->addStretch(1);
    stopLive_ = stop;
    psgArsenal_ = makeButton(secondRow, QStringLiteral("PSG vs Arsenal (Champions)"));
    secondRow->addStretch(1);
    section->body->addLayout(firstRow);
    section->body->addLayout(secondRow);

    // The outcome only goes to the log, so the callbacks need nothing of the form and may
    // outlive it.
    connect(firstLive_, &QAbstractButton::clicked, this, [] {
        VelarionLiveLoader::shared().loadFirstLiveMatch([](const auto& result) {
            if (!result)
                return logLoad(result.error(), QString());
            // An empty live list has already been logged by the loader: nothing was loaded.
            if (const auto& first = result.value())
                logLoad(std::nullopt, first->title + QStringLiteral(" (") + fixtureText(first->fixtureId) +
                                          QStringLiteral(")"));
        });
    });
    connect(psgArsenal_, &QAbstractButton::clicked, this, [] {
        VelarionLiveLoader::shared().loadFixture(psgArsenalFixture, [](const auto& result) {
            logLoad(result ? std::nullopt : std::optional<LiveLoadError>(result.error()),
                    fixtureText(psgArsenalFixture));
        });
    });
    connect(stopLive_, &QAbstractButton::clicked, this, [] { VelarionLiveLoader::shared().stop(); });
}

void PreferencesView::buildTeam() {
    Section* section = addSection(QStringLiteral("🏆 ¿A qué equipo le vas?"));
    auto* row = new QHBoxLayout;
    row->addWidget(addText(section->plate, QStringLiteral("Equipo favorito"), 12, false));
    team_ = new QComboBox(section->plate);
    team_->addItem(QStringLiteral("Soy neutral"), QString());
    remember(team_, QStringLiteral("Soy neutral"));
    for (const Team& team : Team::all()) {
        team_->addItem(team.displayName, team.code);
        remember(team_, team.displayName);
    }
    team_->setCurrentIndex(team_->findData(OruStorage::shared().favoriteTeamCode()));
    row->addWidget(team_, 1);
    section->body->addLayout(row);
    connect(team_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            OruStorage::shared().setFavoriteTeamCode(team_->itemData(index).toString());
    });
    section->body->addWidget(
        addText(section->plate,
                QStringLiteral("Cuando tu equipo meta gol, verás una celebración dorada. "
                               "Cuando lo gane el rival, un overlay sobrio."),
                10, true, true));
    followTeam_ = addSwitch(section, QStringLiteral("Seguir a mi equipo"));
    followTeam_->setChecked(OruStorage::shared().followFavoriteTeam());
    connect(followTeam_, &QAbstractButton::toggled, this,
            [](bool on) { OruStorage::shared().setFollowFavoriteTeam(on); });
    section->body->addWidget(
        addText(section->plate,
                QStringLiteral("Cuando tu equipo juegue en vivo, su partido se carga solo "
                               "en el marcador."),
                10, true, true));
}

void PreferencesView::buildNotices() {
    Section* section = addSection(QStringLiteral("🔔 Avisos"));
    notices_ = addSwitch(section, QStringLiteral("Avisos de calendario y tareas"));
    notices_->setChecked(OruStorage::shared().noticesEnabled());
    connect(notices_, &QAbstractButton::toggled, this, [this](bool on) { setNoticesEnabled(on); });
    goalAlertsLive_ = addSwitch(section, QStringLiteral("Avisos de gol en partidos en vivo"));
    goalAlertsLive_->setChecked(OruStorage::shared().goalAlertsLive());
    connect(goalAlertsLive_, &QAbstractButton::toggled, this,
            [](bool on) { OruStorage::shared().setGoalAlertsLive(on); });
    goalAlertsRecorded_ = addSwitch(section, QStringLiteral("Avisos de gol en partidos grabados"));
    goalAlertsRecorded_->setChecked(OruStorage::shared().goalAlertsRecorded());
    connect(goalAlertsRecorded_, &QAbstractButton::toggled, this,
            [](bool on) { OruStorage::shared().setGoalAlertsRecorded(on); });
}

void PreferencesView::buildSystem() {
    Section* section = addSection(QStringLiteral("💻 Sistema"));
    openAtLogin_ = addSwitch(section, QStringLiteral("Abrir Tribunex al iniciar sesión"));
    openAtLogin_->setChecked(platform::AutostartEntry().isEnabled());
    openAtLoginProblem_ = addText(section->plate, QString(), 10, true, true);
    // It shows a path, which may hold '<' or '&'.
    openAtLoginProblem_->setTextFormat(Qt::PlainText);
    openAtLoginProblem_->hide();
    section->body->addWidget(openAtLoginProblem_);
    connect(openAtLogin_, &QAbstractButton::toggled, this, [this](bool on) {
        if (!showing_)
            setOpenAtLogin(on);
    });
}

void PreferencesView::buildAbout() {
    Section* section = addSection(QStringLiteral("Acerca de"));
    section->body->addWidget(addText(section->plate, QStringLiteral(""), 11, true));
}

// Showing the brain ------------------------------------------------------------------------

void PreferencesView::showPersonality() {
    const Personality& p = brain_.personality.value();
    showing_ = true;
    for (QAbstractButton* button : profiles_)
        button->setChecked(button->text() == p.profileName);
    language_->setCurrentIndex(language_->findData(static_cast<int>(p.language)));
    humor_->setValue(p.humorLevel);
    quietHours_->setChecked(p.quietHours.enabled);
    quietStart_->setValue(p.quietHours.startHour);
    quietEnd_->setValue(p.quietHours.endHour);
    // The stepper labels carry the hours: keep the text list in step.
    for (auto& [widget, text] : texts_) {
        if (widget == quietStart_)
            text = quietStart_->text();
        else if (widget == quietEnd_)
            text = quietEnd_->text();
    }
    showing_ = false;
}

void PreferencesView::rebuildSkinGrid() {
    const QList<Skin> available = SkinLibrary::shared().availableSkins(brain_.mood->bond);
    QList<QString> ids;
    for (const Skin& skin : available)
        ids.append(skin.id);
    if (ids != tileIDs_) {
        qDeleteAll(tiles_);
        tiles_.clear();
        // The names of the tiles just deleted.
        texts_.removeIf([](const auto& entry) { return entry.first.isNull(); });
        // Tile names go right after the grid in the text list.
        const auto gridEntry = std::find_if(texts_.begin(), texts_.end(), [this](const auto& entry) {
            return entry.first == skinGrid_->parentWidget();
        });
        qsizetype at = gridEntry - texts_.begin() + 1;
        for (qsizetype i = 0; i < available.size(); ++i) {
            const Skin& skin = available.at(i);
            auto* tile = new SkinTile(skin.id, skin.displayName, skinGrid_->parentWidget());
            skinGrid_->addWidget(tile, int(i / skinColumns), int(i % skinColumns));
            connect(tile, &QAbstractButton::clicked, this, [this, id = skin.id] { brain_.setSkin(id); });
            tiles_.append(tile);
            texts_.insert(at++, {tile, skin.displayName});
        }
        tileIDs_ = ids;
    }
    worldCupCaption_->setVisible(SkinLibrary::isInSeason(QStringLiteral("worldcup2026")));
    showCurrentSkin();
}

void PreferencesView::showCurrentSkin() {
    for (SkinTile* tile : tiles_)
        tile->setCurrent(tile->skinID() == brain_.currentSkinID.value());
}

void PreferencesView::showMood() {
    const OruMood& mood = brain_.mood.value();
    emotion_->setText(mood.emotionLabel());
    const int values[] = {mood.happiness, mood.energy, mood.bond};
    for (int i = 0; i < 3; ++i) {
        moodValues_.at(i)->setText(QString::number(values[i]));
        moodBars_.at(i)->setValue(std::clamp(values[i], 0, 100));
    }
    for (auto& [widget, text] : texts_) {
        if (widget == emotion_)
            text = mood.emotionLabel();
        for (int i = 0; i < 3; ++i)
            if (widget == moodValues_.at(i))
                text = QString::number(values[i]);
    }
}

void PreferencesView::editPersonality(const std::function<void(Personality&)>& edit) {
    Personality next = brain_.personality.value();
    edit(next);
    brain_.personality = next;
}

void PreferencesView::setNoticesEnabled(bool enabled) {
    OruStorage::shared().setNoticesEnabled(enabled);
    if (enabled) {
        applyNoticeSources(brain_);
    } else {
        QList<std::shared_ptr<NoticeAdapter>> ours;
        for (const auto& adapter : brain_.adapters())
            if (dynamic_cast<CalendarAdapter*>(adapter.get()) ||
                dynamic_cast<RemindersAdapter*>(adapter.get()))
                ours.append(adapter);
        for (const auto& adapter : ours)
            brain_.unregister(adapter);
    }
    // The notices on show follow the switch now, not at the next minute.
    brain_.refreshNotices();
}

void PreferencesView::setOpenAtLogin(bool enabled) {
    platform::AutostartEntry entry;
    const bool now = entry.setEnabled(enabled);
    // The switch shows what is in place, not what was asked for.
    showing_ = true;
    openAtLogin_->setChecked(now);
    showing_ = false;
    QString problem;
    if (now != enabled)
        problem = enabled ? QStringLiteral("No se pudo crear la entrada de inicio en ") +
                                homeRelative(entry.directory()) + QLatin1Char('.')
                          : QStringLiteral("No se pudo quitar ") + homeRelative(entry.filePath()) +
                                QLatin1Char('.');
    openAtLoginProblem_->setText(problem);
    openAtLoginProblem_->setVisible(!problem.isEmpty());
    for (auto& [widget, text] : texts_)
        if (widget == openAtLoginProblem_)
            text = problem;
}

// Queries ----------------------------------------------------------------------------------

QStringList PreferencesView::sectionTitles() const {
    QStringList titles;
    for (const Section* section : sections_)
        titles.append(section->title());
    return titles;
}

QStringList PreferencesView::texts() const {
    QStringList result;
    for (const auto& [widget, text] : texts_) {
        if (!widget || !widget->isVisibleTo(form_) || text.isNull())
            continue;
        result.append(text);
    }
    return result;
}

QWidget* PreferencesView::section(const QString& title) const {
    for (Section* section : sections_)
        if (section->title() == title)
            return section;
    return nullptr;
}

QAbstractButton* PreferencesView::quietHoursSwitch() const {
    return quietHours_;
}

QAbstractButton* PreferencesView::futbolModeSwitch() const {
    return futbolMode_;
}

QAbstractButton* PreferencesView::soundEffectsSwitch() const {
    return soundEffects_;
}

QAbstractButton* PreferencesView::ambientSwitch() const {
    return ambient_;
}

QAbstractButton* PreferencesView::noticesSwitch() const {
    return notices_;
}

QAbstractButton* PreferencesView::openAtLoginSwitch() const {
    return openAtLogin_;
}
