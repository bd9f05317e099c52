// libFuzzer target: arbitrary bytes through the floor (apartment) decoder. Every input either
// decodes or raises DecodeError; what decodes writes back to JSON that decodes to the same.
#include "models/decode_error.h"
#include "models/info_apartment.h"

#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace marlowen;
    fuzz::silenceQt();
    try {
        const auto floors{infoApartmentFromJson(std::string_view{reinterpret_cast<const char*>(data), size})};
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const InfoApartment& floor : floors) {
            out.push_back(floor.toJson());
        }
        fuzz::check(infoApartmentFromJson(out.dump()) == floors);
    } catch (const DecodeError&) {
    }
    return 0;
}
