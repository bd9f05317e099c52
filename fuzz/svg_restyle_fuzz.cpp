// The floor-plan restyler on arbitrary text: it either gives text or throws PlanError, and
// whatever it writes is well-formed markup again (a fragment: the root itself may be gone when
// it was the style element or a near-empty pattern).
#include "services/converter_svg_to_png.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text{reinterpret_cast<const char*>(data), size};
    std::string restyled;
    try {
        restyled = marlowen::ConverterSvgToPng::restyle(text);
    } catch (const marlowen::PlanError&) {
        return 0;
    }
    pugi::xml_document again;
    if (!again.load_buffer(restyled.data(), restyled.size(), pugi::parse_full | pugi::parse_fragment, pugi::encoding_utf8)) {
        std::abort(); // the writer produced text its own reader rejects
    }
    return 0;
}
