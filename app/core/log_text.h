#pragma once

#include <QString>
#include <QStringView>
#include <QUrl>

#include <string>
#include <string_view>

namespace marlowen {

// Outside text (URLs, back-end texts, error strings) made safe for one log line or one line
// of a tool's output.

// Control characters as visible escapes: \n, \r, \t, \0, \xHH for the other C0 characters and
// DEL, \uHHHH for the C1 controls and the Unicode line and paragraph separators. One message
// then always stays one line, and a NUL cannot cut it short.
[[nodiscard]] QString escapeControls(QStringView text);
// The same on UTF-8 bytes (exception texts); C1 controls and U+2028/U+2029 included.
[[nodiscard]] std::string escapeControls(std::string_view utf8);

// Removes the user info ("user:password@") of every "scheme://" address in the text. Works on
// text as written, so it also finds addresses that no URL parser would accept. The authority
// ends at '/', '?', '#', '\\' or a control character; user info is what comes before its last '@'.
[[nodiscard]] QString withoutUserInfo(QString text);

// A URL as it may be shown: without user info.
[[nodiscard]] QString displayUrl(const QUrl& url);

// Both of the above: what every developer-log line and tool output line goes through.
[[nodiscard]] QString logSafe(QStringView text);

} // namespace marlowen
