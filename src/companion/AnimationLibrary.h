#pragma once

#include "companion/OruAnimation.h"
#include "companion/Skin.h"

#include <QList>
#include <QString>
#include <optional>

// The mascot's catalogue of idle activities, built in code.
class AnimationLibrary {
public:
    // Starts with the built-in catalogue.
    AnimationLibrary();

    static AnimationLibrary& shared();
    // A fresh copy of the built-in catalogue, in its fixed order.
    static QList<OruAnimation> builtInAnimations();

    // The first animation with that id.
    std::optional<OruAnimation> animation(const QString& id) const;
    // In catalogue order.
    QList<OruAnimation> animationsFor(OruAnimation::Category category) const;
    // What the idle rotation may pick on its own: no seasonal animation and none that
    // waits for an unlock condition. In catalogue order.
    QList<OruAnimation> availableForIdleRotation() const;

    QList<OruAnimation> animations;
    // Carried with the catalogue but never filled: outfits come from SkinLibrary.
    QList<Skin> skins;
};
