/*
 * Scans a plan's raw text once, without parsing it as XML, and gives a message as soon as its text
 * characters or the pixels of its embedded pictures pass a limit. Text runs and CDATA feed the
 * character count; quoted values in tags that hold data: URLs feed the pixel count. For those,
 * only the head of the content is decoded, and the picture's size is read from its format header,
 * so no picture is decompressed. Both totals run over the whole plan.
 */
#include "services/plan_bounds.h"

#include <array>
#include <cstdint>
#include <vector>

namespace marlowen {

namespace {

constexpr std::size_t kHeaderBytes{64 * 1024}; // enough to reach a JPEG's frame header past its metadata

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    // Both the standard and the URL-safe base64 alphabets are accepted, so '-' equals '+' and '_'
    // equals '/'.
    if (c == '+' || c == '-') {
        return 62;
    }
    if (c == '/' || c == '_') {
        return 63;
    }
    return -1;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The first bytes of a data: URL's content (as written in an attribute: character references
// and white space are passed over, which base64 text may carry).
std::vector<std::uint8_t> dataHead(std::string_view url)
{
    std::vector<std::uint8_t> head;
    const std::size_t comma{url.find(',')};
    if (comma == std::string_view::npos) {
        return head;
    }
    const std::string_view type{url.substr(0, comma)};
    // The caller has already cut off "data:", so for "image/png;base64,iVBO" the type is
    // "image/png;base64". Without that ending the content is read as percent-encoded bytes.
    const bool base64{type.size() >= 7 && type.substr(type.size() - 7) == ";base64"};
    std::uint32_t bits{0};
    int count{0};
    for (std::size_t i{comma + 1}; i < url.size() && head.size() < kHeaderBytes; ++i) {
        const char c{url[i]};
        if (c == '&') {
            const std::size_t end{url.find(';', i)};
            if (end == std::string_view::npos) {
                // A reference with no ';' ends the decoding, and the bytes gathered so far are
                // still returned.
                break;
            }
            i = end;
            continue;
        }
        if (base64) {
            const int value{base64Value(c)};
            if (value < 0) {
                // Padding marks the end of the data; any other character outside the alphabet,
                // such as a line break, is skipped.
                if (c == '=') {
                    break;
                }
                continue;
            }
            // Each character adds six bits, and a byte is taken from the top once eight are
            // waiting. "/9j/" has the values 63, 61, 35, 63 and gives FF D8 FF, the start of a
            // JPEG. Bits already used simply shift out of the 32-bit word.
            bits = (bits << 6U) | static_cast<std::uint32_t>(value);
            count += 6;
            if (count >= 8) {
                count -= 8;
                head.push_back(static_cast<std::uint8_t>(bits >> static_cast<unsigned>(count)));
            }
        } else if (c == '%' && i + 2 < url.size() && hexValue(url[i + 1]) >= 0 && hexValue(url[i + 2]) >= 0) {
            head.push_back(static_cast<std::uint8_t>(hexValue(url[i + 1]) * 16 + hexValue(url[i + 2])));
            i += 2;
        } else {
            head.push_back(static_cast<std::uint8_t>(c));
        }
    }
    return head;
}

// Does no range check: callers must first make sure that at + bytes is within the buffer. At most
// four bytes fit the result.
std::uint32_t bigEndian(const std::vector<std::uint8_t>& b, std::size_t at, int bytes)
{
    std::uint32_t value{0};
    for (int i{0}; i < bytes; ++i) {
        value = (value << 8U) | b[at + static_cast<std::size_t>(i)];
    }
    return value;
}

std::uint32_t littleEndian(const std::vector<std::uint8_t>& b, std::size_t at, int bytes)
{
    std::uint32_t value{0};
    for (int i{bytes - 1}; i >= 0; --i) {
        value = (value << 8U) | b[at + static_cast<std::size_t>(i)];
    }
    return value;
}

bool startsWith(const std::vector<std::uint8_t>& b, std::string_view magic, std::size_t at = 0)
{
    if (b.size() < at + magic.size()) {
        return false;
    }
    for (std::size_t i{0}; i < magic.size(); ++i) {
        if (b[at + i] != static_cast<std::uint8_t>(magic[i])) {
            return false;
        }
    }
    return true;
}

// Width times height from a picture's header; 0 when it is no format known here.
std::uint64_t picturePixels(const std::vector<std::uint8_t>& b)
{
    // The factors are widened to 64 bits before multiplying, so two full 32-bit sides cannot
    // overflow.
    const auto area{[](std::uint64_t width, std::uint64_t height) { return width * height; }};
    if (startsWith(b, "\x89PNG\r\n\x1a\n") && b.size() >= 24) {
        return area(bigEndian(b, 16, 4), bigEndian(b, 20, 4));
    }
    if (startsWith(b, "GIF8") && b.size() >= 10) {
        return area(littleEndian(b, 6, 2), littleEndian(b, 8, 2));
    }
    if (startsWith(b, "BM") && b.size() >= 26) {
        // A BMP height is signed, negative when rows are stored top-down. It is widened before the
        // sign is flipped because the lowest 32-bit value has no positive counterpart.
        const auto height{static_cast<std::int32_t>(littleEndian(b, 22, 4))};
        return area(littleEndian(b, 18, 4), static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height));
    }
    if (startsWith(b, "RIFF") && startsWith(b, "WEBP", 8) && b.size() >= 30) {
        if (startsWith(b, "VP8X", 12)) {
            // VP8X stores each side minus one in 24 bits, so a stored 799 means 800.
            return area(littleEndian(b, 24, 3) + 1, littleEndian(b, 27, 3) + 1);
        }
        if (startsWith(b, "VP8L", 12)) {
            // VP8L packs both sides, each minus one, into 14-bit fields after a signature byte at
            // offset 20: width in the low bits, height above it.
            const std::uint32_t bits{littleEndian(b, 21, 4)};
            return area((bits & 0x3FFFU) + 1, ((bits >> 14U) & 0x3FFFU) + 1);
        }
        if (startsWith(b, "VP8 ", 12)) {
            // The top two bits of each 16-bit field are a scaling hint, not part of the size, and
            // are masked off.
            return area(littleEndian(b, 26, 2) & 0x3FFFU, littleEndian(b, 28, 2) & 0x3FFFU);
        }
        return 0;
    }
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
        // JPEG: segments up to a frame header (SOF0-15 but DHT, JPG and DAC).
        std::size_t at{2};
        // Leaves room for the furthest read below, the width's last byte at at + 8.
        while (at + 9 < b.size()) {
            if (b[at] != 0xFF) {
                return 0;
            }
            const std::uint8_t marker{b[at + 1]};
            // Extra FF bytes may pad the space before a marker; step over one at a time.
            if (marker == 0xFF) {
                ++at;
                continue;
            }
            if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                // After marker, length and a precision byte, the height comes before the width.
                return area(bigEndian(b, at + 7, 2), bigEndian(b, at + 5, 2));
            }
            // The length counts its own two bytes but not the marker's two: a segment at 2 with
            // length 16 leads to 20.
            at += 2 + bigEndian(b, at + 2, 2);
        }
    }
    return 0;
}

} // namespace

