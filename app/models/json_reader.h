#pragma once

// Strict reading of back-end answers with simdjson's DOM, shared by the record decoders.
// Not part of the records' interface: only the decoders' sources include it.

#include "models/decode_error.h"
#include "models/json_forward.h"

#include <QHash>
#include <QString>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace marlowen::json {

using Element = simdjson::dom::element;

// One step from the top of the answer to the value being read. Turned into text only when
// decoding fails, so reading a valid answer builds no strings.
struct PathNode {
    const PathNode* parent{nullptr};
    // The record type at the root ("InfoHouse"), a key below it; empty for an array element.
    std::string_view name{};
    // Index in the enclosing array, or -1.
    std::int64_t index{-1};
};

[[nodiscard]] std::string pathText(const PathNode* at);
[[noreturn]] void fail(const PathNode* at, std::string reason);

// One answer parsed with this thread's parser; the root stays valid while this object lives.
// The parser keeps its buffers for the next answer, unless this answer made them larger than
// a few megabytes: those are given back when the object goes, so that one large answer does
// not keep several times its size for the rest of the run.
class ParsedAnswer {
public:
    ParsedAnswer(std::string_view text, TextPadding padding);
    ~ParsedAnswer();
    ParsedAnswer(const ParsedAnswer&) = delete;
    ParsedAnswer& operator=(const ParsedAnswer&) = delete;

    [[nodiscard]] Element root() const noexcept { return root_; }

private:
    Element root_;
};

// Fails with DecodeError::Kind::Limit when `records` is over kMaxAnswerRecords.
void checkRecordCount(std::size_t records);

// The answer's top level as an array whose elements must all be objects (checked by the caller).
[[nodiscard]] simdjson::dom::array topLevelArray(Element root);

[[nodiscard]] std::int64_t toInteger(Element value, const PathNode* at);
[[nodiscard]] std::optional<std::int64_t> toOptionalInteger(Element value, const PathNode* at);
// Any JSON number, integer or real, as a double.
[[nodiscard]] double toNumber(Element value, const PathNode* at);
// Only a number written as a real (2.0, not 2): an integer there fails the decoding.
[[nodiscard]] double toReal(Element value, const PathNode* at);
[[nodiscard]] QString toText(Element value, const PathNode* at);
// The UTF-8 bytes of a string value, valid as long as the parsed answer.
[[nodiscard]] std::string_view toUtf8(Element value, const PathNode* at);
[[nodiscard]] bool toBoolean(Element value, const PathNode* at);
[[nodiscard]] simdjson::dom::array toArray(Element value, const PathNode* at);
[[nodiscard]] simdjson::dom::object toObject(Element value, const PathNode* at);
// Any JSON value, kept as it was (integers stay integers, key order is kept).
[[nodiscard]] nlohmann::ordered_json toOpaque(Element value);

// Texts that repeat across the records of one answer (plan URLs, layout names) are made
// once and then shared (QString is implicitly shared), which saves most of the allocations
// of a large answer. Keys point into the parsed answer, so a cache lives for one decode.
class TextCache {
public:
    [[nodiscard]] QString text(std::string_view utf8);
    // Layout-type name to its section number (getNumberSection), for names met before.
    QHash<QString, QString> sectionNumbers;

private:
    std::unordered_map<std::string_view, QString> texts_;
};

// Makes a cache current on this thread for the decode of one answer.
class TextCacheScope {
public:
    TextCacheScope();
    ~TextCacheScope();
    TextCacheScope(const TextCacheScope&) = delete;
    TextCacheScope& operator=(const TextCacheScope&) = delete;

private:
    TextCache cache_;
    TextCache* previous_{nullptr};
};

// The cache of the answer being decoded on this thread, or null.
[[nodiscard]] TextCache* currentTextCache() noexcept;

// Reads the keys of one object. Keys are looked up in the order the decoders ask for them,
// which is the order the back-end writes them, so a cursor usually finds the next key at
// once; a key out of order falls back to a scan from the start. With duplicate keys the first
// one counts either way.
class ObjectReader {
public:
    ObjectReader(Element value, const PathNode* at);

    [[nodiscard]] const PathNode* at() const noexcept { return at_; }

    // The value of a key that must be present and not null.
    [[nodiscard]] Element required(std::string_view key);
    // The value of a key that may be missing or null (both give nothing).
    [[nodiscard]] std::optional<Element> optional(std::string_view key);

    [[nodiscard]] std::int64_t integer(std::string_view key);
    [[nodiscard]] std::optional<std::int64_t> optionalInteger(std::string_view key);
    // toNumber and toReal on the value of a required key.
    [[nodiscard]] double number(std::string_view key);
    [[nodiscard]] double real(std::string_view key);
    [[nodiscard]] QString text(std::string_view key);
    // A text that is likely to repeat in the answer: shared through the current TextCache.
    [[nodiscard]] QString sharedText(std::string_view key);
    [[nodiscard]] std::optional<QString> optionalSharedText(std::string_view key);
    [[nodiscard]] bool boolean(std::string_view key);
    [[nodiscard]] simdjson::dom::array array(std::string_view key);
    // Any value or null, stored unchanged; a missing key gives null.
    [[nodiscard]] nlohmann::ordered_json opaque(std::string_view key);

private:
    [[nodiscard]] std::optional<Element> find(std::string_view key);

    const PathNode* at_{nullptr};
    simdjson::dom::object object_{};
    simdjson::dom::object::iterator cursor_{};
    simdjson::dom::object::iterator end_{};
};

// Decodes every element of an array with `decode(element, pathOfElement)`.
template <class Decode>
void forEachElement(simdjson::dom::array array, const PathNode* at, Decode&& decode)
{
    std::int64_t index{0};
    for (Element element : array) {
        const PathNode node{at, {}, index};
        decode(element, &node);
        ++index;
    }
}

// UTF-8 bytes of a text for the JSON writer.
[[nodiscard]] inline std::string utf8(const QString& text)
{
    return text.toStdString();
}

// An absent value is written as null.
[[nodiscard]] inline nlohmann::ordered_json orNull(const std::optional<std::int64_t>& value)
{
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json{};
}

[[nodiscard]] inline nlohmann::ordered_json orNull(const std::optional<QString>& value)
{
    return value ? nlohmann::ordered_json(utf8(*value)) : nlohmann::ordered_json{};
}

} // namespace marlowen::json
