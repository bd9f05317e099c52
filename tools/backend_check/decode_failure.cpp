/*
 * Turns a decoder's error into a record index, a key, a reason and a short quotation from the
 * answer. The error's path is split into steps, and those steps are followed through the parsed
 * answer as far as they lead. Where there is no parsed answer, the quotation is cut from the raw
 * text around the point where parsing stops. The result can then be written as JSON or as one line
 * of text.
 */
#include "backend_check/decode_failure.h"

#include <variant>
#include <vector>

namespace marlowen::tools {

namespace {

using Step = std::variant<std::string, std::int64_t>;

struct ParsedPath {
    std::vector<Step> steps;
    // Where the text below the record (or below the root record's name) starts.
    std::size_t keyStart{std::string::npos};
    // Set only when the path's first step is an index, that is, when the root is an array.
    std::optional<std::int64_t> record;
};

// The decoders' paths: a record name, then "[index]" and ".key" steps
// ("InfoApartment[3].flat_set[0].type"). Keys of the answers hold no "." or "[".
ParsedPath parsePath(std::string_view path)
{
    // "InfoApartment[3].flat_set[0].type" gives the steps 3, "flat_set", 0, "type", with record 3
    // and keyStart 17, so the key reads "flat_set[0].type".
    ParsedPath parsed;
    std::size_t at{path.find_first_of(".[")};
    if (at == std::string_view::npos) {
        return parsed; // the root alone, or nothing
    }
    while (at < path.size()) {
        if (path[at] == '[') {
            const std::size_t close{path.find(']', at)};
            if (close == std::string_view::npos) {
                break;
            }
            const std::int64_t index{std::stoll(std::string{path.substr(at + 1, close - at - 1)})};
            if (parsed.steps.empty()) {
                parsed.record = index;
            }
            parsed.steps.emplace_back(index);
            at = close + 1;
        } else { // '.'
            if (parsed.keyStart == std::string::npos) {
                parsed.keyStart = at + 1;
            }
            // With no further separator the search gives npos, the largest value, and min turns it
            // into the end of the path.
            const std::size_t end{std::min(path.find_first_of(".[", at + 1), path.size())};
            parsed.steps.emplace_back(std::string{path.substr(at + 1, end - at - 1)});
            at = end;
        }
    }
    return parsed;
}

// The deepest value along the steps that the answer has.
const nlohmann::ordered_json& deepest(const nlohmann::ordered_json& answer, const std::vector<Step>& steps)
{
    // For a missing key or index the walk stops at the enclosing value, so the fragment shows what
    // was there instead. The result refers into `answer`, which must outlive it.
    const nlohmann::ordered_json* value{&answer};
    for (const Step& step : steps) {
        if (const auto* index{std::get_if<std::int64_t>(&step)}) {
            if (!value->is_array() || *index < 0 || static_cast<std::size_t>(*index) >= value->size()) {
                break;
            }
            value = &(*value)[static_cast<std::size_t>(*index)];
        } else {
            const std::string& key{std::get<std::string>(step)};
            if (!value->is_object()) {
                break;
            }
            const auto found{value->find(key)};
            if (found == value->end()) {
                break;
            }
            value = &*found;
        }
    }
    return *value;
}

// The text around the place where a JSON parser gives up, for answers that are not JSON.
std::string syntaxFragment(std::string_view text)
{
    std::size_t at{0};
    try {
        if (!nlohmann::ordered_json::parse(text).is_discarded()) {
            return shortened(text);
        }
    } catch (const nlohmann::json::parse_error& error) {
        // The parser counts bytes from 1, and 0 means no position. This handler has to precede the
        // one for the base class below, which would otherwise catch syntax errors too.
        at = error.byte > 0 ? error.byte - 1 : 0;
    } catch (const nlohmann::json::exception&) {
        // Valid JSON that this parser cannot hold (a number such as 1e400): the start of it.
        return shortened(text, 80);
    }
    // Keeps up to 40 bytes of lead-in: an error at offset 100 starts the fragment at 60, and the
    // 80-byte limit ends it before 140.
    const std::size_t from{at > 40 ? at - 40 : 0};
    // Start on a character boundary.
    std::size_t start{std::min(from, text.size())};
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0U) == 0x80U) {
        --start;
    }
    return (start > 0 ? "…" : "") + shortened(text.substr(start), 80);
}

} // namespace

// The limit counts bytes, not characters, and the ellipsis comes on top of it.
std::string shortened(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit) {
        return std::string{text};
    }
    std::size_t end{limit};
    // Continuation bytes look like 10xxxxxx. If the first byte cut off is one, the cut moves back
    // to the start of its character: with limit 80 and a two-byte character at 79, the text ends
    // before 79.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) {
        --end;
    }
    return std::string{text.substr(0, end)} + "…";
}

// No value means that the body could not be parsed, which differs from a JSON null. A body not
// marked as JSON becomes a JSON string.
std::optional<nlohmann::ordered_json> answerValue(std::string_view body, bool json)
{
    if (!json) {
        return nlohmann::ordered_json(std::string{body});
    }
    if (body.empty()) {
        return nlohmann::ordered_json{}; // the decoder gets null
    }
    nlohmann::ordered_json value = nlohmann::ordered_json::parse(body, nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

DecodeFailure describeDecodeFailure(const DecodeError& error, const nlohmann::ordered_json* answer, std::string_view answerText)
{
    DecodeFailure failure;
    failure.path = error.path();
    failure.reason = error.reason();
    const ParsedPath parsed{parsePath(error.path())};
    failure.record = parsed.record;
    if (parsed.keyStart != std::string::npos) {
        failure.key = error.path().substr(parsed.keyStart);
    }
    // Without a parsed value there is nothing to follow the path through, so the raw text is
    // quoted.
    if (error.kind() == DecodeError::Kind::Syntax || answer == nullptr) {
        failure.fragment = answerText.empty() ? std::string{} : syntaxFragment(answerText);
    } else {
        // Indent -1 keeps the value on one line, and invalid UTF-8 is replaced because dump would
        // otherwise throw on it.
        failure.fragment = shortened(deepest(*answer, parsed.steps).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    return failure;
}

// A failure outside any array element has a null record, so the field is present either way.
nlohmann::ordered_json toJson(const DecodeFailure& failure)
{
    return {
        {"kind", "decode"},
        {"record", failure.record ? nlohmann::ordered_json(*failure.record) : nlohmann::ordered_json{}},
        {"key", failure.key},
        {"path", failure.path},
        {"reason", failure.reason},
        {"fragment", failure.fragment},
    };
}

// Absent parts take their separators with them: "record 3, key type: reason; fragment F" shrinks
// to the bare reason when nothing else is known.
std::string describe(const DecodeFailure& failure)
{
    std::string text;
    if (failure.record) {
        text += "record " + std::to_string(*failure.record);
    }
    if (!failure.key.empty()) {
        text += (text.empty() ? "" : ", ") + std::string{"key "} + failure.key;
    }
    text += (text.empty() ? "" : ": ") + failure.reason;
    if (!failure.fragment.empty()) {
        text += "; fragment " + failure.fragment;
    }
    return text;
}

} // namespace marlowen::tools
