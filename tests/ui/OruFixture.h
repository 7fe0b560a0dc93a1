#pragma once

#include "companion/OruBrain.h"
#include "support/VirtualPlatform.h"

#include <QDateTime>
#include <QImage>
#include <QTimeZone>
#include <gtest/gtest.h>

// A notice source that answers at once with the notices it was given.
class FixedNoticeSource final : public NoticeAdapter {
public:
    explicit FixedNoticeSource(QList<OruNotice> notices) : notices(std::move(notices)) {}

    QString sourceName() const override { return QStringLiteral("prueba"); }
    void fetchNotices(Completion done) override {
        ++calls;
        done(notices);
    }

    QList<OruNotice> notices;
    int calls = 0;
};

inline OruNotice makeNotice(const QString& title, OruState::Urgency urgency,
                            std::optional<QString> actionLabel = std::nullopt,
                            std::optional<QUrl> actionURL = std::nullopt,
                            NoticeSource source = NoticeSource::calendar) {
    return OruNotice::make(source, title, QStringLiteral("Detalle de ") + title, urgency, std::nullopt,
                           std::move(actionLabel), std::move(actionURL));
}

inline double utcSeconds(int hour, int minute = 0) {
    return double(QDateTime(QDate(2026, 5, 28), QTime(hour, minute), QTimeZone::utc()).toSecsSinceEpoch());
}

// Virtual time and an in-memory store under a brain that nothing has started: the tests move
// it with refresh().
class OruBrainFixture : public ::testing::Test {
protected:
    explicit OruBrainFixture(double start = utcSeconds(18)) : p(start) {}

    // One refresh through `source`, run to its end.
    void showNotices(QList<OruNotice> notices) {
        source->notices = std::move(notices);
        if (!registered) {
            brain.register_(source);
            registered = true;
        }
        brain.refreshNotices();
        p.runPending();
    }

    VirtualPlatform p;
    OruStorage storage{p.defaults};
    OruBrain brain{storage};
    std::shared_ptr<FixedNoticeSource> source = std::make_shared<FixedNoticeSource>(QList<OruNotice>{});
    bool registered = false;
};

// The colours of the image's pixels that are not fully transparent.
inline QSet<QRgb> opaqueColours(const QImage& image) {
    QSet<QRgb> colours;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) == 255)
                colours.insert(argb.pixel(x, y));
    return colours;
}
