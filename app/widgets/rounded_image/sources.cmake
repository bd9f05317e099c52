# A picture cut to the rounded rectangle of the panel it lies in. The shader is baked at
# build time.
qt_target_qml_sources(app QML_FILES widgets/rounded_image/RoundedImage.qml)
qt6_add_shaders(app "rounded_image_shaders"
  PREFIX "/qt/qml/Marlowen"
  FILES widgets/rounded_image/shaders/rounded_clip.frag)
