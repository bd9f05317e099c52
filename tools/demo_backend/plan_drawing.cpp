#include "demo_backend/plan_drawing.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string_view>

namespace marlowen::demo {

namespace {

// Drawing units per metre.
constexpr double kScale{40.0};
constexpr double kWall{0.3 * kScale};

std::string n(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

std::string area(double squareMetres)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f м²", squareMetres);
    return buffer;
}

// The opening of an Illustrator export. Odd layouts keep the XML declaration and generator
// comment, even ones start with the root element (as re-saved files do).
void header(std::ostringstream& svg, bool declaration, const std::string& id, double width, double height)
{
    if (declaration) {
        svg << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<!-- Generator: Adobe Illustrator 24.1.0, SVG Export Plug-In . SVG Version: 6.00 Build 0)  -->\n";
    }
    svg << "<svg version=\"1.1\" id=\"" << id
        << "\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" x=\"0px\" y=\"0px\" viewBox=\"0 0 "
        << n(width) << ' ' << n(height) << "\" style=\"enable-background:new 0 0 " << n(width) << ' ' << n(height)
        << ";\" xml:space=\"preserve\">";
    // Hatch for the walls (two strokes, kept by the restyling), an empty swatch and a
    // one-child pattern (both dropped by it).
    svg << "<defs><pattern id=\"hatch\" patternUnits=\"userSpaceOnUse\" width=\"8\" height=\"8\">\n"
           "\t<path d=\"M0,8 L8,0\" stroke=\"#8C8C8C\" stroke-width=\"1.2\"/>\n"
           "\t<path d=\"M-2,2 L2,-2 M6,10 L10,6\" stroke=\"#8C8C8C\" stroke-width=\"1.2\"/>\n"
           "</pattern><pattern id=\"SVGID_1_\" width=\"4\" height=\"4\"/><pattern id=\"dots\" width=\"6\" height=\"6\" "
           "patternUnits=\"userSpaceOnUse\"><circle cx=\"3\" cy=\"3\" r=\"1\" fill=\"#B5B5B5\"/></pattern></defs>\n";
    svg << "<style type=\"text/css\">\n"
           "\t.st0{fill:#FFFFFF;}\n"
           "\t.st1{fill:#3C3C3B;stroke:#1D1D1B;stroke-width:1;}\n"
           "\t.st2{fill:none;stroke:#1D1D1B;stroke-width:1.5;}\n"
           "\t.st3{fill:#EEF3F7;}\n"
           "\t.st4{font-family:'DejaVu Sans', sans-serif;}\n"
           "\t.st5{font-size:18px;}\n"
           "\t.st6{fill:#6F6F6E;}\n"
           "\t.st7{fill:url(#hatch);stroke:#00B351;stroke-width:2;stroke-dasharray:8,6;}\n"
           "\t.st8{fill:#D9E6EF;stroke:#1D1D1B;stroke-width:1;}\n"
           "\t.st9{font-size:14px;}\n"
           "\t.st10{font-family:'DejaVu Sans', sans-serif;font-size:18px;}\n"
           "</style>\n";
}

// Roughly how wide a label is in DejaVu Sans at `size` px (its Cyrillic glyphs average about
// 0.7 em; a Cyrillic letter is two bytes of UTF-8).
double labelWidth(std::string_view text, double size)
{
    std::size_t glyphs{0};
    for (const char c : text) {
        glyphs += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
    }
    return static_cast<double>(glyphs) * size * 0.7;
}

struct Room {
    const char* name;
    double x;
    double y;
    double w;
    double h;
};

} // namespace

