/*
 * Replaces references to entities declared inside a DOCTYPE with their text, so that a parser
 * without entity support can read the result. Expander first reads the prolog, which fills the
 * entity table and marks where the internal subset starts, then copies the rest of the text piece
 * by piece. A reference met on the way is looked up in the table, and its value is expanded at
 * first use, recursively, and kept for later uses. One byte counter runs through the whole pass,
 * and any breach of a limit ends it with a PlanError.
 */
#include "services/xml_entities.h"

#include "services/converter_svg_to_png.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace marlowen {

namespace {

// The value is a view into the text given to Expander, so that text must outlive the entity. A
// filled expanded field means the work is done, even when the result is an empty string.
struct Entity {
    std::string_view value; // the literal as declared
    bool external{false};
    std::optional<std::string> expanded;
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes from 0x80 up are accepted so that a multi-byte UTF-8 name passes whole. '#' is not a name
// character, which keeps numeric references such as &#38; out of the entity lookup.
bool isNameChar(char c)
{
    const auto byte{static_cast<unsigned char>(c)};
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' || c == '-'
        || c == '.';
}

[[noreturn]] void badDoctype()
{
    throw PlanError{"invalid SVG text: a DOCTYPE that cannot be read"};
}

// Good for one run only: the entity table and the byte counter are not reset. It holds a view of
// the text, not a copy.
class Expander {
public:
    Expander(std::string_view text, std::size_t limit) : text_{text}, limit_{limit} {}

    // An empty result tells the caller to go on with the text it already has, which spares a copy
    // when there is nothing to expand.
    std::optional<std::string> run()
    {
        // Has to come first: it fills entities_ and subsetStart_, which the steps below rely on.
        const std::size_t subsetEnd{readProlog()};
        if (subsetEnd == std::string_view::npos) {
            return std::nullopt;
        }
        bool anyInternal{false};
        for (const auto& [name, entity] : entities_) {
            anyInternal = anyInternal || !entity.external;
        }
        if (!anyInternal) {
            return std::nullopt;
        }
        // The DOCTYPE stays, without its internal subset: nothing after this reads the
        // declarations again (and librsvg's reader leaks their values).
        std::string out;
        out.reserve(text_.size() + 256);
        // Cuts just before the "[" and closes the tag again: "<!DOCTYPE svg [ ... ]>" becomes
        // "<!DOCTYPE svg>".
        out.append(trimmedRight(text_.substr(0, subsetStart_)));
        out += '>';
        expandBody(subsetEnd, out);
        return out;
    }

private:
    // Reads the prolog up to the DOCTYPE and its internal subset; returns where the text after
    // the DOCTYPE begins, or npos when there is no internal subset.
    std::size_t readProlog()
    {
        // A UTF-8 byte order mark is three bytes long and would otherwise hide the first "<".
        std::size_t at{text_.substr(0, 3) == "\xEF\xBB\xBF" ? 3U : 0U};
        for (;;) {
            while (at < text_.size() && isSpace(text_[at])) {
                ++at;
            }
            if (text_.substr(at, 2) == "<?") {
                at = past(at, "?>");
            } else if (text_.substr(at, 4) == "<!--") {
                at = past(at, "-->");
            } else if (text_.substr(at, 9) == "<!DOCTYPE") {
                break;
            } else {
                return std::string_view::npos;
            }
            // An unterminated comment or processing instruction before the DOCTYPE is no error
            // here: the text is reported as having no subset. Inside the subset the same thing
            // throws.
            if (at == std::string_view::npos) {
                return std::string_view::npos;
            }
        }
        // The DOCTYPE's name and external identifier, up to "[" or ">".
        at += 9;
        // Quoted identifiers are stepped over whole, so a "[" or ">" inside a URI does not end the
        // scan.
        while (at < text_.size() && text_[at] != '[' && text_[at] != '>') {
            at = skipQuoted(at);
        }
        if (at >= text_.size()) {
            badDoctype();
        }
        if (text_[at] == '>') {
            return std::string_view::npos;
        }
        subsetStart_ = at;
        ++at;
        for (;;) {
            while (at < text_.size() && isSpace(text_[at])) {
                ++at;
            }
            if (at >= text_.size()) {
                badDoctype();
            }
            if (text_[at] == ']') {
                at = text_.find('>', at);
                if (at == std::string_view::npos) {
                    badDoctype();
                }
                return at + 1;
            }
            // The order of these tests matters: a comment and an ENTITY declaration also start
            // with "<!", so the general "<!" case has to come after both.
            if (text_.substr(at, 4) == "<!--") {
                at = past(at, "-->");
            } else if (text_.substr(at, 2) == "<?") {
                at = past(at, "?>");
            } else if (text_.substr(at, 8) == "<!ENTITY") {
                at = declaration(at + 8);
            } else if (text_.substr(at, 2) == "<!") {
                at = declarationEnd(at + 2);
            } else if (text_[at] == '%') {
                // A parameter entity reference: parameter entities are never read.
                at = text_.find(';', at);
                at = at == std::string_view::npos ? at : at + 1;
            } else {
                badDoctype();
            }
            if (at == std::string_view::npos) {
                badDoctype();
            }
        }
    }

