# One folder per screen, each with its own sources.cmake.
file(GLOB page_fragments CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/pages/*/sources.cmake)
foreach(fragment IN LISTS page_fragments)
  include(${fragment})
endforeach()
