/*
 * Parses answers with simdjson and gives the record decoders checked, typed access to the values.
 * ParsedAnswer fills the thread's parser, ObjectReader finds fields by key, and the free
 * conversion functions check a value's kind before reading it. Failures leave as DecodeError, with
 * a path built from nodes that link back to their parents. Elements and string views point into
 * the thread's parser, so they are usable only while their ParsedAnswer lives and no other answer
 * is parsed on that thread. A TextCacheScope lets repeated strings share one QString.
 */
#include "models/json_reader.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace marlowen::json {

namespace {

// The type of every value is checked before it is read, so these reads cannot fail.
void cannotFail(simdjson::error_code) {}

// Typed reads of a value whose type was checked already.
std::int64_t int64Of(Element value)
{
    std::int64_t out{0};
    cannotFail(value.get_int64().get(out));
    return out;
}

std::uint64_t uint64Of(Element value)
{
    std::uint64_t out{0};
    cannotFail(value.get_uint64().get(out));
    return out;
}

double doubleOf(Element value)
{
    double out{0.0};
    cannotFail(value.get_double().get(out));
    return out;
}

std::string_view stringOf(Element value)
{
    std::string_view out;
    cannotFail(value.get_string().get(out));
    return out;
}

bool boolOf(Element value)
{
    bool out{false};
    cannotFail(value.get_bool().get(out));
    return out;
}

std::string_view kindName(Element value)
{
    switch (value.type()) {
    case simdjson::dom::element_type::ARRAY: return "an array";
    case simdjson::dom::element_type::OBJECT: return "an object";
    case simdjson::dom::element_type::INT64:
    case simdjson::dom::element_type::UINT64: return "an integer";
    case simdjson::dom::element_type::DOUBLE: return "a real";
    case simdjson::dom::element_type::STRING: return "a string";
    case simdjson::dom::element_type::BOOL: return "a boolean";
    case simdjson::dom::element_type::NULL_VALUE: return "null";
    }
    return "an unknown value";
}

// Being noreturn, it lets the default branches of the conversions below end without a return
// value.
[[noreturn]] void wrongKind(Element value, const PathNode* at, std::string_view expected)
{
    fail(at, "expected " + std::string{expected} + ", got " + std::string{kindName(value)});
}

} // namespace

// Writes the parents first by recursion, then this node's name and index. A node named InfoHouse
// with index 3 and a child named title give "InfoHouse[3].title"; an unnamed child with index 0
// adds just "[0]". A null node gives an empty text.
std::string pathText(const PathNode* at)
{
    if (at == nullptr) {
        return {};
    }
    std::string text{pathText(at->parent)};
    if (!at->name.empty()) {
        if (at->parent != nullptr) {
            text += '.';
        }
        text += at->name;
    }
    if (at->index >= 0) {
        text += '[' + std::to_string(at->index) + ']';
    }
    return text;
}

// The path becomes text here, before the throw, because the nodes live on the stack of the callers
// and are gone once the exception unwinds it.
void fail(const PathNode* at, std::string reason)
{
    throw DecodeError{DecodeError::Kind::Shape, pathText(at), std::move(reason)};
}

namespace {
// One parser per thread: its buffers are reused from answer to answer.
simdjson::dom::parser& threadParser()
{
    // The parser also owns the parsed document, so a second ParsedAnswer on the same thread
    // overwrites what the elements of the first one point to.
    thread_local simdjson::dom::parser parser;
    return parser;
}

// What a parser may keep between answers: ample for the usual answers (the demo quarter's
// floor answer is under 1 MB), small next to what a 64 MB answer needs.
constexpr std::size_t kKeptParserCapacity{std::size_t{4} << 20};
} // namespace

