#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace marlowen {

// Raised by DotEnv::load; what() is a single line naming the file (UTF-8).
class DotEnvError : public std::runtime_error {
public:
    enum class Kind {
        FileNotFound,
        EmptyFile,
        // The path exists but cannot be opened (a directory, no permission).
        Unreadable,
        // Larger than kMaxFileBytes.
        TooLarge,
    };

    DotEnvError(Kind kind, const QString& message);

    [[nodiscard]] Kind kind() const noexcept;

private:
    Kind kind_{Kind::FileNotFound};
};

// Key-value settings read from an environment file (<assets>/.env); keys keep
// the order of their first definition.
//
// Reading rules, applied line by line (lines end at '\n'):
//  - A comment starts at the first '#' that has no quote character (' or ")
//    anywhere after it on the line; it is cut before anything else happens.
//    So `COLOR="#f00"` and `TITLE='Room #1'` keep their '#', while
//    `KEY="v" # it's` is not cut at all (a quote follows the '#').
//  - The rest is trimmed (which also drops the '\r' of CRLF files); it counts
//    only if non-empty and holding a '='.
//  - Key: text before the first '=', minus a leading `export` word, trimmed.
//    `export` is removed only as a whole word, so `exported_flag` keeps its
//    name. Empty keys are ignored.
//  - Value: text after the first '=', trimmed. Matching outer quotes are
//    removed.
//      'single': only \' is unescaped; no expansion, \n stays two characters.
//      "double": \" becomes ", \n a line break, \$ a literal $, plus expansion.
//      unquoted: cut at the first '#' (like the line rule, no space needed
//        before it: `KEY=a#b` gives "a"), trimmed again, then \$ and expansion.
//    Expansion replaces $NAME and ${NAME} (ASCII letters, digits and '_', not
//    starting with a digit) with the value of a key defined on an earlier line,
//    or with nothing. The process environment is not consulted. A '$' that
//    does not start a reference stays as it is.
//  - The first definition of a key wins; later ones are skipped.
class DotEnv {
public:
    // Upper bound on the characters that $NAME references may add during one
    // parse. Real files add a few hundred; the bound stops a file whose values
    // double at every line from exhausting memory. References beyond it are
    // cut short (with a warning).
    static constexpr qsizetype kMaxExpandedChars{qsizetype{1} << 20};

    // A settings file holds a few lines; a larger one is refused before it is read, so that a
    // wrong or hostile file cannot hold up start-up or keep its size in memory for the run.
    static constexpr qint64 kMaxFileBytes{qint64{1} << 20};

    [[nodiscard]] static DotEnv parse(QStringView text);

    // Reads the file as UTF-8 (a leading byte-order mark is skipped) and
    // parses it. A file that is empty or holds only whitespace, or one over
    // kMaxFileBytes, is an error.
    // Throws DotEnvError.
    [[nodiscard]] static DotEnv load(const QString& path);

    [[nodiscard]] std::optional<QString> value(QStringView key) const;
    [[nodiscard]] QString value(QStringView key, const QString& fallback) const;
    [[nodiscard]] const std::vector<std::pair<QString, QString>>& entries() const noexcept;

private:
    std::vector<std::pair<QString, QString>> entries_{};
};

} // namespace marlowen
