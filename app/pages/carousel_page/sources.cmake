# The picture galleries of the about screen.
target_sources(app PRIVATE
  pages/carousel_page/list_image_carousel.cpp pages/carousel_page/list_image_carousel.h
  pages/carousel_page/carousel_controller.cpp pages/carousel_page/carousel_controller.h
  pages/carousel_page/carousel_state.cpp pages/carousel_page/carousel_state.h)
qt_target_qml_sources(app
  QML_FILES
    pages/carousel_page/CarouselScreen.qml
    pages/carousel_page/CarouselImage.qml
    pages/carousel_page/CarouselButton.qml
  RESOURCES
    pages/carousel_page/icons/arrow_back.svg
    pages/carousel_page/icons/arrow_forward.svg
    pages/carousel_page/icons/close.svg)