ParsedAnswer::ParsedAnswer(std::string_view text, TextPadding padding)
{
    simdjson::dom::parser& parser{threadParser()};
    // The last argument asks simdjson to provide the padding itself. It is false only for Padded,
    // where the caller vouches for the readable bytes after the text; a wrong promise would let
    // the parser read past the buffer.
    const auto error{parser.parse(text.data(), text.size(), padding == TextPadding::None).get(root_)};
    if (error != simdjson::SUCCESS) {
        // Also a failed parse may have grown the buffers.
        if (parser.capacity() > kKeptParserCapacity) {
            // The destructor does not run when the constructor throws, so an oversized parser has
            // to be dropped here too.
            parser = simdjson::dom::parser{};
        }
        throw DecodeError{DecodeError::Kind::Syntax, {}, std::string{"not JSON: "} + simdjson::error_message(error)};
    }
}

// Gives back large buffers by replacing the parser; a capacity of exactly 4194304 is still kept.
// It has to run on the thread that did the parsing, because threadParser returns the parser of the
// calling thread.
ParsedAnswer::~ParsedAnswer()
{
    simdjson::dom::parser& parser{threadParser()};
    if (parser.capacity() > kKeptParserCapacity) {
        parser = simdjson::dom::parser{};
    }
}

// Exactly 100000 records pass and 100001 throw. The path stays empty, since the error concerns the
// answer as a whole.
void checkRecordCount(std::size_t records)
{
    if (records > kMaxAnswerRecords) {
        throw DecodeError{DecodeError::Kind::Limit, {}, std::to_string(records) + " records, over the limit of " + std::to_string(kMaxAnswerRecords) + " records"};
    }
}

simdjson::dom::array topLevelArray(Element root)
{
    if (!root.is_array()) {
        fail(nullptr, "expected an array at the top level, got " + std::string{kindName(root)});
    }
    simdjson::dom::array array;
    cannotFail(root.get_array().get(array));
    return array;
}

std::int64_t toInteger(Element value, const PathNode* at)
{
    switch (value.type()) {
    case simdjson::dom::element_type::INT64: return int64Of(value);
    // simdjson uses this type for integers too large for a signed one, such as
    // 9223372036854775808. It needs its own message, because wrongKind would say "expected an
    // integer, got an integer".
    case simdjson::dom::element_type::UINT64: fail(at, "integer out of the signed 64-bit range");
    default: wrongKind(value, at, "an integer");
    }
}

// Only null becomes an empty result; a value of the wrong kind still throws.
std::optional<std::int64_t> toOptionalInteger(Element value, const PathNode* at)
{
    if (value.is_null()) {
        return std::nullopt;
    }
    return toInteger(value, at);
}

// Takes integers as well as reals. Integers beyond 2^53 may be rounded: 9007199254740993 becomes
// 9007199254740992.
double toNumber(Element value, const PathNode* at)
{
    switch (value.type()) {
    case simdjson::dom::element_type::INT64: return static_cast<double>(int64Of(value));
    case simdjson::dom::element_type::UINT64: return static_cast<double>(uint64Of(value));
    case simdjson::dom::element_type::DOUBLE: return doubleOf(value);
    default: wrongKind(value, at, "a number");
    }
}

// Stricter than toNumber: 5.0 is accepted, but 5 is an integer to the parser and throws.
double toReal(Element value, const PathNode* at)
{
    if (value.type() != simdjson::dom::element_type::DOUBLE) {
        wrongKind(value, at, "a real");
    }
    return doubleOf(value);
}

// Returns a view into the parser's memory, not a copy; use toText for a string that has to outlive
// the answer.
std::string_view toUtf8(Element value, const PathNode* at)
{
    if (value.type() != simdjson::dom::element_type::STRING) {
        wrongKind(value, at, "a string");
    }
    return stringOf(value);
}

