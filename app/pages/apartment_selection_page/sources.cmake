target_sources(app PRIVATE
  pages/apartment_selection_page/bloc/apartment_info_bloc.cpp pages/apartment_selection_page/bloc/apartment_info_bloc.h
  pages/apartment_selection_page/bloc/filter_data_bloc.cpp pages/apartment_selection_page/bloc/filter_data_bloc.h
  pages/apartment_selection_page/apartment_list_model.cpp pages/apartment_selection_page/apartment_list_model.h
  pages/apartment_selection_page/apartment_texts.cpp pages/apartment_selection_page/apartment_texts.h
  pages/apartment_selection_page/filter_control_states.cpp pages/apartment_selection_page/filter_control_states.h)
qt_target_qml_sources(app QML_FILES
  pages/apartment_selection_page/ApartmentSelectionScreen.qml
  pages/apartment_selection_page/ApartmentItem.qml
  pages/apartment_selection_page/TextItemWidget.qml
  pages/apartment_selection_page/SelectionProgress.qml
  pages/apartment_selection_page/FilterMenuDialog.qml
  pages/apartment_selection_page/FilterSortListWidget.qml
  pages/apartment_selection_page/ChipRow.qml
  pages/apartment_selection_page/FilterBuildingWidget.qml
  pages/apartment_selection_page/FilterRoomWidget.qml
  pages/apartment_selection_page/RangeRow.qml
  pages/apartment_selection_page/FilterPriceWidget.qml
  pages/apartment_selection_page/FilterFloorWidget.qml)
