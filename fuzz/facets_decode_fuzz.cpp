// libFuzzer target: arbitrary bytes through the facets decoder. Every input either decodes or
// raises DecodeError; what decodes writes back to JSON that decodes to the same.
#include "models/decode_error.h"
#include "models/filter_data_model.h"

#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace marlowen;
    fuzz::silenceQt();
    try {
        const FilterDataModel model{filterDataModelFromJson(std::string_view{reinterpret_cast<const char*>(data), size})};
        fuzz::check(filterDataModelFromJson(model.toJson().dump()) == model);
    } catch (const DecodeError&) {
    }
    return 0;
}
