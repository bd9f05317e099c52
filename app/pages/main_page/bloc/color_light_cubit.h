#pragma once

#include "core/cubit.h"

#include <QtQml/qqmlregistration.h>

#include <variant>

namespace marlowen {

// No highlight change to apply; also published before every change.
struct ColorLightInitial {};

// The record whose id is `id` now has its up group as upOn says and its down group as downOn
// says; id -1 means every overlay: it clears its toggles and takes these flags.
struct ColorLightSave {
    bool upOn{false};
    bool downOn{false};
    qint64 id{-1};
};

// No value equality: every published state reaches the overlays, even a repeat.
using ColorLightState = std::variant<ColorLightInitial, ColorLightSave>;

// Carries the highlights of the house and section overlays.
class ColorLightCubit : public Cubit<ColorLightState, StateEquality::ByIdentity> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through Blocs")
public:
    static constexpr qint64 kEveryOverlay{-1};

    explicit ColorLightCubit(QObject* parent = nullptr);

    // Publishes ColorLightInitial, logs the three values, then publishes ColorLightSave.
    Q_INVOKABLE void changeColorLight(bool upOn, bool downOn, qint64 id);
};

} // namespace marlowen
