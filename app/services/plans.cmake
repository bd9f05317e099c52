# Floor plans: fetching and restyling the SVG drawings (pugixml document model), and drawing them
# with librsvg into cairo images, in marlowen-plan-renderer processes under hard limits.
target_sources(app PRIVATE
  services/converter_svg_to_png.cpp services/converter_svg_to_png.h
  services/plan_bounds.cpp services/plan_bounds.h
  services/plan_drawing.cpp services/plan_drawing.h
  services/plan_renderers.cpp services/plan_renderers.h
  services/xml_entities.cpp services/xml_entities.h)
# Their helpers have plain names in anonymous namespaces: compiled on their own, not in a batch.
set_source_files_properties(services/plan_bounds.cpp services/plan_renderers.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
find_package(PkgConfig REQUIRED)
# GLOBAL: the renderer's library is linked by tests, benchmarks and fuzz targets elsewhere too.
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET GLOBAL librsvg-2.0>=2.52 cairo)

# What librsvg is called through, without Qt: the renderer program's job handler and the
# messages between it and the kiosk.
add_library(marlowen_plan_render STATIC services/plan_render.cpp services/plan_render.h)
target_include_directories(marlowen_plan_render PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(marlowen_plan_render PRIVATE PkgConfig::RSVG)
set_target_properties(marlowen_plan_render PROPERTIES POSITION_INDEPENDENT_CODE ON)
marlowen_warnings(marlowen_plan_render)

target_link_libraries(app PUBLIC pugixml::pugixml PRIVATE marlowen_plan_render)

# The plan renderer program, beside the host in the program folder (installed with it).
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_library(marlowen_plan_renderer_main STATIC
    plan_renderer/plan_renderer_main.cpp plan_renderer/plan_renderer_main.h
    plan_renderer/sandbox.cpp plan_renderer/sandbox.h)
  target_link_libraries(marlowen_plan_renderer_main PUBLIC marlowen_plan_render)
  marlowen_warnings(marlowen_plan_renderer_main)
  add_executable(marlowen-plan-renderer plan_renderer/main.cpp)
  target_link_libraries(marlowen-plan-renderer PRIVATE marlowen_plan_renderer_main)
  set_target_properties(marlowen-plan-renderer PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${MARLOWEN_PROGRAM_DIR}")
  marlowen_warnings(marlowen-plan-renderer)
  # The kiosk starts it: built whenever the application library is.
  add_dependencies(app marlowen-plan-renderer)
endif()
