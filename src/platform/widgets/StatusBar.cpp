#include "platform/widgets/StatusBar.h"

#include "platform/widgets/HoverButton.h"
#include "platform/widgets/X11WorkArea.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int stripHeight = 22;
// Dark like the panels of most desktops, so the items read the same under any of them.
const QColor stripBackground(28, 28, 30);
const QColor hoverHighlight(255, 255, 255, 46);
const QColor pressedHighlight(255, 255, 255, 80);

// Widgets must not outlive the application object; when the process tears down in the
// wrong order it is better to leak a widget than to crash on the way out.
bool widgetsAlive() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void disposeWidget(QWidget* widget) {
    if (!widget || !widgetsAlive())
        return;
    widget->hide();
    // Later, because the owner may be let go from inside this very button's click.
    widget->deleteLater();
}

QScreen* screenFor(const QRect& rect) {
    if (QScreen* screen = QGuiApplication::screenAt(rect.center()))
        return screen;
    return QGuiApplication::primaryScreen();
}

class StatusButton final : public HoverButton {
public:
    explicit StatusButton(QWidget* parent) : HoverButton(parent) {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        // It paints the strip's background itself, so a new frame never repaints the strip
        // beneath it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setImage(const QImage& image) {
        image_ = image;
        update();
    }
    const QImage& image() const { return image_; }

    // The image's size in points.
    QSizeF imagePoints() const {
        if (image_.isNull())
            return {};
        return QSizeF(image_.size()) / image_.devicePixelRatio();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), stripBackground);
        if (!image_.isNull())
            drawImage(p);
        if (isDown() || underMouse()) {
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
            p.fillPath(path, isDown() ? pressedHighlight : hoverHighlight);
        }
    }

private:
    void drawImage(QPainter& p) {
        const QSizeF points = imagePoints();
        const QSizeF box = size();
        if (points.width() <= box.width() && points.height() <= box.height()) {
            // Centred on whole device pixels, drawn 1:1: an image made at the screen's
            // scale lands on the screen unchanged.
            const double dpr = devicePixelRatioF();
            const double x = std::floor((box.width() - points.width()) / 2 * dpr) / dpr;
            const double y = std::floor((box.height() - points.height()) / 2 * dpr) / dpr;
            p.drawImage(QPointF(x, y), image_);
            return;
        }
        // Only an image too large for the button is scaled, keeping its proportions.
        const double factor = std::min(box.width() / points.width(), box.height() / points.height());
        const QSizeF fitted = points * factor;
        const QRectF target(QPointF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2),
                            fitted);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, image_);
    }

    QImage image_;
};

class SystemStatusBar;

class SystemStatusItem final : public StatusItem {
public:
    SystemStatusItem(SystemStatusBar& bar, double length, StatusButton* button)
        : bar_(bar), length_(length), button_(button) {}
    ~SystemStatusItem() override;

    double length() const override { return length_; }
    double width() const override {
        if (length_ >= 0)
            return length_;
        const QSizeF points = button_ ? button_->imagePoints() : QSizeF();
        // Without an image the item keeps a square slot, so it can still be seen and clicked.
        return points.isEmpty() ? double(stripHeight) : std::ceil(points.width());
    }
    void setImage(const QImage& image) override;
    QImage image() const override { return button_ ? button_->image() : image_; }
    void setToolTip(const QString& text) override {
        toolTip_ = text;
        if (button_)
            button_->setToolTip(text);
    }
    QString toolTip() const override { return toolTip_; }
    void setOnClick(std::function<void()> action) override { action_ = std::move(action); }
    QRect bounds() const override {
        if (!button_ || !button_->isVisible())
            return {};
        return QRect(button_->mapToGlobal(QPoint(0, 0)), button_->size());
    }
    QWidget* button() const override { return button_; }

    void click() {
        // A copy: the action may replace itself or release this item while it runs.
        if (auto action = action_)
            action();
    }
    StatusButton* statusButton() const { return button_; }
    // Off the strip: the button goes, the item keeps its last image and text.
    void detach() {
        if (button_)
            image_ = button_->image();
        disposeWidget(button_);
        button_ = nullptr;
    }

private:
    SystemStatusBar& bar_;
    double length_;
    QPointer<StatusButton> button_;
    QImage image_;
    QString toolTip_;
    std::function<void()> action_;
};

} // namespace

// The strip window itself.
class StatusStrip final : public QWidget {
public:
    StatusStrip()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_X11NetWmWindowTypeDock);
        setFocusPolicy(Qt::NoFocus);
        setWindowTitle(QStringLiteral("Tribunex"));
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), stripBackground); }
};

namespace {

class SystemStatusBar final : public StatusBar {
public:
    std::shared_ptr<StatusItem> addItem(double length) override {
        ensureStrip();
        auto* button = new StatusButton(strip_);
        auto item = std::make_shared<SystemStatusItem>(
            *this, length < 0 ? StatusItem::variableLength : length, button);
        std::weak_ptr<SystemStatusItem> weak = item;
        QObject::connect(button, &QAbstractButton::clicked, button, [weak] {
            if (auto held = weak.lock())
                held->click();
        });
        entries_.push_back({item.get(), weak});
        layout();
        return item;
    }

    void removeItem(const std::shared_ptr<StatusItem>& item) override {
        if (auto* ours = dynamic_cast<SystemStatusItem*>(item.get()))
            release(ours);
    }

    std::vector<std::shared_ptr<StatusItem>> items() const override {
        std::vector<std::shared_ptr<StatusItem>> result;
        for (const auto& entry : entries_)
            if (auto shared = entry.weak.lock())
                result.push_back(shared);
        return result;
    }

