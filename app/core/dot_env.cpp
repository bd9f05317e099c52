/*
 * Turns the text of an environment file into an ordered list of key-value pairs. load() checks the
 * path and the size, decodes the bytes and hands the text to parse(), which takes it line by line:
 * cut the comment, take the key, unquote or expand the value, append the entry. One Expander
 * serves a whole parse and refers to the entry list being built, so a reference finds just the
 * keys defined before it. load() reports its failures by throwing through fail(); parse() passes
 * over a line it cannot use without an error.
 */
#include "core/dot_env.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QStringDecoder>

#include <algorithm>

namespace marlowen {

namespace {

Q_LOGGING_CATEGORY(lcDotEnv, "marlowen.env")

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

bool isNameStart(QChar c)
{
    const char16_t u{c.unicode()};
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_';
}

bool isNameChar(QChar c)
{
    const char16_t u{c.unicode()};
    return isNameStart(c) || (u >= u'0' && u <= u'9');
}

// Cuts the comment off a raw line: the first '#' with no quote after it.
QStringView withoutComment(QStringView line)
{
    // Starting at -1 lets a line without quotes be searched from index 0. In `KEY="a#b" # note`
    // the last quote is at index 8, so the search begins at 9 and cuts at 10; the '#' at 6 is
    // never looked at.
    qsizetype lastQuote{-1};
    for (qsizetype i{0}; i < line.size(); ++i) {
        if (isQuote(line[i]))
            lastQuote = i;
    }
    for (qsizetype i{lastQuote + 1}; i < line.size(); ++i) {
        if (line[i] == u'#')
            return line.first(i);
    }
    return line;
}

QStringView keyOf(QStringView beforeEquals)
{
    QStringView key{beforeEquals.trimmed()};
    constexpr QStringView exportWord{u"export"};
    // The size test must come before the index: for a bare `export` there is no character after
    // the word to look at. Such a key ends up empty, and parse() skips the line.
    if (key.startsWith(exportWord)
        && (key.size() == exportWord.size() || key[exportWord.size()].isSpace())) {
        key = key.sliced(exportWord.size());
    }
    return key.trimmed();
}

QString unescapeSingleQuoted(QStringView inner)
{
    QString out;
    out.reserve(inner.size());
    for (qsizetype i{0}; i < inner.size(); ++i) {
        // A backslash before anything but a single quote, or at the very end, is copied as it is.
        if (inner[i] == u'\\' && i + 1 < inner.size() && inner[i + 1] == u'\'') {
            out += u'\'';
            ++i;
        } else {
            out += inner[i];
        }
    }
    return out;
}

// Parse-wide state for $NAME expansion: earlier keys and the character budget.
class Expander {
public:
    explicit Expander(const std::vector<std::pair<QString, QString>>& entries)
        : entries_{entries}
    {
    }

    [[nodiscard]] bool contains(const QString& key) const { return index_.contains(key); }

    // Call this directly after appending the entry, because it records the last position in the
    // list. A position stays valid when the vector reallocates; a pointer to the entry would not.
    void define(const QString& key) { index_.insert(key, qsizetype(entries_.size()) - 1); }

