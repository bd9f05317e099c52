# House and section overlays: light state, tap and long-press behaviour.
target_sources(app PRIVATE
  widgets/light_overlay/light_overlay.cpp widgets/light_overlay/light_overlay.h
  widgets/light_overlay/light_record.cpp widgets/light_overlay/light_record.h
  widgets/light_overlay/overlay_hit_mask.cpp widgets/light_overlay/overlay_hit_mask.h)
qt_target_qml_sources(app QML_FILES widgets/light_overlay/LightOverlayItem.qml)