QString toText(Element value, const PathNode* at)
{
    const std::string_view text{toUtf8(value, at)};
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool toBoolean(Element value, const PathNode* at)
{
    if (value.type() != simdjson::dom::element_type::BOOL) {
        wrongKind(value, at, "a boolean");
    }
    return boolOf(value);
}

simdjson::dom::array toArray(Element value, const PathNode* at)
{
    if (value.type() != simdjson::dom::element_type::ARRAY) {
        wrongKind(value, at, "an array");
    }
    simdjson::dom::array array;
    cannotFail(value.get_array().get(array));
    return array;
}

simdjson::dom::object toObject(Element value, const PathNode* at)
{
    if (value.type() != simdjson::dom::element_type::OBJECT) {
        wrongKind(value, at, "an object");
    }
    simdjson::dom::object object;
    cannotFail(value.get_object().get(object));
    return object;
}

// Copies a value of any kind, going down into arrays and objects by recursion and keeping the
// order of the keys. The null paths passed below are never used, since the switch has already
// settled the kind.
nlohmann::ordered_json toOpaque(Element value)
{
    switch (value.type()) {
    case simdjson::dom::element_type::ARRAY: {
        auto array = nlohmann::ordered_json::array();
        for (Element item : toArray(value, nullptr)) {
            array.push_back(toOpaque(item));
        }
        return array;
    }
    case simdjson::dom::element_type::OBJECT: {
        auto object = nlohmann::ordered_json::object();
        for (auto field : toObject(value, nullptr)) {
            const std::string key{field.key};
            // With duplicate keys the first one counts, as everywhere else.
            if (!object.contains(key)) {
                object[key] = toOpaque(field.value);
            }
        }
        return object;
    }
    case simdjson::dom::element_type::INT64: return int64Of(value);
    case simdjson::dom::element_type::UINT64: return uint64Of(value);
    case simdjson::dom::element_type::DOUBLE: return doubleOf(value);
    case simdjson::dom::element_type::STRING: return std::string{stringOf(value)};
    case simdjson::dom::element_type::BOOL: return boolOf(value);
    case simdjson::dom::element_type::NULL_VALUE: return nullptr;
    }
    return nullptr;
}

namespace {
// The cache of the innermost open scope on this thread, or null when none is open; strings are
// then decoded anew each time.
thread_local TextCache* currentCache{nullptr};
} // namespace

// Looks the string up by its UTF-8 bytes and converts it only the first time. QString shares its
// data between copies, so equal strings cost one buffer.
QString TextCache::text(std::string_view utf8)
{
    const auto it{texts_.find(utf8)};
    if (it != texts_.end()) {
        return it->second;
    }
    QString text{QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))};
    texts_.emplace(utf8, text);
    return text;
}

// Scopes may nest: the outer cache is remembered here and put back by the destructor. They
// therefore have to end in reverse order, on the thread that opened them.
TextCacheScope::TextCacheScope() : previous_{currentCache}
{
    currentCache = &cache_;
}

TextCacheScope::~TextCacheScope()
{
    currentCache = previous_;
}

TextCache* currentTextCache() noexcept
{
    return currentCache;
}

// Throws when the value is not an object. The path node is kept by pointer and has to outlive the
// reader; object_ has to be initialized before the two iterators taken from it.
ObjectReader::ObjectReader(Element value, const PathNode* at)
    : at_{at}, object_{toObject(value, at)}, cursor_{object_.begin()}, end_{object_.end()}
{
}

