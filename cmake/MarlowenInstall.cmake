# `cmake --install <build> --prefix <dir>` makes <dir> the program folder, laid out as the
# build tree is:
#
#   marlowen                   the host                          component kiosk
#   marlowen-plan-renderer     draws floor plans for the kiosk   component kiosk
#   lib/                       the plug-in libraries             component kiosk
#   data/app.so                the application library           component kiosk
#   data/ui_assets/assets/...  pictures and the video            component kiosk
#   data/ui_assets/.env        the site's settings (a template)  component settings
#   bin/                       operator tools: marlowen-check,   component operator-tools
#                              marlowen-restyle
#   bin/                       demo back-end, simulator          component tools
#
# Windows has no rpath: there the plug-in DLLs, the tools and the third-party DLLs sit beside
# marlowen.exe, and windeployqt adds Qt. Tests and benchmarks are never installed.
#
# The QML of the application is compiled into data/app.so (qrc:/qt/qml), so no QML module
# folder is installed; Qt's own QML modules and plug-ins come from the system's Qt on Linux.

if(WIN32)
  set(marlowen_plugin_destination .)
  set(marlowen_tool_destination .)
else()
  set(marlowen_plugin_destination lib)
  set(marlowen_tool_destination bin)
endif()

# Installed binaries find each other relative to themselves ($ORIGIN), so the folder can move.
# The same list serves every target: marlowen looks in lib/, data/app.so and lib/* in ../lib.
set(marlowen_plugin_targets
  marlowen_plugin_api
  marlowen_serial_port marlowen_video_libraries marlowen_video_output
  marlowen_screen_info marlowen_volume_control marlowen_window_manager)

install(TARGETS marlowen
  RUNTIME DESTINATION . COMPONENT kiosk)
# The plan renderer, which the kiosk starts from its program folder (Linux).
if(TARGET marlowen-plan-renderer)
  install(TARGETS marlowen-plan-renderer
    RUNTIME DESTINATION . COMPONENT kiosk)
endif()
install(TARGETS ${marlowen_plugin_targets}
  LIBRARY DESTINATION ${marlowen_plugin_destination} COMPONENT kiosk
  RUNTIME DESTINATION ${marlowen_plugin_destination} COMPONENT kiosk
  ARCHIVE DESTINATION lib COMPONENT development EXCLUDE_FROM_ALL)
install(TARGETS app
  LIBRARY DESTINATION data COMPONENT kiosk
  RUNTIME DESTINATION data COMPONENT kiosk
  ARCHIVE DESTINATION lib COMPONENT development EXCLUDE_FROM_ALL)

# The assets are drawn at build time (tools/demo_assets), so they are taken from the build tree.
install(DIRECTORY "${MARLOWEN_ASSET_DIR}/assets"
  DESTINATION data/ui_assets
  COMPONENT kiosk)

# The build tree's .env points at a serial link inside the build folder; an install gets the
# settings template instead, which a site edits (and the Debian package keeps in /etc).
install(FILES "${PROJECT_SOURCE_DIR}/packaging/marlowen.env"
  DESTINATION data/ui_assets
  RENAME .env
  COMPONENT settings)

if(WIN32)
  if(MARLOWEN_RUNTIME_DLLS)
    install(FILES ${MARLOWEN_RUNTIME_DLLS} DESTINATION . COMPONENT kiosk)
  endif()
  # windeployqt copies the Qt libraries, platform plug-ins and the QML modules the screens
  # import (it reads the QML under app/) beside the program. The SVG icons load through Qt's
  # image plug-in at run time and no library links the SVG module, so it is named (--svg).
  find_program(MARLOWEN_WINDEPLOYQT windeployqt
    HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" "$ENV{QTDIR}/bin")
  if(MARLOWEN_WINDEPLOYQT)
    install(CODE "
      execute_process(
        COMMAND \"${MARLOWEN_WINDEPLOYQT}\" --no-translations --svg --qmldir \"${PROJECT_SOURCE_DIR}/app\"
          --dir \"\${CMAKE_INSTALL_PREFIX}\"
          \"\${CMAKE_INSTALL_PREFIX}/marlowen.exe\" \"\${CMAKE_INSTALL_PREFIX}/data/app.dll\"
        COMMAND_ERROR_IS_FATAL ANY)
      " COMPONENT kiosk)
  else()
    message(WARNING "windeployqt not found in Qt's bin folder: deploy Qt by hand (docs/WINDOWS.md)")
  endif()
endif()

# Tools: every program under tools/ except the build-time asset generator, whose output is
# already in data/. Collected from the folders, so a new tool is installed without a line here.
function(marlowen_collect_tools directory out)
  set(found "")
  get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" AND NOT target STREQUAL "marlowen-demo-assets")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    marlowen_collect_tools("${subdirectory}" nested)
    list(APPEND found ${nested})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

marlowen_collect_tools("${PROJECT_SOURCE_DIR}/tools" marlowen_tool_targets)
foreach(tool IN LISTS marlowen_tool_targets)
  # Operator tools link data/app.so.
  set_property(TARGET ${tool} APPEND PROPERTY INSTALL_RPATH "$ORIGIN/../data")
endforeach()
# The operator tools are a component of their own: they go to the kiosk PC (the Debian
# package marlowen-tools, the Windows program folder); the demo back-end and the simulator
# stay development tools.
set(marlowen_operator_tools marlowen-check marlowen-restyle)
set(marlowen_development_tools ${marlowen_tool_targets})
list(REMOVE_ITEM marlowen_development_tools ${marlowen_operator_tools})
install(TARGETS ${marlowen_operator_tools}
  RUNTIME DESTINATION ${marlowen_tool_destination} COMPONENT operator-tools)
if(marlowen_development_tools)
  install(TARGETS ${marlowen_development_tools}
    RUNTIME DESTINATION ${marlowen_tool_destination} COMPONENT tools)
endif()
# The simulator's pseudo-terminal needs this preload to take a serial port's modem-line
# requests (see README); it is built with the tests.
if(TARGET marlowen_pty_modem_shim)
  install(TARGETS marlowen_pty_modem_shim
    LIBRARY DESTINATION lib COMPONENT tools)
endif()
