/*
 * Builds the companion panel: a header with the mascot slot, the greeting and the gear button; a
 * scroll area holding either notice rows or an all-clear panel; and a footer with a version label,
 * Refrescar and quit. Brain change notifications only ask refresher_ for a refresh. refresh reads
 * the brain's state, notices and personality, always updates the greeting and the header mascot,
 * and rebuilds the scroll content only when the Shown snapshot differs from the last one. The
 * preferences form is built on the first gear press and then kept in a Popover anchored at the
 * gear.
 */
#include "ui/OruPopoverView.h"

#include "companion/OruBrain.h"
#include "companion/OruStorage.h"
#include "companion/Phrasebook.h"
#include "ui/AnimatedOruView.h"
#include "ui/MatchEventsPopoverView.h"
#include "ui/NoticeRow.h"
#include "ui/OruSceneView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shared by the header, content and footer so their left edges line up; the footer's right side is
// 6 px tighter.
constexpr int sideInset = 16;

} // namespace

OruPopoverView::OruPopoverView(OruBrain& brain, std::function<QWidget*()> makePreferences, QWidget* parent)
    : QWidget(parent), brain_(brain), makePreferences_(std::move(makePreferences)) {
    // The panel is fixed at contentSize (360 by 480). Long lists scroll inside it instead of
    // growing the panel.
    setFixedSize(contentSize);
    setAutoFillBackground(true);
    setFont(popover::textFont(11));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(sideInset, 12, sideInset, 12);
    header->setSpacing(12);
    // A fixed 48 by 48 parent for the header mascot, so the mascot can be swapped without touching
    // the header layout.
    headerMascotSlot_ = new QWidget(this);
    headerMascotSlot_->setFixedSize(headerMascotSize, headerMascotSize);
    header->addWidget(headerMascotSlot_, 0, Qt::AlignVCenter);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(
        popover::label(QStringLiteral("Oru"), popover::textFont(14, QFont::DemiBold), false, this));
    // Empty until the first refresh fills it in.
    greeting_ = popover::label(QString(), popover::textFont(12), true, this);
    greeting_->setWordWrap(true);
    names->addWidget(greeting_);
    header->addLayout(names, 1);
    gearButton_ = new QToolButton(this);
    gearButton_->setAutoRaise(true);
    gearButton_->setIcon(popover::symbolIcon(popover::Symbol::gear, 16, popover::secondaryColor(*this)));
    gearButton_->setIconSize(QSize(16, 16));
    gearButton_->setToolTip(QStringLiteral("Preferencias"));
    gearButton_->setCursor(Qt::PointingHandCursor);
    header->addWidget(gearButton_, 0, Qt::AlignVCenter);
    layout->addLayout(header);
    layout->addWidget(popover::divider(this));

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, and with the horizontal bar off, rows wrap their
    // text instead of scrolling sideways.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget(scroll_);
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(sideInset, 12, sideInset, 12);
    contentLayout_->setSpacing(0);
    scroll_->setWidget(content_);
    layout->addWidget(scroll_, 1);
    layout->addWidget(popover::divider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(sideInset, 8, sideInset - 6, 8);
    footer->setSpacing(2);
    footer->addWidget(popover::label(QStringLiteral("v0.1 · MVP"), popover::textFont(10), true, this));
    footer->addStretch(1);
    refreshButton_ = new QToolButton(this);
    refreshButton_->setAutoRaise(true);
    refreshButton_->setText(QStringLiteral("Refrescar"));
    refreshButton_->setFont(popover::textFont(11));
    refreshButton_->setCursor(Qt::PointingHandCursor);
    footer->addWidget(refreshButton_);
    quitButton_ = popover::makeQuitButton(this);
    footer->addWidget(quitButton_);
    layout->addLayout(footer);

    // Only asks the brain to refresh. The view redraws when the brain reports the change through
    // the subscription.
    connect(refreshButton_, &QToolButton::clicked, this, [this] { brain_.refreshNotices(); });
    connect(gearButton_, &QToolButton::clicked, this, [this] { togglePreferences(); });

    // Declared last among the members, brainChanges_ is destroyed before refresher_, which its
    // callback uses.
    brainChanges_ = brain_.subscribeChanges([this] { refresher_.request(); });
    // The first build runs immediately, so the view has content as soon as it is constructed.
    refresh();
}

OruPopoverView::~OruPopoverView() = default;

void OruPopoverView::setUrlOpener(const NoticeUrlOpener* opener) {
    opener_ = opener;
    // Clearing the snapshot forces the next refresh to rebuild the rows even if the notices are
    // unchanged, so the rows pick up the new opener.
    shown_.reset();
    refresher_.request();
}

QString OruPopoverView::greetingText() const {
    return greeting_->text();
}

QStringList OruPopoverView::allClearTexts() const {
    QStringList texts;
    if (!allClear_)
        return texts;
    // Direct children in creation order: the waiting line (only when idle), then the all-clear
    // phrase.
    for (const QLabel* label : allClear_->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        texts.append(label->text());
    return texts;
}

bool OruPopoverView::showingPreferences() const {
    return preferencesPanel_ && preferencesPanel_->isShown();
}

void OruPopoverView::refresh() {
    refresher_.done();
    const OruState state = brain_.state.value();
    const Phrasebook phrasebook(brain_.personality.value());
    greeting_->setText(phrasebook.greeting(OruStorage::shared().userName()));
    updateHeaderMascot(state);

    QList<OruNotice> open;
    // Dismissed notices are left out, both from the rows and from the snapshot.
    for (const OruNotice& notice : brain_.notices.value())
        if (!notice.dismissed)
            open.append(notice);
    Shown now{state == OruState::idle, state, open, phrasebook.allClear()};
    // An equal snapshot stops here, after the greeting and header mascot are updated, so the
    // content and its mascot keep running untouched.
    if (shown_ && *shown_ == now)
        return;
    shown_ = now;
    rebuildContent(state, open);
}

void OruPopoverView::updateHeaderMascot(OruState state) {
    const bool idle = state == OruState::idle;
    // A busy state with a sprite already present only changes the sprite's state. For example,
    // going from one busy state to another keeps the same widget.
    if (auto* sprite = dynamic_cast<AnimatedOruView*>(headerMascot_); sprite && !idle) {
        if (sprite->state() != state)
            sprite->setState(state);
        return;
    }
    // An idle state with a scene already present keeps it. Every other case deletes the current
    // mascot (a null pointer is fine) and makes the kind that matches the state.
    if (headerMascot_ && dynamic_cast<OruSceneView*>(headerMascot_) && idle)
        return;
    delete headerMascot_;
    if (idle)
        headerMascot_ = new OruSceneView(brain_, headerMascotSize, std::nullopt, headerMascotSlot_);
    else
        headerMascot_ =
            new AnimatedOruView(state, headerMascotSize, QStringLiteral("default"), headerMascotSlot_);
    // The slot is already visible, and a child added to a visible parent stays hidden until it is
    // shown.
    headerMascot_->show();
}

void OruPopoverView::rebuildContent(OruState state, const QList<OruNotice>& open) {
    // Never inside a row's own click: dismissals reach here through the coalesced refresh.
    for (NoticeRow* row : std::as_const(rows_))
        delete row;
    rows_.clear();
    delete allClear_;
    allClear_ = nullptr;
    // The mascot is a child of allClear_ and was deleted with it, so only the pointer needs
    // clearing.
    allClearMascot_ = nullptr;
    while (QLayoutItem* item = contentLayout_->takeAt(0))
        delete item;

    // Rows stack from the top; the all-clear panel takes the whole height to centre its scene.
    contentLayout_->setAlignment(open.isEmpty() ? Qt::Alignment() : Qt::AlignTop);
    if (!open.isEmpty()) {
        for (const OruNotice& notice : open) {
            // The notice is captured by value, so dismissing acts on that notice even after later
            // rebuilds.
            auto* row = new NoticeRow(
                notice, [this, notice] { brain_.dismiss(notice); }, content_, opener_);
            contentLayout_->addWidget(row);
            row->show();
            rows_.append(row);
        }
        return;
    }

    allClear_ = new QWidget(content_);
    // The height gives the two stretches room to centre the mascot and texts vertically.
    allClear_->setMinimumHeight(320);
    auto* panel = new QVBoxLayout(allClear_);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addStretch(1);
    if (state == OruState::idle) {
        allClearMascot_ =
            new OruSceneView(brain_, allClearSceneSize, QStringLiteral("writing_notepad"), allClear_);
    } else {
        auto* sprite = new AnimatedOruView(state, allClearSpriteSize, QStringLiteral("default"), allClear_);
        sprite->setOpacity(allClearSpriteOpacity);
        allClearMascot_ = sprite;
    }
    panel->addWidget(allClearMascot_, 0, Qt::AlignHCenter);
    if (state == OruState::idle) {
        panel->addSpacing(4);
        auto* waiting = popover::label(QStringLiteral("Esperando el próximo partido"),
                                       popover::textFont(11, QFont::Medium), true, allClear_);
        waiting->setAlignment(Qt::AlignHCenter);
        panel->addWidget(waiting);
    }
    panel->addSpacing(8);
    // refresh sets shown_ before its only call here, so the dereference always has a value.
    auto* line = popover::label(shown_->allClearText, popover::textFont(14), true, allClear_);
    line->setAlignment(Qt::AlignHCenter);
    line->setWordWrap(true);
    panel->addWidget(line);
    panel->addStretch(1);
    contentLayout_->addWidget(allClear_);
    allClear_->show();
}

// A second press closes the open panel. If the factory is missing or returns null, nothing is
// shown, and the next press tries again.
void OruPopoverView::togglePreferences() {
    if (preferencesPanel_ && preferencesPanel_->isShown()) {
        preferencesPanel_->close();
        return;
    }
    if (!preferencesPanel_) {
        QWidget* form = makePreferences_ ? makePreferences_() : nullptr;
        if (!form)
            return;
        preferencesPanel_ = std::make_unique<platform::Popover>(preferencesSize, form);
    }
    // Anchors the popover to the gear's rectangle in screen coordinates.
    preferencesPanel_->show(QRect(gearButton_->mapToGlobal(QPoint(0, 0)), gearButton_->size()));
}
