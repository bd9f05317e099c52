// libFuzzer target: arbitrary bytes through the facets decoder. Every input either decodes or
// raises DecodeError; what decodes writes back to JSON that decodes to the same.
#include "models/decode_error.h"
#include "models/filter_data_model.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace marlowen::fuzz {

// A failed invariant traps so that libFuzzer keeps the input.
inline void check(bool ok)
{
    if (!ok) {
        __builtin_trap();
    }
}

inline void silenceQt()
{
    static const auto previous{qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {})};
    Q_UNUSED(previous);
}

} // namespace marlowen::fuzz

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
