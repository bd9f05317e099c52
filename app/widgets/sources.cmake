# Shared controls: one include per widget folder.
file(GLOB widget_fragments CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/widgets/*/sources.cmake)
foreach(fragment IN LISTS widget_fragments)
  include(${fragment})
endforeach()
