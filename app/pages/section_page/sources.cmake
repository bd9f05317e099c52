target_sources(app PRIVATE
  pages/section_page/bloc/load_section_bloc.cpp pages/section_page/bloc/load_section_bloc.h
  pages/section_page/bloc/show_section_info_card_bloc.h
  pages/section_page/section_card.cpp pages/section_page/section_card.h
  pages/section_page/section_record.cpp pages/section_page/section_record.h)
qt_target_qml_sources(app QML_FILES
  pages/section_page/SectionScreen.qml
  pages/section_page/ItemSectionInfo.qml)
