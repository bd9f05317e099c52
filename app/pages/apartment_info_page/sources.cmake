# The apartment details screen. FlatSetView (models/) is the apartment as route arguments carry it.
target_sources(app PRIVATE
  models/flat_set_view.h
  pages/apartment_info_page/apartment_info_content.cpp pages/apartment_info_page/apartment_info_content.h
  pages/apartment_info_page/apartment_info_texts.cpp pages/apartment_info_page/apartment_info_texts.h)
qt_target_qml_sources(app QML_FILES
  pages/apartment_info_page/ApartmentInfoScreen.qml
  pages/apartment_info_page/ApartmentFeaturesCard.qml)