    // Handles \$ and references in both modes; \" and \n only in double quotes.
    [[nodiscard]] QString expand(QStringView text, bool doubleQuoted)
    {
        QString out;
        out.reserve(text.size());
        const qsizetype n{text.size()};
        qsizetype i{0};
        while (i < n) {
            const QChar c{text[i]};
            // An escape that matches none of the cases below keeps its backslash, and the next
            // character is then read on its own. A backslash does not escape another one: `\\$A`
            // gives `\$A`, as the second backslash still pairs with the '$'.
            if (c == u'\\' && i + 1 < n) {
                const QChar next{text[i + 1]};
                if (next == u'$') {
                    out += u'$';
                    i += 2;
                    continue;
                }
                if (doubleQuoted && next == u'"') {
                    out += u'"';
                    i += 2;
                    continue;
                }
                if (doubleQuoted && next == u'n') {
                    out += u'\n';
                    i += 2;
                    continue;
                }
            }
            if (c == u'$') {
                // An unchanged index means no reference starts here, and the '$' is copied below.
                // An unknown name still moves the index on, so it vanishes from the output.
                // Inserted values are not scanned again, so a '$' inside one stays literal.
                const qsizetype end{appendReference(out, text, i)};
                if (end > i) {
                    i = end;
                    continue;
                }
            }
            out += c;
            ++i;
        }
        return out;
    }

private:
    // If a reference starts at text[dollar], appends its value and returns the
    // index after it; otherwise returns dollar unchanged.
    qsizetype appendReference(QString& out, QStringView text, qsizetype dollar)
    {
        const qsizetype n{text.size()};
        const bool braced{dollar + 1 < n && text[dollar + 1] == u'{'};
        const qsizetype nameStart{dollar + (braced ? 2 : 1)};
        if (nameStart >= n || !isNameStart(text[nameStart]))
            return dollar;
        qsizetype nameEnd{nameStart + 1};
        while (nameEnd < n && isNameChar(text[nameEnd]))
            ++nameEnd;
        // An unclosed brace or a foreign character inside it, as in `${A-b}`, makes the whole text
        // literal. For `${HOST}` at index 0 the name runs from 2 to 6 and the caller goes on at 7;
        // for `$HOST/x` it goes on at 5.
        if (braced && (nameEnd >= n || text[nameEnd] != u'}'))
            return dollar;

        append(out, text.sliced(nameStart, nameEnd - nameStart));
        return braced ? nameEnd + 1 : nameEnd;
    }

    void append(QString& out, QStringView name)
    {
        const auto found{index_.constFind(name.toString())};
        if (found == index_.cend())
            return;
        // The reference into the list holds because parse() appends an entry only after its value
        // has been expanded.
        const QString& value{entries_[std::size_t(found.value())].second};
        // With 10 characters of budget left, a value of 25 adds its first 10 and leaves 0; later
        // references then add nothing. Text written directly in the file does not count against
        // the budget.
        const qsizetype take{std::min(value.size(), budget_)};
        out += QStringView{value}.first(take);
        budget_ -= take;
        if (take < value.size() && !warned_) {
            warned_ = true;
            qCWarning(lcDotEnv).noquote()
                << QStringLiteral("Environment file: $NAME references add more than %1 characters;"
                                  " the rest is dropped")
                       .arg(DotEnv::kMaxExpandedChars);
        }
    }