    // Past the end of a quoted literal that starts at `at`, or one character on.
    std::size_t skipQuoted(std::size_t at) const
    {
        // Callers make sure that `at` is inside the text. A literal that is never closed throws.
        const char c{text_[at]};
        if (c != '"' && c != '\'') {
            return at + 1;
        }
        const std::size_t close{text_.find(c, at + 1)};
        if (close == std::string_view::npos) {
            badDoctype();
        }
        return close + 1;
    }

    // Gives the position just after the next `end`, or npos when there is none; each caller
    // decides whether that is an error.
    std::size_t past(std::size_t at, std::string_view end) const
    {
        const std::size_t found{text_.find(end, at)};
        return found == std::string_view::npos ? found : found + end.size();
    }

    // Finds the ">" that closes a declaration, ignoring any inside quotes. npos means the text ran
    // out, which readProlog turns into an error.
    std::size_t declarationEnd(std::size_t at) const
    {
        while (at < text_.size() && text_[at] != '>') {
            at = skipQuoted(at);
        }
        return at < text_.size() ? at + 1 : std::string_view::npos;
    }

    // <!ENTITY name "value"> or <!ENTITY name SYSTEM "uri">; parameter entities are skipped.
    std::size_t declaration(std::size_t at)
    {
        while (at < text_.size() && isSpace(text_[at])) {
            ++at;
        }
        if (at < text_.size() && text_[at] == '%') {
            return declarationEnd(at);
        }
        const std::size_t nameStart{at};
        while (at < text_.size() && isNameChar(text_[at])) {
            ++at;
        }
        const std::string_view name{text_.substr(nameStart, at - nameStart)};
        while (at < text_.size() && isSpace(text_[at])) {
            ++at;
        }
        if (name.empty() || at >= text_.size()) {
            badDoctype();
        }
        Entity entity;
        if (text_[at] == '"' || text_[at] == '\'') {
            const std::size_t close{skipQuoted(at)};
            // skipQuoted returns the position after the closing quote, so both quotes are taken
            // off: for "#fff" with its opening quote at 10, close is 16 and the value is the 4
            // characters from 11.
            entity.value = text_.substr(at + 1, close - at - 2);
            at = close;
        } else {
            // Anything but a quote here, such as SYSTEM or PUBLIC, marks the entity as external.
            // Declaring one is allowed; only expanding it throws.
            entity.external = true;
        }
        // The first declaration of a name is the one that counts.
        entities_.try_emplace(std::string{name}, entity);
        return declarationEnd(at);
    }

    // The replacement text of an entity, its own references expanded.
    const std::string& expansion(const std::string& name, Entity& entity)
    {
        if (entity.external) {
            throw PlanError{"the plan refers to the external entity \"" + name + "\", which is never loaded"};
        }
        // Each value is worked out once, however often it is used.
        if (entity.expanded) {
            return *entity.expanded;
        }
        // underway_ holds the names on the current path of nested expansions, so meeting one again
        // is a cycle: with a = "&b;" and b = "&a;", the second visit to a fails to insert and
        // throws.
        if (!underway_.insert(name).second) {
            throw PlanError{"invalid SVG text: the entity \"" + name + "\" refers to itself"};
        }
        // The name was just added, so the set's size is the current depth: 64 nested entities pass
        // and the 65th throws.
        if (underway_.size() > kDepthLimit) {
            throw PlanError{"invalid SVG text: entities nested more than " + std::to_string(kDepthLimit) + " deep"};
        }
        std::string value;
        const std::string_view literal{entity.value};
        std::size_t at{0};
        while (at < literal.size()) {
            const std::size_t amp{literal.find('&', at)};
            value.append(literal.substr(at, amp == std::string_view::npos ? std::string_view::npos : amp - at));
            if (amp == std::string_view::npos) {
                break;
            }
            // Quotes are not escaped at this level, because the stored text serves both content
            // and attributes. Escaping happens once, when the full replacement goes into an
            // attribute value.
            at = reference(literal, amp, value, false);
            if (value.size() > limit_) {
                overLimit();
            }
        }
        // Takes the name off the path, so that the set's size stays the nesting depth and does not
        // become a count of all entities expanded so far.
        underway_.erase(name);
        entity.expanded = std::move(value);
        return *entity.expanded;
    }

    [[noreturn]] void overLimit() const
    {
        throw PlanError{"invalid SVG text: its entities expand to more than " + std::to_string(limit_) + " bytes"};
    }