    double scale() const override {
        if (strip_)
            return strip_->devicePixelRatioF();
        if (QScreen* screen = QGuiApplication::primaryScreen())
            return screen->devicePixelRatio();
        return 1.0;
    }

    QWidget* window() const override { return strip_; }

    // Also reached from an item's destructor, when its owner let it go without removing it.
    void release(SystemStatusItem* item) {
        auto it =
            std::find_if(entries_.begin(), entries_.end(), [item](const Entry& e) { return e.item == item; });
        if (it == entries_.end())
            return;
        entries_.erase(it);
        item->detach();
        layout();
    }

    void layout() {
        if (!strip_ || !widgetsAlive())
            return;
        if (entries_.empty()) {
            strip_->hide();
            return;
        }
        // Right to left in creation order: the first item stands at the right edge.
        std::vector<int> widths;
        int total = 0;
        for (const auto& entry : entries_) {
            const int w = int(std::lround(entry.item->width()));
            widths.push_back(w);
            total += w;
        }
        int x = total;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            x -= widths[i];
            if (StatusButton* button = entries_[i].item->statusButton()) {
                button->setGeometry(x, 0, widths[i], stripHeight);
                button->show();
            }
        }
        QScreen* screen = QGuiApplication::primaryScreen();
        const X11WorkArea* workArea = X11WorkArea::instance();
        const QRect area =
            screen ? stripArea(screen->geometry(), screen->availableGeometry(), screen->devicePixelRatio(),
                               workArea ? workArea->nativeArea() : std::nullopt)
                   : QRect(0, 0, total, stripHeight);
        strip_->setFixedSize(total, stripHeight);
        strip_->move(area.right() + 1 - total, area.top());
        if (!strip_->isVisible()) {
            strip_->show();
            strip_->raise();
        }
    }

private:
    struct Entry {
        SystemStatusItem* item;
        std::weak_ptr<SystemStatusItem> weak;
    };

    void ensureStrip() {
        if (strip_)
            return;
        strip_ = new StatusStrip;
        // The strip follows the primary screen: another monitor made primary, a resolution
        // change, a panel that grows or shrinks the available area.
        follow(QGuiApplication::primaryScreen());
        QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, strip_, [this](QScreen* screen) {
            follow(screen);
            layout();
        });
        if (X11WorkArea* workArea = X11WorkArea::instance())
            workArea->setOnChange([this] { layout(); });
    }

    void follow(QScreen* screen) {
        for (const auto& connection : screenConnections_)
            QObject::disconnect(connection);
        screenConnections_.clear();
        if (!screen)
            return;
        screenConnections_.push_back(
            QObject::connect(screen, &QScreen::availableGeometryChanged, strip_, [this] { layout(); }));
        screenConnections_.push_back(
            QObject::connect(screen, &QScreen::geometryChanged, strip_, [this] { layout(); }));
    }

    QPointer<StatusStrip> strip_;
    std::vector<Entry> entries_;
    std::vector<QMetaObject::Connection> screenConnections_;
};

SystemStatusItem::~SystemStatusItem() {
    bar_.release(this);
}

void SystemStatusItem::setImage(const QImage& image) {
    image_ = image;
    if (!button_)
        return;
    const double before = width();
    button_->setImage(image);
    if (length_ < 0 && width() != before)
        bar_.layout();
}

} // namespace

StatusBar& StatusBar::system() {
    // Never destroyed: its widgets belong to the application object's lifetime, not to
    // the order of static destructors.
    static auto* bar = new SystemStatusBar;
    return *bar;
}

// ---- Popover ----------------------------------------------------------------------------

namespace {

class PopoverPanel final : public QWidget {
public:
    PopoverPanel() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) {
        setWindowTitle(QStringLiteral("Tribunex"));
    }

    QRect anchor;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // A press on the button that opened the panel only closes it: replaying it to the
        // button would toggle the panel straight back open.
        if (!rect().contains(event->position().toPoint()) &&
            anchor.contains(event->globalPosition().toPoint()))
            setAttribute(Qt::WA_NoMouseReplay);
        QWidget::mousePressEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void showEvent(QShowEvent* event) override {
        setAttribute(Qt::WA_NoMouseReplay, false);
        QWidget::showEvent(event);
    }
};

} // namespace

Popover::Popover(QSize contentSize, QWidget* content) : panel_(std::make_unique<PopoverPanel>()) {
    panel_->setFixedSize(contentSize);
    if (content) {
        content->setParent(panel_.get());
        content->setGeometry(QRect(QPoint(0, 0), contentSize));
        content->show();
    }
}

Popover::~Popover() {
    if (!widgetsAlive()) {
        (void)panel_.release();
        return;
    }
    panel_->hide();
}

void Popover::show(const QRect& anchor) {
    auto* panel = static_cast<PopoverPanel*>(panel_.get());
    panel->anchor = anchor;
    const QSize size = panel->size();
    QPoint topLeft(anchor.left() + (anchor.width() - size.width()) / 2, anchor.bottom() + 1);
    if (QScreen* screen = screenFor(anchor)) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(
            std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
        topLeft.setY(
            std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    }
    panel->move(topLeft);
    panel->show();
}

void Popover::close() {
    panel_->close();
}

bool Popover::isShown() const {
    return panel_->isVisible();
}

QWidget* Popover::content() const {
    const auto children = panel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return children.isEmpty() ? nullptr : children.first();
}

QWidget* Popover::panel() const {
    return panel_.get();
}

} // namespace platform