std::string drawApartmentPlan(const Layout& layout)
{
    // Living rooms along the façade (top), wet rooms and the hall along the corridor (bottom).
    const int living{layout.studio ? 1 : layout.rooms + (layout.euro ? 0 : 1)};
    const double width{std::max(5.4, std::sqrt(layout.area * 1.5))};
    const double depth{layout.area / width};
    const double backDepth{std::min(2.6, depth * 0.35)};
    const double balconyDepth{layout.balcony ? 1.4 : 0.0};
    const double margin{30.0};
    const double w{width * kScale};
    const double d{depth * kScale};
    const double top{margin + balconyDepth * kScale};
    const double canvasW{w + 2 * margin};
    const double canvasH{top + d + margin + 24.0};

    std::vector<Room> rooms;
    const double frontDepth{(depth - backDepth) * kScale};
    const double roomW{w / living};
    for (int i{0}; i < living; ++i) {
        const char* name{"Спальня"};
        if (layout.studio) {
            name = "Студия";
        } else if (i == 0) {
            name = layout.euro ? "Кухня-гостиная" : "Кухня";
        } else if (i == 1 && layout.rooms >= 2 && !layout.euro) {
            name = "Гостиная";
        }
        rooms.push_back({name, margin + roomW * i, top, roomW, frontDepth});
    }
    const double backTop{top + frontDepth};
    const double backH{backDepth * kScale};
    rooms.push_back({"Прихожая", margin, backTop, w * 0.55, backH});
    rooms.push_back({"С/у", margin + w * 0.55, backTop, w * 0.25, backH});
    rooms.push_back({layout.area > 55.0 ? "Гардероб" : "Кладовая", margin + w * 0.8, backTop, w * 0.2, backH});

    std::ostringstream svg;
    const bool declaration = (layout.id % 2) == 1;
    header(svg, declaration, "plan_" + std::to_string(layout.id), canvasW, canvasH);
    // The kiosk restyles top-level shapes only in files that begin with the root element;
    // exports with a declaration keep their drawing in a layer group, as Illustrator writes it.
    if (declaration) {
        svg << "<g id=\"Layer_1\">\n";
    }
    // A top-level background shape with a class, as exports have.
    svg << "<rect class=\"st0\" width=\"" << n(canvasW) << "\" height=\"" << n(canvasH) << "\"/>\n";

    svg << "<g id=\"floor\">\n";
    for (const Room& room : rooms) {
        svg << "\t<rect x=\"" << n(room.x) << "\" y=\"" << n(room.y) << "\" class=\"" << (std::string_view{room.name} == "С/у" ? "st8" : "st3")
            << "\" width=\"" << n(room.w) << "\" height=\"" << n(room.h) << "\"/>\n";
    }
    if (layout.balcony) {
        svg << "\t<rect x=\"" << n(margin + w * 0.1) << "\" y=\"" << n(margin) << "\" class=\"st7\" width=\"" << n(w * 0.5)
            << "\" height=\"" << n(balconyDepth * kScale - 6) << "\"/>\n";
    }
    svg << "</g>\n";

    // Finishes as design tools export them: a parquet pattern clipped to the first living room
    // (a clip path over a shape used by reference), and a tiled bathroom as a gradient.
    const Room& living0{rooms.front()};
    if (layout.id % 3 == 0) {
        svg << "<defs><rect id=\"SVGID_2_\" x=\"" << n(living0.x) << "\" y=\"" << n(living0.y) << "\" width=\"" << n(living0.w)
            << "\" height=\"" << n(living0.h) << "\"/></defs>\n<clipPath id=\"SVGID_3_\"><use xlink:href=\"#SVGID_2_\" style=\"overflow:visible;\"/></clipPath>\n"
            << "<pattern id=\"parquet\" patternUnits=\"userSpaceOnUse\" width=\"24\" height=\"12\">\n"
               "\t<rect width=\"24\" height=\"12\" fill=\"#EADBC4\"/>\n"
               "\t<path d=\"M0,0.5 H24 M12,0 V6 M0,6.5 H24 M6,6 V12 M18,6 V12\" stroke=\"#CDB89A\" stroke-width=\"1\"/>\n"
               "</pattern>\n<g id=\"parquet_floor\" style=\"clip-path:url(#SVGID_3_);\">\n\t<rect x=\""
            << n(living0.x - 40) << "\" y=\"" << n(living0.y - 40) << "\" width=\"" << n(living0.w + 80) << "\" height=\"" << n(living0.h + 80)
            << "\" fill=\"url(#parquet)\"/>\n</g>\n";
    }
    if (layout.id % 3 == 1) {
        const Room& bath{rooms[rooms.size() - 2]};
        svg << "<linearGradient id=\"SVGID_4_\" gradientUnits=\"userSpaceOnUse\" x1=\"" << n(bath.x) << "\" y1=\"" << n(bath.y) << "\" x2=\""
            << n(bath.x + bath.w) << "\" y2=\"" << n(bath.y + bath.h) << "\">\n\t<stop offset=\"0\" style=\"stop-color:#E3F0F7\"/>\n"
            << "\t<stop offset=\"1\" style=\"stop-color:#A9CCE0\"/>\n</linearGradient>\n<rect x=\"" << n(bath.x) << "\" y=\"" << n(bath.y)
            << "\" width=\"" << n(bath.w) << "\" height=\"" << n(bath.h) << "\" fill=\"url(#SVGID_4_)\"/>\n";
    }

    svg << "<g id=\"walls\">\n";
    // Outer walls as one ring, inner partitions as thin bars.
    svg << "\t<path class=\"st1\" d=\"M" << n(margin) << ',' << n(top) << "h" << n(w) << "v" << n(d) << "h-" << n(w) << "z M"
        << n(margin + kWall) << ',' << n(top + kWall) << "v" << n(d - 2 * kWall) << "h" << n(w - 2 * kWall) << "v-"
        << n(d - 2 * kWall) << "z\"/>\n";
    for (int i{1}; i < living; ++i) {
        svg << "\t<rect x=\"" << n(margin + roomW * i - 4) << "\" y=\"" << n(top) << "\" class=\"st1\" width=\"8\" height=\""
            << n(frontDepth) << "\"/>\n";
    }
    svg << "\t<rect x=\"" << n(margin) << "\" y=\"" << n(backTop - 4) << "\" class=\"st1\" width=\"" << n(w) << "\" height=\"8\"/>\n";
    for (const double split : {0.55, 0.8}) {
        svg << "\t<rect x=\"" << n(margin + w * split - 3) << "\" y=\"" << n(backTop) << "\" class=\"st1\" width=\"6\" height=\""
            << n(backH) << "\"/>\n";
    }
    svg << "</g>\n";

    svg << "<g id=\"windows\">\n";
    for (int i{0}; i < living; ++i) {
        svg << "\t<rect x=\"" << n(margin + roomW * i + roomW * 0.3) << "\" y=\"" << n(top - 3) << "\" class=\"st0 st2\" width=\""
            << n(roomW * 0.4) << "\" height=\"" << n(kWall + 6) << "\"/>\n";
    }
    svg << "</g>\n";

    // Doors swing into the corridor side of each room, clear of the labels in the rooms' middles;
    // the entrance opens into the hall at its far end.
    svg << "<g id=\"doors\">\n";
    for (int i{0}; i < living; ++i) {
        const double x{margin + roomW * i + 12};
        const double y{backTop - 4};
        svg << "\t<path class=\"st2\" d=\"M" << n(x) << ',' << n(y) << " l0,-28 a28,28 0 0 1 28,28\"/>\n";
    }
    svg << "\t<path class=\"st2\" d=\"M" << n(margin + kWall + 2) << ',' << n(top + d - kWall) << " l28,0 a28,28 0 0 1 -28,28\"/>\n";
    svg << "</g>\n";

    // Each room's name and area centred in it, shrunk to fit narrow rooms.
    svg << "<g id=\"labels\">\n";
    for (const Room& room : rooms) {
        const double metres{(room.w / kScale) * (room.h / kScale)};
        const std::string figure{area(metres)};
        // Inside the walls: partitions of 6-8 above and beside, an outer wall of 12 below or above.
        const double room_inner{room.w - 30};
        const double innerTop{room.y + 8};
        const double innerH{room.h - 20};
        const double size{std::min({14.0, room_inner / std::max(labelWidth(room.name, 1), 1e-3), innerH / 2.4})};
        const double figureSize{std::min({12.0, room_inner / std::max(labelWidth(figure, 1), 1e-3), innerH / 2.8})};
        const double cx{room.x + room.w / 2};
        // The two lines as one block, centred (baselines sit 0.8 em below a line's top).
        const double cy{innerTop + (innerH - (size + 4 + figureSize)) / 2 + size * 0.8};
        svg << "\t<text transform=\"matrix(1 0 0 1 " << n(cx) << ' ' << n(cy) << ")\" class=\"st4\" font-size=\"" << n(size)
            << "\" text-anchor=\"middle\">" << room.name << "</text>\n";
        svg << "\t<text transform=\"matrix(1 0 0 1 " << n(cx) << ' ' << n(cy + size + 4) << ")\" class=\"st6 st4\" font-size=\""
            << n(figureSize) << "\" text-anchor=\"middle\">" << figure << "</text>\n";
    }
    svg << "</g>\n";
    svg << "<text transform=\"matrix(1 0 0 1 " << n(margin) << ' ' << n(canvasH - 10) << ")\" class=\"st10\">Общая площадь "
        << area(layout.area) << "</text>\n";
    if (declaration) {
        svg << "</g>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

std::string drawFloorPlan(const Section& section, const std::vector<Layout>& risers)
{
    // Risers alternate between the two sides of the corridor.
    const double margin{30.0};
    const double corridor{2.0 * kScale};
    const double depth{9.0 * kScale};
    double rowWidth[2]{0.0, 0.0};
    for (std::size_t index{0}; index < risers.size(); ++index) {
        rowWidth[index % 2] += std::max(5.4, std::sqrt(risers[index].area * 1.5)) * kScale;
    }
    const double width{std::max(rowWidth[0], rowWidth[1])};
    const double canvasW{width + 2 * margin};
    const double canvasH{2 * depth + corridor + 2 * margin};
    std::ostringstream svg;
    header(svg, false, "floor_" + std::to_string(section.id), canvasW, canvasH);
    svg << "<rect class=\"st0\" width=\"" << n(canvasW) << "\" height=\"" << n(canvasH) << "\"/>\n";
    svg << "<g id=\"flats\">\n";
    double x[2]{margin, margin};
    for (std::size_t index{0}; index < risers.size(); ++index) {
        const Layout& layout{risers[index]};
        const std::size_t side{index % 2};
        const double w{std::max(5.4, std::sqrt(layout.area * 1.5)) * kScale};
        const double y{side == 0 ? margin : margin + depth + corridor};
        svg << "\t<rect x=\"" << n(x[side]) << "\" y=\"" << n(y) << "\" class=\"st3 st2\" width=\"" << n(w) << "\" height=\"" << n(depth)
            << "\"/>\n";
        svg << "\t<text transform=\"matrix(1 0 0 1 " << n(x[side] + 14) << ' ' << n(y + depth / 2) << ")\" class=\"st4 st5\">"
            << (layout.studio ? std::string{"Ст"} : std::to_string(layout.rooms) + (layout.euro ? "Е" : "К")) << " · "
            << area(layout.area) << "</text>\n";
        x[side] += w;
    }
    svg << "</g>\n<g id=\"core\">\n\t<rect x=\"" << n(margin) << "\" y=\"" << n(margin + depth) << "\" class=\"st8\" width=\""
        << n(width) << "\" height=\"" << n(corridor) << "\"/>\n</g>\n";
    svg << "<text transform=\"matrix(1 0 0 1 " << n(margin) << " 22)\" class=\"st4 st5\">Корпус " << section.title
        << ", типовой этаж</text>\n</svg>\n";
    return svg.str();
}

} // namespace marlowen::demo
