# The promotional video: the screen, its state and the video-output plug-in's QML types.
target_sources(app PRIVATE
  pages/video_player_page/asset_media.cpp pages/video_player_page/asset_media.h
  pages/video_player_page/video_player_state.cpp pages/video_player_page/video_player_state.h
  pages/video_player_page/video_output_types.h)
qt_target_qml_sources(app
  QML_FILES pages/video_player_page/VideoPlayerScreen.qml
  RESOURCES
    pages/video_player_page/icons/play.svg
    pages/video_player_page/icons/pause.svg
    pages/video_player_page/icons/close.svg)
# The item and player come from the plug-in; the module declares them as foreign types, whose
# generated registration includes the plug-in's headers by file name.
target_link_libraries(app PUBLIC marlowen_video_output marlowen_screen_info marlowen_volume_control)
target_include_directories(app PRIVATE ${CMAKE_SOURCE_DIR}/plugins/video_output)
