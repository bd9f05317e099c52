// libFuzzer target: arbitrary bytes through `marlowen-check --decode`, every kind and every
// output. The operator's tool must report any input with exit code 0 or 1, never abort.
#include "backend_check/decode_command.h"

#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace marlowen::tools;
    marlowen::fuzz::silenceQt();
    const std::string text{reinterpret_cast<const char*>(data), size};
    for (const char* kind : {"houses", "sections", "floors", "facets"}) {
        for (const DecodeOutput output : {DecodeOutput::Summary, DecodeOutput::RecordsAsJson, DecodeOutput::Report}) {
            const DecodeCommandResult result{runDecode(kind, text, output)};
            marlowen::fuzz::check(result.exitCode == 0 || result.exitCode == 1);
            marlowen::fuzz::check(!result.out.empty() || !result.err.empty());
        }
    }
    return 0;
}
