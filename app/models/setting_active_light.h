#pragma once

#include "themes/colors_app.h"

#include <QColor>

#include <memory>

namespace marlowen {

// The light state of one house or section overlay. Each decoded record gets its own instance,
// held through a shared pointer so that copies of the record (into list models, route
// arguments) see the same flags. Only the two flags change; the colours are fixed.
struct SettingActiveLight {
    static constexpr QRgb kUpColor{0xFF69F0AE};
    static constexpr QRgb kDownColor{0xFF8BC34A};
    static constexpr QRgb kIdleColor{ColorsApp::accentColor};

    // The up light group is on (a tap on the overlay).
    bool upOn{false};
    // The down light group is on (a long press).
    bool downOn{false};
    QColor upColor{QColor::fromRgba(kUpColor)};
    QColor downColor{QColor::fromRgba(kDownColor)};
    QColor idleColor{QColor::fromRgba(kIdleColor)};

    [[nodiscard]] static std::shared_ptr<SettingActiveLight> fresh() { return std::make_shared<SettingActiveLight>(); }
};

} // namespace marlowen
