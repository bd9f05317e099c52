# `cpack -G DEB` in the build folder: one Debian package with the kiosk.
#
#   /usr/lib/marlowen/                  the program folder (component kiosk), unchanged
#   /usr/lib/marlowen/data/ui_assets/.env -> /etc/marlowen/marlowen.env
#   /etc/marlowen/marlowen.env          the site's settings, a conffile: upgrades keep them
#   /usr/bin/marlowen -> ../lib/marlowen/marlowen
#   /usr/share/applications/marlowen.desktop, the icon
#   /usr/lib/systemd/user/marlowen.service
#
# The program folder stays whole because the host finds data/ beside its real path (symlinks
# resolved), and the binaries find lib/ through $ORIGIN. /usr/lib/<package> is where Debian keeps
# a package's private files; /opt would put it outside the distribution's paths, its settings
# outside /etc and its program off PATH.
#
# A second package, marlowen-tools, holds the operator tools (component operator-tools) in
# /usr/lib/marlowen/bin with links in /usr/bin; they use the kiosk's data/app.so and settings.
# The development tools (component tools) and the plain-install settings file (component
# settings) are in neither package.
#
# Each package has its own /usr/share/doc/<package>/copyright and changelog.Debian.gz, as
# Debian policy wants (lintian checks both packages in tests/deploy/check_package.sh).

if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return() # Windows: the program folder from `cmake --install` is what gets deployed
endif()

set(MARLOWEN_PACKAGE_PREFIX /usr/lib/marlowen)
set(MARLOWEN_PACKAGE_SETTINGS /etc/marlowen/marlowen.env)

# The package's settings are the template with the metrics file switched on in the node
# exporter's folder: the kiosk writes it only when that folder exists (the exporter is
# installed), so a kiosk without it only logs one line.
set(metrics_line "METRICS_FILE=/var/lib/prometheus/node-exporter/marlowen.prom")
file(READ "${PROJECT_SOURCE_DIR}/packaging/marlowen.env" package_settings)
string(FIND "${package_settings}" "\n#${metrics_line}\n" metrics_at)
if(metrics_at EQUAL -1)
  message(FATAL_ERROR "packaging/marlowen.env has no line \"#${metrics_line}\" to switch on")
endif()
string(REPLACE "\n#${metrics_line}\n" "\n${metrics_line}\n" package_settings "${package_settings}")
file(CONFIGURE OUTPUT "${CMAKE_BINARY_DIR}/packaging/marlowen.env" CONTENT "${package_settings}" @ONLY)

# Files only the package has: absolute paths, so they never take part in a plain
# `cmake --install --prefix <dir>` (EXCLUDE_FROM_ALL).
install(FILES "${CMAKE_BINARY_DIR}/packaging/marlowen.env"
  DESTINATION /etc/marlowen COMPONENT system EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/marlowen.desktop"
  DESTINATION /usr/share/applications COMPONENT system EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/marlowen.svg"
  DESTINATION /usr/share/icons/hicolor/scalable/apps COMPONENT system EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/marlowen.service"
  DESTINATION /usr/lib/systemd/user COMPONENT system EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_SOURCE_DIR}/docs/DEPLOYMENT.md" "${PROJECT_SOURCE_DIR}/docs/CONTENT.md"
  DESTINATION /usr/share/doc/marlowen COMPONENT system EXCLUDE_FROM_ALL)
