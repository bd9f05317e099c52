#pragma once

#include <string>
#include <string_view>

namespace marlowen::tools {

// What `marlowen-check --decode KIND FILE` prints and returns for one saved answer.
struct DecodeCommandResult {
    // 0: the answer decodes; 1: it does not (every failure, whatever the input).
    int exitCode{0};
    std::string out;
    std::string err;
};

enum class DecodeOutput {
    // "ok N records" or "decode error, record R, key K: reason; fragment F".
    Summary,
    // The decoded records written back to JSON (failures go to err).
    RecordsAsJson,
    // One JSON document for monitoring.
    Report,
};

// `kind` is houses, sections, floors or facets. Never throws: a failure of the decoders, of
// the JSON library that quotes the answer or of anything else is reported, with exit code 1.
[[nodiscard]] DecodeCommandResult runDecode(std::string_view kind, const std::string& text, DecodeOutput output);

} // namespace marlowen::tools
