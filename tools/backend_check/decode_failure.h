#pragma once

#include "models/decode_error.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlowen::tools {

// Where a decoder stopped, in the terms an operator needs: the record, the key below it and
// the piece of the answer found there.
struct DecodeFailure {
    // Index of the top-level array element; nothing for a single-object answer or a failure
    // at the top level.
    std::optional<std::int64_t> record;
    // The decoder's path below the record ("flat__number", "flat_set[0].type.layout_type").
    std::string key;
    // The decoder's whole path ("InfoApartment[3].flat_set[0].type.layout_type").
    std::string path;
    std::string reason;
    // Compact JSON of the value at the path, or of the closest enclosing value when the key is
    // missing; shortened to kFragmentLimit bytes. Empty when the answer is not at hand.
    std::string fragment;
};

inline constexpr std::size_t kFragmentLimit{240};

// Cuts UTF-8 text to at most `limit` bytes on a character boundary, marking the cut with "…".
[[nodiscard]] std::string shortened(std::string_view text, std::size_t limit = kFragmentLimit);

// `answer` is the JSON value the decoder was given, or null when it is not at hand;
// `answerText` is that answer's text, used for failures that a JSON parser cannot walk
// (text that is not JSON at all).
[[nodiscard]] DecodeFailure describeDecodeFailure(const DecodeError& error, const nlohmann::ordered_json* answer,
                                                  std::string_view answerText);

// The answer as the decoders see it: the body parsed as JSON when it declares a JSON media
// type (nothing if it does not parse), otherwise the body text as a JSON string.
[[nodiscard]] std::optional<nlohmann::ordered_json> answerValue(std::string_view body, bool json);

[[nodiscard]] nlohmann::ordered_json toJson(const DecodeFailure& failure);
// "record 1, key flat__number: missing; fragment {...}"
[[nodiscard]] std::string describe(const DecodeFailure& failure);

} // namespace marlowen::tools
