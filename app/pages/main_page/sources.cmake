qt_target_qml_sources(app QML_FILES pages/main_page/MainScreen.qml)
target_sources(app PRIVATE
  pages/main_page/bloc/color_light_cubit.cpp pages/main_page/bloc/color_light_cubit.h
  pages/main_page/bloc/show_menu_cubit.cpp pages/main_page/bloc/show_menu_cubit.h)
target_sources(app PRIVATE
  pages/main_page/bloc/load_house_bloc.cpp pages/main_page/bloc/load_house_bloc.h
  pages/main_page/bloc/show_info_card_bloc.h
  pages/main_page/house_card.cpp pages/main_page/house_card.h
  pages/main_page/house_record.cpp pages/main_page/house_record.h)
qt_target_qml_sources(app QML_FILES
  pages/main_page/ItemInfo.qml
  pages/main_page/ShowInfoCard.qml
  pages/main_page/ApartmentPriceItem.qml
  pages/main_page/MetroLines.qml
  pages/main_page/ChipGrid.qml)
