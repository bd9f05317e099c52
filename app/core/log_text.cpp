/*
 * Prepares text for a single log line by spelling out control characters and removing the user
 * info from URLs. Both forms of escapeControls() share one appendEscape(), so UTF-16 text and
 * UTF-8 bytes get the same spelling. The byte form copies whatever it does not recognise,
 * malformed sequences included, unchanged.
 */
#include "core/log_text.h"

namespace marlowen {

namespace {

constexpr char kHex[]{"0123456789ABCDEF"};

bool isControl(char16_t c)
{
    // Besides the ASCII controls this covers U+0080 to U+009F and the Unicode line and paragraph
    // separators, which some viewers show as line breaks.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

void appendEscape(QString& out, char16_t c)
{
    switch (c) {
    case u'\n': out += QLatin1String{"\\n"}; return;
    case u'\r': out += QLatin1String{"\\r"}; return;
    case u'\t': out += QLatin1String{"\\t"}; return;
    case 0: out += QLatin1String{"\\0"}; return;
    default: break;
    }
    if (c <= 0x7F) {
        out += QLatin1String{"\\x"};
    } else {
        out += QLatin1String{"\\u"};
        out += QLatin1Char{kHex[(c >> 12) & 0xF]};
        out += QLatin1Char{kHex[(c >> 8) & 0xF]};
    }
    out += QLatin1Char{kHex[(c >> 4) & 0xF]};
    out += QLatin1Char{kHex[c & 0xF]};
}

void appendEscape(std::string& out, char16_t c)
{
    QString escaped;
    appendEscape(escaped, c);
    out += escaped.toStdString();
}

bool isSchemeChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

} // namespace

QString escapeControls(QStringView text)
{
    qsizetype first{0};
    while (first < text.size() && !isControl(text[first].unicode())) {
        ++first;
    }
    // Text without controls, the usual case, is returned without the second pass.
    if (first == text.size()) {
        return text.toString();
    }
    QString out;
    out.reserve(text.size() + 16);
    out += text.first(first);
    for (qsizetype i{first}; i < text.size(); ++i) {
        const char16_t c{text[i].unicode()};
        if (isControl(c)) {
            appendEscape(out, c);
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string escapeControls(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i{0}; i < utf8.size(); ++i) {
        const auto byte{static_cast<unsigned char>(utf8[i])};
        // Testing single bytes works because UTF-8 never uses a byte below 0x80 inside a longer
        // sequence.
        if (byte < 0x20 || byte == 0x7F) {
            appendEscape(out, byte);
        } else if (byte == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80
                   && static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            // After the lead byte C2 the second byte equals the code point: C2 85 is U+0085.
            appendEscape(out, static_cast<unsigned char>(utf8[i + 1]));
            ++i;
        } else if (byte == 0xE2 && i + 2 < utf8.size() && utf8[i + 1] == '\x80' && (utf8[i + 2] == '\xA8' || utf8[i + 2] == '\xA9')) {
            appendEscape(out, utf8[i + 2] == '\xA8' ? char16_t{0x2028} : char16_t{0x2029});
            i += 2;
        } else {
            out += utf8[i];
        }
    }
    return out;
}

QString withoutUserInfo(QString text)
{
    qsizetype from{0};
    while (true) {
        const qsizetype separator{text.indexOf(QLatin1String{"://"}, from)};
        if (separator < 0) {
            return text;
        }
        const qsizetype start{separator + 3};
        // Moving on before the checks below guarantees progress even when no scheme is found. The
        // position also stays valid after a removal, which starts right there.
        from = start;
        // A scheme: a letter, then letters, digits, '+', '-' or '.'.
        qsizetype scheme{separator};
        while (scheme > 0 && isSchemeChar(text[scheme - 1])) {
            --scheme;
        }
        while (scheme < separator && !text[scheme].isLetter()) {
            ++scheme;
        }
        if (scheme == separator) {
            continue;
        }
        qsizetype end{start};
        qsizetype lastAt{-1};
        while (end < text.size()) {
            const QChar c{text[end]};
            if (c == u'/' || c == u'?' || c == u'#' || c == u'\\') {
                break;
            }
            if (c == u'@') {
                lastAt = end;
            }
            ++end;
        }
        if (lastAt >= 0) {
            text.remove(start, lastAt + 1 - start);
        }
    }
}

QString displayUrl(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo);
}

QString logSafe(QStringView text)
{
    // The user info must go first: an escape written earlier would put a backslash into it, where
    // the search for '@' stops, and the user info would stay.
    return escapeControls(withoutUserInfo(text.toString()));
}

} // namespace marlowen