    const std::vector<std::pair<QString, QString>>& entries_;
    QHash<QString, qsizetype> index_{};
    qsizetype budget_{DotEnv::kMaxExpandedChars};
    bool warned_{false};
};

// Passing both texts in one arg() call keeps a "%2" inside the path from being taken for the
// placeholder of the reason.
[[noreturn]] void fail(DotEnvError::Kind kind, const QString& path, const QString& reason)
{
    throw DotEnvError{kind, QStringLiteral("Failed to load environment file %1: %2").arg(path, reason)};
}

} // namespace

DotEnvError::DotEnvError(Kind kind, const QString& message)
    : std::runtime_error{message.toStdString()}, kind_{kind}
{
}

DotEnvError::Kind DotEnvError::kind() const noexcept
{
    return kind_;
}

DotEnv DotEnv::parse(QStringView text)
{
    DotEnv env;
    Expander expander{env.entries_};

    qsizetype lineStart{0};
    // The bound is inclusive so that empty text and the end after a final '\n' count as one empty
    // line, which is skipped. "A=1" has size 3: its line ends at 3, lineStart becomes 4 and the
    // loop stops.
    while (lineStart <= text.size()) {
        qsizetype lineEnd{text.indexOf(u'\n', lineStart)};
        if (lineEnd < 0)
            lineEnd = text.size();
        const QStringView line{withoutComment(text.sliced(lineStart, lineEnd - lineStart)).trimmed()};
        lineStart = lineEnd + 1;

        const qsizetype equals{line.indexOf(u'=')};
        if (equals < 0)
            continue;
        const QString key{keyOf(line.first(equals)).toString()};
        // Testing for a duplicate before the value is read means that a skipped line uses up none
        // of the expansion budget.
        if (key.isEmpty() || expander.contains(key))
            continue;

        QStringView raw{line.sliced(equals + 1).trimmed()};
        QString value;
        // The size test keeps a lone quote from serving as both the opening and the closing one.
        if (raw.size() >= 2 && isQuote(raw.front()) && raw.back() == raw.front()) {
            const QStringView inner{raw.sliced(1, raw.size() - 2)};
            value = raw.front() == u'\'' ? unescapeSingleQuoted(inner) : expander.expand(inner, true);
        } else {
            // A '#' can still be here when a quote follows it: `KEY=a#b'c` passes withoutComment()
            // whole and is cut to `a` at this point.
            const qsizetype hash{raw.indexOf(u'#')};
            if (hash >= 0)
                raw = raw.first(hash).trimmed();
            value = expander.expand(raw, false);
        }

        env.entries_.emplace_back(key, std::move(value));
        // The key becomes known only after its own value was expanded, so `A=$A` gives an empty
        // value.
        expander.define(key);
    }
    return env;
}

DotEnv DotEnv::load(const QString& path)
{
    const QFileInfo info{path};
    if (!info.exists())
        fail(DotEnvError::Kind::FileNotFound, path, QStringLiteral("file not found"));
    if (info.isDir())
        fail(DotEnvError::Kind::Unreadable, path, QStringLiteral("is a directory"));

    QFile file{path};
    if (!file.open(QIODevice::ReadOnly))
        fail(DotEnvError::Kind::Unreadable, path, QStringLiteral("cannot open (%1)").arg(file.errorString()));
    const auto tooLarge{[&] {
        fail(DotEnvError::Kind::TooLarge, path, QStringLiteral("file is larger than the limit of %1 bytes").arg(DotEnv::kMaxFileBytes));
    }};
    if (info.size() > DotEnv::kMaxFileBytes)
        tooLarge();
    // Also a file whose size the system does not tell (a pipe, a device) is read only so far.
    const QByteArray bytes{file.read(DotEnv::kMaxFileBytes + 1)};
    if (file.error() != QFileDevice::NoError)
        fail(DotEnvError::Kind::Unreadable, path, QStringLiteral("cannot read (%1)").arg(file.errorString()));
    // The read asks for one byte more than the limit, which tells a file that just fits (1048576
    // bytes) from one that is too large (1048577 or more).
    if (bytes.size() > DotEnv::kMaxFileBytes)
        tooLarge();

    // The default decoder drops a leading byte-order mark; invalid bytes become U+FFFD.
    QStringDecoder decoder{QStringDecoder::Utf8};
    const QString text{decoder.decode(bytes)};
    // Whitespace only counts as empty: such a file defines nothing and is
    // almost always a truncated or blanked copy.
    if (QStringView{text}.trimmed().isEmpty())
        fail(DotEnvError::Kind::EmptyFile, path, QStringLiteral("file is empty"));

    // The entries own copies of their text, so the result does not depend on the local string that
    // parse() only views.
    return parse(text);
}

std::optional<QString> DotEnv::value(QStringView key) const
{
    // Keys are unique because parse() skips duplicates, so the first match is the only one. The
    // comparison is case-sensitive.
    for (const auto& [name, value] : entries_) {
        if (name == key)
            return value;
    }
    return std::nullopt;
}

QString DotEnv::value(QStringView key, const QString& fallback) const
{
    // The fallback stands in for a missing key only; a line such as `KEY=` yields the empty
    // string.
    return value(key).value_or(fallback);
}

const std::vector<std::pair<QString, QString>>& DotEnv::entries() const noexcept
{
    return entries_;
}

} // namespace marlowen
