#pragma once

#include "companion/OruState.h"
#include "platform/RunLoop.h"

#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

// The mascot as a small sprite that follows a state: four frames cycled at the state's pace,
// drawn pixel for pixel (nearest neighbour) in a square of `size` points. The frame timer runs
// only while the view is on screen, so a closed popover costs nothing.
class AnimatedOruView : public QWidget {
public:
    AnimatedOruView(OruState state, int size, QString skinID = QStringLiteral("default"),
                    QWidget* parent = nullptr);

    // Back to the first frame, at the new state's pace.
    void setState(OruState state);
    OruState state() const { return state_; }
    const QString& skinID() const { return skinID_; }
    int frameIndex() const { return frameIdx_; }
    bool isAnimating() const { return timer_ != nullptr; }
    // Drawn over whatever is behind the view.
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }

    // "oru_waving" for frame 0, "oru_waving_f2" for frame 2.
    static QString frameName(OruState state, int frameIndex);
    // Seconds per frame; nothing for a state that holds still.
    static std::optional<double> frameInterval(OruState state);
    static constexpr int frameCount = 4;

    // The image of the current frame in the view's skin, falling back to the plain sprite of the
    // state, then to an empty image.
    QImage currentImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void start();
    void stop();

    OruState state_;
    int size_;
    QString skinID_;
    int frameIdx_ = 0;
    double opacity_ = 1.0;
    platform::TimerHandle timer_;
};

// Draws `image` stretched over `target` without smoothing, so that pixel art stays crisp at
// any size and screen scale.
void drawPixelArt(QPainter& painter, const QRectF& target, const QImage& image);
