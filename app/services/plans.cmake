# Floor plans: fetching and restyling the SVG drawings (pugixml document model).
target_sources(app PRIVATE services/converter_svg_to_png.cpp services/converter_svg_to_png.h)
target_link_libraries(app PUBLIC pugixml::pugixml)
