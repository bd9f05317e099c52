# libserialport and libmpv: pkg-config on Linux (Debian's -dev packages), plain file lookup
# where there is no pkg-config (Windows, with prebuilt SDKs).
#
# Either way the result is the same two imported targets, PkgConfig::SERIALPORT and
# PkgConfig::MPV, plus MPV_INCLUDE_DIRS, so the plug-ins' CMakeLists do not care which path
# found them. libmpv is only ever needed for its headers at build time: the video-libraries
# plug-in loads it at run time.
#
# Without pkg-config, give the SDK folders as cache variables or environment variables:
#   SERIALPORT_DIR  include/libserialport.h, lib/libserialport.lib (or .dll.a), bin/libserialport.dll
#   MPV_DIR         include/mpv/client.h, libmpv-2.dll (at the top or in bin/)
# MARLOWEN_RUNTIME_DLLS lists the DLLs found, to be put beside the program.

# host/ and tools/ still call pkg_check_modules for optional pieces, so the module is always loaded.
find_package(PkgConfig QUIET)

if(PKG_CONFIG_FOUND AND NOT WIN32)
  pkg_check_modules(SERIALPORT REQUIRED IMPORTED_TARGET libserialport)
  pkg_check_modules(MPV REQUIRED IMPORTED_TARGET mpv)
  return()
endif()

set(SERIALPORT_DIR "$ENV{SERIALPORT_DIR}" CACHE PATH "libserialport SDK folder (include/, lib/, bin/)")
set(MPV_DIR "$ENV{MPV_DIR}" CACHE PATH "libmpv SDK folder (include/mpv/, libmpv-2.dll)")
set(MARLOWEN_RUNTIME_DLLS "")

find_path(SERIALPORT_INCLUDE_DIR libserialport.h
  HINTS "${SERIALPORT_DIR}" PATH_SUFFIXES include)
# The upstream Visual Studio solution builds libserialport.lib; MSYS2 ships libserialport.dll.a.
find_library(SERIALPORT_LIBRARY NAMES libserialport serialport
  HINTS "${SERIALPORT_DIR}" PATH_SUFFIXES lib x64/Release)
find_file(SERIALPORT_DLL NAMES libserialport.dll libserialport-0.dll
  HINTS "${SERIALPORT_DIR}" PATH_SUFFIXES bin x64/Release "")
if(NOT SERIALPORT_INCLUDE_DIR OR NOT SERIALPORT_LIBRARY)
  message(FATAL_ERROR "libserialport not found: set SERIALPORT_DIR to a folder with include/libserialport.h "
    "and lib/libserialport.lib (see docs/WINDOWS.md)")
endif()
add_library(PkgConfig::SERIALPORT UNKNOWN IMPORTED)
set_target_properties(PkgConfig::SERIALPORT PROPERTIES
  IMPORTED_LOCATION "${SERIALPORT_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${SERIALPORT_INCLUDE_DIR}")
if(WIN32)
  # libserialport enumerates ports through SetupAPI and the registry.
  set_property(TARGET PkgConfig::SERIALPORT APPEND PROPERTY INTERFACE_LINK_LIBRARIES setupapi advapi32 cfgmgr32)
endif()
if(SERIALPORT_DLL)
  list(APPEND MARLOWEN_RUNTIME_DLLS "${SERIALPORT_DLL}")
endif()

find_path(MPV_INCLUDE_DIR mpv/client.h HINTS "${MPV_DIR}" PATH_SUFFIXES include)
find_file(MPV_DLL NAMES libmpv-2.dll mpv-2.dll HINTS "${MPV_DIR}" PATH_SUFFIXES "" bin)
if(NOT MPV_INCLUDE_DIR)
  message(FATAL_ERROR "libmpv headers not found: set MPV_DIR to a folder with include/mpv/client.h "
    "(see docs/WINDOWS.md)")
endif()
set(MPV_INCLUDE_DIRS "${MPV_INCLUDE_DIR}")
add_library(PkgConfig::MPV INTERFACE IMPORTED)
set_target_properties(PkgConfig::MPV PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${MPV_INCLUDE_DIR}")
if(MPV_DLL)
  list(APPEND MARLOWEN_RUNTIME_DLLS "${MPV_DLL}")
elseif(WIN32)
  message(WARNING "libmpv-2.dll not found under MPV_DIR: the video screen needs it beside marlowen.exe")
endif()
