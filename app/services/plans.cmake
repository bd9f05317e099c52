# Floor plans: fetching and restyling the SVG drawings (pugixml document model), drawing them
# with librsvg into cairo images.
target_sources(app PRIVATE
  services/converter_svg_to_png.cpp services/converter_svg_to_png.h
  services/plan_drawing.cpp services/plan_drawing.h
  services/xml_entities.cpp services/xml_entities.h)
find_package(PkgConfig REQUIRED)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0>=2.52 cairo)
target_link_libraries(app PUBLIC pugixml::pugixml PRIVATE PkgConfig::RSVG)