    // Appends the reference at `amp` (expanded when it names a declared entity, as written
    // otherwise) and returns where the text goes on.
    std::size_t reference(std::string_view in, std::size_t amp, std::string& out, bool inAttribute)
    {
        std::size_t end{amp + 1};
        while (end < in.size() && isNameChar(in[end])) {
            ++end;
        }
        // A "&" that starts no well-formed name reference is copied alone, and the caller goes on
        // with the character after it.
        if (end == amp + 1 || end >= in.size() || in[end] != ';') {
            out += '&';
            return amp + 1;
        }
        const auto found{entities_.find(std::string{in.substr(amp + 1, end - amp - 1)})};
        // Undeclared names stay as written, which leaves predefined ones such as &amp; and &lt; to
        // the parser.
        if (found == entities_.end()) {
            out.append(in.substr(amp, end + 1 - amp));
            return end + 1;
        }
        const std::string& replacement{expansion(found->first, found->second)};
        // Nested uses count as well. With a 10 bytes long and b = "&a;&a;", the first use of b
        // adds 10 + 10 while b is expanded and 20 for b itself, 40 in all; a later use of b adds
        // 20.
        added_ += replacement.size();
        if (added_ > limit_) {
            overLimit();
        }
        if (!inAttribute) {
            out += replacement;
        } else {
            // Inside an attribute value the replacement is data: it must not end the value.
            for (const char c : replacement) {
                // "&" passes through unchanged, because one still present in the replacement may
                // begin a reference such as &amp;, which must not be escaped twice.
                switch (c) {
                case '"': out += "&quot;"; break;
                case '\'': out += "&apos;"; break;
                case '<': out += "&lt;"; break;
                default: out += c;
                }
            }
        }
        return end + 1;
    }

    // Copies the text after the DOCTYPE. What reference appends is not scanned again, since a
    // replacement already has its own references expanded.
    void expandBody(std::size_t at, std::string& out)
    {
        const std::string_view text{text_};
        while (at < text.size()) {
            const std::size_t next{text.find_first_of("<&", at)};
            if (next == std::string_view::npos) {
                out.append(text.substr(at));
                return;
            }
            out.append(text.substr(at, next - at));
            if (text[next] == '&') {
                at = reference(text, next, out, false);
                continue;
            }
            std::size_t end{std::string_view::npos};
            // These three are copied whole before a tag is considered: an apostrophe in a comment
            // would otherwise be taken by tag as the start of an attribute value.
            if (text.substr(next, 4) == "<!--") {
                end = past(next, "-->");
            } else if (text.substr(next, 9) == "<![CDATA[") {
                end = past(next, "]]>");
            } else if (text.substr(next, 2) == "<?") {
                end = past(next, "?>");
            } else {
                at = tag(next, out);
                continue;
            }
            // Unterminated: left for the parser to report.
            end = end == std::string_view::npos ? text.size() : end;
            out.append(text.substr(next, end - next));
            at = end;
        }
    }

    // A tag from its "<": attribute values get their references expanded.
    std::size_t tag(std::size_t at, std::string& out)
    {
        const std::string_view text{text_};
        out += '<';
        ++at;
        // Only a ">" outside quotes ends the tag; one inside an attribute value is copied with the
        // value.
        while (at < text.size() && text[at] != '>') {
            const char c{text[at]};
            if (c != '"' && c != '\'') {
                out += c;
                ++at;
                continue;
            }
            const std::size_t close{text.find(c, at + 1)};
            // A value that is never closed runs to the end of the text, and no closing quote is
            // made up for it.
            const std::size_t stop{close == std::string_view::npos ? text.size() : close};
            out += c;
            ++at;
            while (at < stop) {
                const std::size_t amp{text.find('&', at)};
                if (amp == std::string_view::npos || amp >= stop) {
                    out.append(text.substr(at, stop - at));
                    at = stop;
                    break;
                }
                out.append(text.substr(at, amp - at));
                // The view is cut at the closing quote so that a name cannot run past it. It still
                // starts at 0, so the position returned is valid in the whole text.
                at = reference(text.substr(0, stop), amp, out, true);
            }
            if (close != std::string_view::npos) {
                out += c;
                at = close + 1;
            }
        }
        if (at < text.size()) {
            out += '>';
            ++at;
        }
        return at;
    }

    // Deep enough for any export, shallow enough for a worker thread's stack.
    static constexpr std::size_t kDepthLimit{64};

    static std::string_view trimmedRight(std::string_view text)
    {
        while (!text.empty() && isSpace(text.back())) {
            text.remove_suffix(1);
        }
        return text;
    }

    std::string_view text_;
    // Position of the "[" that opens the internal subset; it has a meaning only after readProlog
    // has found one.
    std::size_t subsetStart_{0};
    std::size_t limit_;
    // Bytes of replacement text counted so far, over all references of the run.
    std::size_t added_{0};
    std::unordered_map<std::string, Entity> entities_;
    std::unordered_set<std::string> underway_;
};

} // namespace

std::optional<std::string> expandInternalEntities(std::string_view text, std::size_t expansionLimit)
{
    return Expander{text, expansionLimit}.run();
}

} // namespace marlowen