install(CODE "
  set(root \"\$ENV{DESTDIR}\")
  file(MAKE_DIRECTORY \"\${root}/usr/bin\" \"\${root}${MARLOWEN_PACKAGE_PREFIX}/data/ui_assets\")
  file(CREATE_LINK ../lib/marlowen/marlowen \"\${root}/usr/bin/marlowen\" SYMBOLIC)
  file(CREATE_LINK ${MARLOWEN_PACKAGE_SETTINGS} \"\${root}${MARLOWEN_PACKAGE_PREFIX}/data/ui_assets/.env\" SYMBOLIC)
  " COMPONENT system EXCLUDE_FROM_ALL)
install(CODE "
  set(root \"\$ENV{DESTDIR}\")
  file(MAKE_DIRECTORY \"\${root}/usr/bin\")
  foreach(tool marlowen-check marlowen-restyle)
    file(CREATE_LINK ../lib/marlowen/bin/\${tool} \"\${root}/usr/bin/\${tool}\" SYMBOLIC)
  endforeach()
  " COMPONENT operator-links EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME marlowen)
set(CPACK_PACKAGE_VENDOR "com.marlowen")
set(CPACK_PACKAGE_CONTACT "Marlowen kiosk maintainers <kiosk@marlowen.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Touch kiosk of a residential quarter's sales office")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Shows the quarter's master plan, houses, sections and apartments from the sales back-end, "
  "lights the physical model through a serial light controller, and presents galleries and a video.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

# Absolute destinations (/etc, /usr/share, /usr/lib/systemd) need the install to go through DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "${MARLOWEN_PACKAGE_PREFIX}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${MARLOWEN_PACKAGE_PREFIX}")
# Two packages, one per group of components (a monolithic package would take every component
# that a plain install takes, development tools included, and none excluded from it).
set(CPACK_COMPONENTS_ALL kiosk system operator-tools operator-links)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENT_KIOSK_GROUP main)
set(CPACK_COMPONENT_SYSTEM_GROUP main)
set(CPACK_COMPONENT_OPERATOR-TOOLS_GROUP operator)
set(CPACK_COMPONENT_OPERATOR-LINKS_GROUP operator)
set(CPACK_DEBIAN_MAIN_PACKAGE_NAME marlowen)
set(CPACK_DEBIAN_OPERATOR_PACKAGE_NAME marlowen-tools)
set(CPACK_DEBIAN_OPERATOR_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_MAIN_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# CPack puts the one summary line of CPACK_PACKAGE_DESCRIPTION_SUMMARY above each package's
# description, so this one starts by saying which part of the kiosk it is.
string(CONCAT CPACK_DEBIAN_OPERATOR_DESCRIPTION
  "The kiosk's operator tools. marlowen-check checks the sales back-end, saved back-end answers "
  "and the office's asset folder with the kiosk's own code; marlowen-restyle restyles and draws "
  "one floor plan as the kiosk does.")

set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://marlowen.invalid")

# Copyright and Debian changelog of both packages. The changelog is gzipped at build time with
# -9n (no name or time stamp in it), which is what lintian wants; its date is the build's
# (SOURCE_DATE_EPOCH when set, so a rebuild makes the same file).
string(TIMESTAMP MARLOWEN_DEB_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(MARLOWEN_DEB_VERSION "${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
foreach(package_and_component marlowen:system marlowen-tools:operator-links)
  string(REPLACE ":" ";" package_and_component "${package_and_component}")
  list(GET package_and_component 0 MARLOWEN_DEB_PACKAGE)
  list(GET package_and_component 1 component)
  set(changelog "${CMAKE_BINARY_DIR}/packaging/${MARLOWEN_DEB_PACKAGE}/changelog.Debian")
  configure_file("${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in" "${changelog}" @ONLY)
  execute_process(COMMAND gzip -9nf "${changelog}" COMMAND_ERROR_IS_FATAL ANY)
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/debian/copyright" "${changelog}.gz"
    DESTINATION /usr/share/doc/${MARLOWEN_DEB_PACKAGE} COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

# What the kiosk loads at run time without linking it, one package a line: a helper program's
# or a QML module's package is a line here. tests/deploy/check_package.sh tours the installed
# kiosk's screens and fails on any package it loads from outside Depends and what Depends
# pulls in.
list(APPEND MARLOWEN_RUNTIME_DEPENDS
  libmpv2 # dlopen'ed by the video-libraries plug-in
  libqt6svg6 # Qt's SVG image plug-in: every icon is an SVG; nothing links the SVG module
  qml6-module-qtquick
  qml6-module-qtquick-controls
  qml6-module-qtquick-templates
  qml6-module-qtquick-layouts
  qml6-module-qtquick-shapes
  qml6-module-qtquick-window
  qml6-module-qtqml
  qml6-module-qtqml-models
  qml6-module-qtqml-workerscript
  # The on-screen keyboard; Debian's keyboard module imports the folder-list module without
  # depending on it.
  qml6-module-qtquick-virtualkeyboard
  qt6-virtualkeyboard-plugin
  qml6-module-qt-labs-folderlistmodel)
# Libraries the binaries link come from dpkg-shlibdeps (package dpkg-dev); Debian 12's
# libqt6gui6 carries the X11 platform plug-in.
find_program(MARLOWEN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(MARLOWEN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # data/app.so is the kiosk package's own library, which the operator tools link.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_LIBRARY_OUTPUT_DIRECTORY};${MARLOWEN_PROGRAM_DIR}/data")
  set(marlowen_linked_depends "")
else()
  message(STATUS "dpkg-shlibdeps not found (package dpkg-dev): the Debian package lists its libraries by hand")
  set(marlowen_linked_depends
    libqt6core6 libqt6gui6 libqt6network6 libqt6qml6 libqt6quick6 libqt6quickcontrols2-6
    libqt6concurrent6 libqt6opengl6 libqt6dbus6 libqcoro6core0 libqcoro6network0
    libserialport0 libpugixml1v5 libsimdjson14 libxcb1 libxcb-screensaver0 libxcb-dpms0 libsystemd0
    libstdc++6 libc6)
endif()
set(marlowen_depends ${marlowen_linked_depends} ${MARLOWEN_RUNTIME_DEPENDS})
list(REMOVE_DUPLICATES marlowen_depends)
list(JOIN marlowen_depends ", " CPACK_DEBIAN_MAIN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, libgl1-mesa-dri")
# The tools use the kiosk's application library and settings: exactly this version of it.
set(CPACK_DEBIAN_OPERATOR_PACKAGE_DEPENDS "marlowen (= ${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")
# The settings file is the site's: dpkg keeps local changes on upgrade and asks before replacing.
# It is the kiosk package's alone; marlowen-tools does not ship it, so it must not list it.
set(CPACK_DEBIAN_MAIN_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/packaging/debian/conffiles")
# Control files with the modes Debian policy gives them (conffiles 0644), whatever the checkout's.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
