#pragma once

#include "companion/OruNotice.h"
#include "platform/Published.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

class OruBrain;

// The Touch Bar item's content: Oru's sprite for its state and one line beside it, the most
// urgent open notice or a word for the state. A tap posts TouchBarController::oruTouchBarTapped.
// The brain must outlive the view.
class TouchBarOruView : public QWidget {
public:
    static constexpr QSize itemSize{80, 30};
    static constexpr int spriteSize = 26;

    explicit TouchBarOruView(OruBrain& brain, QWidget* parent = nullptr);
    // Keeps the brain alive for as long as the item shows it.
    explicit TouchBarOruView(std::shared_ptr<OruBrain> brain, QWidget* parent = nullptr);

    // The first open notice of medium or high urgency, in the brain's order.
    static std::optional<OruNotice> topNotice(const QList<OruNotice>& notices);
    static QString stateWord(OruState state);
    // The line the item shows now, and whether it is a notice's title (drawn stronger).
    QString statusText() const;
    bool showsNotice() const;

    // The item as drawn, 80 × 30 points at `scale` pixels per point.
    QImage render(double scale) const;
    // Same as a tap of the finger.
    void tap();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::shared_ptr<OruBrain> keptBrain_;
    OruBrain& brain_;
    platform::Subscription changes_;
};
