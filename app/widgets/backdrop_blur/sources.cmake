# A blurred backdrop for panels and pills over a picture. Shaders are baked at build time:
# none is compiled while the kiosk runs.
qt_target_qml_sources(app QML_FILES widgets/backdrop_blur/BackdropBlur.qml)
qt6_add_shaders(app "backdrop_blur_shaders"
  PREFIX "/qt/qml/Marlowen"
  FILES
    widgets/backdrop_blur/shaders/gaussian_blur.frag
    widgets/backdrop_blur/shaders/rounded_backdrop.frag)
