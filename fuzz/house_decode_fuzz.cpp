// libFuzzer target: arbitrary bytes through the house and section decoders. Every input either
// decodes or raises DecodeError; what decodes writes back to JSON that decodes to the same.
#include "models/decode_error.h"
#include "models/info_house.h"
#include "models/info_section.h"

#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace marlowen;
    fuzz::silenceQt();
    const std::string_view text{reinterpret_cast<const char*>(data), size};
    try {
        const auto houses{infoHouseFromJson(text)};
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const InfoHouse& house : houses) {
            fuzz::check(house.polygon.id == house.id && house.activeLight != nullptr);
            out.push_back(house.toJson());
        }
        const auto again{infoHouseFromJson(out.dump())};
        fuzz::check(again.size() == houses.size());
        for (std::size_t i{0}; i < houses.size(); ++i) {
            fuzz::check(again[i].toJson() == out[i]);
        }
    } catch (const DecodeError&) {
    }
    try {
        const auto sections{infoSectionFromJson(text)};
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const InfoSection& section : sections) {
            out.push_back(section.toJson());
        }
        fuzz::check(infoSectionFromJson(out.dump()) == sections);
    } catch (const DecodeError&) {
    }
    return 0;
}