namespace {

template <class Word>
inline Word load(const char* bytes) noexcept
{
    // Copying through memcpy allows any alignment, which key bytes need; reading through a cast
    // pointer would be undefined behaviour.
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Keys are short (most 4 to 24 bytes) and looked up tens of thousands of times per answer:
// they are compared a machine word at a time, the last word overlapping the one before, with
// no call and no loop over single characters.
inline bool sameKey(std::string_view a, std::string_view b) noexcept
{
    const std::size_t size{a.size()};
    if (size != b.size()) {
        return false;
    }
    const char* x{a.data()};
    const char* y{b.data()};
    if (size >= 8) {
        // Stops before the last word, which the return compares from the end. For 20 bytes the
        // words start at 0, 8 and 12; for 8 bytes the loop does not run and the word at 0 decides.
        for (std::size_t i{0}; i + 8 < size; i += 8) {
            if (load<std::uint64_t>(x + i) != load<std::uint64_t>(y + i)) {
                return false;
            }
        }
        return load<std::uint64_t>(x + size - 8) == load<std::uint64_t>(y + size - 8);
    }
    if (size >= 4) {
        // Two four-byte reads cover 4 to 7 bytes: for 6 bytes they take bytes 0 to 3 and 2 to 5.
        return load<std::uint32_t>(x) == load<std::uint32_t>(y) && load<std::uint32_t>(x + size - 4) == load<std::uint32_t>(y + size - 4);
    }
    for (std::size_t i{0}; i < size; ++i) {
        if (x[i] != y[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<Element> ObjectReader::find(std::string_view key)
{
    // The quick path: when keys are read in the order they stand in the object, each lookup is a
    // single comparison.
    if (cursor_ != end_ && sameKey(cursor_.key(), key)) {
        const Element value{cursor_.value()};
        ++cursor_;
        return value;
    }
    // Otherwise the object is scanned from its start, and the cursor moves to just after the hit.
    // A key that is not found leaves the cursor alone, so an absent optional field does not spoil
    // the quick path for the next one.
    for (auto it{object_.begin()}; it != end_; ++it) {
        if (sameKey(it.key(), key)) {
            const Element value{it.value()};
            cursor_ = it;
            ++cursor_;
            return value;
        }
    }
    return std::nullopt;
}

// Tells an absent key from a null one in the message. The path node is built only on failure, so
// the usual case pays nothing for it.
Element ObjectReader::required(std::string_view key)
{
    const std::optional<Element> value{find(key)};
    if (!value) {
        const PathNode node{at_, key};
        fail(&node, "missing");
    }
    if (value->is_null()) {
        const PathNode node{at_, key};
        fail(&node, "null is not allowed");
    }
    return *value;
}

// Treats an absent key and a null value alike; callers cannot tell them apart.
std::optional<Element> ObjectReader::optional(std::string_view key)
{
    std::optional<Element> value{find(key)};
    if (value && value->is_null()) {
        return std::nullopt;
    }
    return value;
}

std::int64_t ObjectReader::integer(std::string_view key)
{
    const PathNode node{at_, key};
    return toInteger(required(key), &node);
}

std::optional<std::int64_t> ObjectReader::optionalInteger(std::string_view key)
{
    const PathNode node{at_, key};
    const std::optional<Element> value{optional(key)};
    return value ? std::optional{toInteger(*value, &node)} : std::nullopt;
}

double ObjectReader::number(std::string_view key)
{
    const PathNode node{at_, key};
    return toNumber(required(key), &node);
}

double ObjectReader::real(std::string_view key)
{
    const PathNode node{at_, key};
    return toReal(required(key), &node);
}

QString ObjectReader::text(std::string_view key)
{
    const PathNode node{at_, key};
    return toText(required(key), &node);
}

// Uses the cache of the open scope, if there is one. The kind is checked on both ways, so a cached
// read fails on the same values as an uncached one.
QString ObjectReader::sharedText(std::string_view key)
{
    const PathNode node{at_, key};
    const Element value{required(key)};
    if (TextCache * cache{currentCache}) {
        return cache->text(toUtf8(value, &node));
    }
    return toText(value, &node);
}

std::optional<QString> ObjectReader::optionalSharedText(std::string_view key)
{
    const PathNode node{at_, key};
    const std::optional<Element> value{optional(key)};
    if (!value) {
        return std::nullopt;
    }
    if (TextCache * cache{currentCache}) {
        return cache->text(toUtf8(*value, &node));
    }
    return toText(*value, &node);
}

bool ObjectReader::boolean(std::string_view key)
{
    const PathNode node{at_, key};
    return toBoolean(required(key), &node);
}

simdjson::dom::array ObjectReader::array(std::string_view key)
{
    const PathNode node{at_, key};
    return toArray(required(key), &node);
}

// Needs no path node, because toOpaque accepts any kind of value. An absent key gives JSON null,
// the same as an explicit null.
nlohmann::ordered_json ObjectReader::opaque(std::string_view key)
{
    const std::optional<Element> value{optional(key)};
    return value ? toOpaque(*value) : nlohmann::ordered_json{};
}

} // namespace marlowen::json
