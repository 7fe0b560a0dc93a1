#include "ui/CalendarPopoverView.h"

#include "ui/MatchEventsPopoverView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CalendarPopoverView::CalendarPopoverView(QWidget* parent) : QWidget(parent) {
    setFixedSize(contentSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(
        popover::symbolView(popover::Symbol::calendar, 16, palette().color(QPalette::WindowText), this));
    titleRow->addWidget(popover::label(QStringLiteral("Calendario de partidos"),
                                       popover::textFont(13, QFont::DemiBold), false, this));
    titleRow->addStretch(1);
    layout->addLayout(titleRow);
    layout->addSpacing(2);
    auto* status = popover::label(QStringLiteral("(en desarrollo)"), popover::textFont(11), true, this);
    // Under the title's text, not under the symbol.
    status->setContentsMargins(24, 0, 0, 0);
    layout->addWidget(status);
    layout->addSpacing(12);
    auto* paragraph =
        popover::label(QStringLiteral("Próximamente: agregá partidos que quieras seguir y Velarion te "
                                      "avisará cuando empiecen, con previa y transmisión completa."),
                       popover::textFont(11), true, this);
    paragraph->setWordWrap(true);
    layout->addWidget(paragraph);
    layout->addStretch(1);
}

QStringList CalendarPopoverView::texts() const {
    QStringList result;
    for (const QLabel* text : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        result << text->text();
    return result;
}