std::optional<std::string> PlanBounds::check(std::string_view text)
{
    std::size_t characters{0};
    std::uint64_t pixels{0};
    std::size_t i{0};
    // A reference counts as one character, so "A&amp;B" adds 3. A run of nothing but white space,
    // such as indentation between tags, adds nothing.
    const auto countText{[&characters](std::string_view run) {
        std::size_t inRun{0};
        bool blank{true};
        for (std::size_t k{0}; k < run.size(); ++k) {
            const char c{run[k]};
            blank = blank && isSpace(c);
            if (c == '&') {
                const std::size_t end{run.find(';', k)};
                k = end == std::string_view::npos ? run.size() : end;
                ++inRun;
            } else if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) {
                ++inRun; // one per code point
            }
        }
        characters += blank ? 0 : inRun;
    }};
    while (i < text.size()) {
        const std::size_t open{text.find('<', i)};
        countText(text.substr(i, (open == std::string_view::npos ? text.size() : open) - i));
        if (open == std::string_view::npos) {
            break;
        }
        const std::string_view rest{text.substr(open)};
        if (rest.substr(0, 4) == "<!--") {
            const std::size_t end{text.find("-->", open + 4)};
            i = end == std::string_view::npos ? text.size() : end + 3;
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            const std::size_t end{text.find("]]>", open + 9)};
            const std::size_t stop{end == std::string_view::npos ? text.size() : end};
            // CDATA is counted in bytes, white space included, since references have no meaning
            // there.
            characters += stop - (open + 9);
            i = stop == text.size() ? stop : stop + 3;
        } else {
            // A tag or declaration: its quoted values are looked at for data: URLs.
            std::size_t k{open + 1};
            // Quoted values are jumped over whole, so a '>' inside one does not end the tag.
            while (k < text.size() && text[k] != '>') {
                const char c{text[k]};
                if (c == '"' || c == '\'') {
                    const std::size_t close{text.find(c, k + 1)};
                    // An unclosed quote takes the rest of the text as its value, and the scan then
                    // ends.
                    const std::size_t end{close == std::string_view::npos ? text.size() : close};
                    std::string_view value{text.substr(k + 1, end - k - 1)};
                    while (!value.empty() && isSpace(value.front())) {
                        value.remove_prefix(1);
                    }
                    if (value.size() > 5 && (value.substr(0, 5) == "data:" || value.substr(0, 5) == "DATA:")) {
                        // Adds to a total for the plan, so a picture embedded twice counts twice;
                        // unrecognised content adds 0.
                        pixels += picturePixels(dataHead(value.substr(5)));
                        if (pixels > kMaxPicturePixels) {
                            return "the plan's embedded pictures have more than " + std::to_string(kMaxPicturePixels) + " pixels";
                        }
                    }
                    k = end + 1;
                    continue;
                }
                ++k;
            }
            i = k + 1;
        }
        if (characters > kMaxTextCharacters) {
            return "the plan has more than " + std::to_string(kMaxTextCharacters) + " characters of text";
        }
    }
    // Needed for the text after the last tag, because the break above leaves the loop before its
    // own check.
    if (characters > kMaxTextCharacters) {
        return "the plan has more than " + std::to_string(kMaxTextCharacters) + " characters of text";
    }
    return std::nullopt;
}

} // namespace marlowen
