#pragma once

#include <QString>
#include <memory>

class OruBrain;
class TouchBarOruView;

// Oru's item on a Touch Bar. A Linux desktop has no such bar, so the program never makes the
// controller there (isAvailable() is false); the item's content is kept so that the same logic
// serves a touch strip should one appear.
class TouchBarController {
public:
    static constexpr const char* identifier = "vandoro.tribunex.touchbar";
    static constexpr const char* oruItemID = "vandoro.tribunex.touchbar.oru";
    static constexpr const char* oruTouchBarTapped = "vandoro.oru.touchbar.tapped";

    static bool isAvailable() { return false; }
    static void install() {}

    // Holds the brain weakly: the item is only made while it lives.
    explicit TouchBarController(std::weak_ptr<OruBrain> brain);
    ~TouchBarController();

    // The item's view for `itemIdentifier`; nothing for another identifier or once the brain is
    // gone. The controller keeps the last item made for as long as the bar may show it.
    std::shared_ptr<TouchBarOruView> makeItem(const QString& itemIdentifier);
    const std::shared_ptr<TouchBarOruView>& hostingItem() const { return hostingItem_; }

private:
    std::weak_ptr<OruBrain> brain_;
    std::shared_ptr<TouchBarOruView> hostingItem_;
};
