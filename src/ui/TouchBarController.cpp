#include "ui/TouchBarController.h"

#include "ui/TouchBarOruView.h"

TouchBarController::TouchBarController(std::weak_ptr<OruBrain> brain) : brain_(std::move(brain)) {}

TouchBarController::~TouchBarController() = default;

std::shared_ptr<TouchBarOruView> TouchBarController::makeItem(const QString& itemIdentifier) {
    if (itemIdentifier != QLatin1String(oruItemID))
        return nullptr;
    const std::shared_ptr<OruBrain> brain = brain_.lock();
    if (!brain)
        return nullptr;
    auto view = std::make_shared<TouchBarOruView>(brain);
    view->setAccessibleName(QStringLiteral("Oru"));
    hostingItem_ = view;
    return view;
}
