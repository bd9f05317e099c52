/*
 * Holds a record's up and down light state and derives its tint from it.
 */
#include "widgets/light_overlay/light_record.h"

namespace marlowen {

// A null light is replaced by a fresh one, since the other methods dereference light_ unchecked.
LightRecord::LightRecord(qint64 id, QString title, QString overlayAsset, Placement placement, std::shared_ptr<SettingActiveLight> light,
                         QObject* parent)
    : QObject{parent},
      id_{id},
      title_{std::move(title)},
      overlayAsset_{std::move(overlayAsset)},
      placement_{placement},
      light_{light ? std::move(light) : SettingActiveLight::fresh()}
{
}

QColor LightRecord::tint() const
{
    if (light_->upOn) {
        return light_->upColor;
    }
    if (light_->downOn) {
        return light_->downColor;
    }
    return light_->idleColor;
}

void LightRecord::setLight(bool upOn, bool downOn)
{
    if (light_->upOn == upOn && light_->downOn == downOn) {
        return;
    }
    // Both flags are stored before the signal, so a slot reading tint() sees the new pair.
    light_->upOn = upOn;
    light_->downOn = downOn;
    Q_EMIT lightChanged();
}

} // namespace marlowen
