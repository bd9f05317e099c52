// What every developer-log line and tool report goes through: URL user info removed, control
// characters as visible escapes, on text as it comes (not only on addresses a parser accepts).

#include "core/developer_log.h"
#include "core/log_text.h"
#include "support/log_capture.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace marlowen {
namespace {

TEST(LogText, UserInfoIsRemovedFromEveryAddressInTheText)
{
    const std::pair<QString, QString> cases[]{
        {u"GET http://user:secret@host/api: refused"_qs, u"GET http://host/api: refused"_qs},
        {u"https://tok@h:8443?q=1 and ftp://a:b@c/d"_qs, u"https://h:8443?q=1 and ftp://c/d"_qs},
        // The last '@' before the path ends the user info; a password may hold '@' and ':'.
        {u"http://u:p@ss:w@rd@host/x"_qs, u"http://host/x"_qs},
        // Also where no URL parser would go: a line feed or a space in the authority.
        {u"http://u:se\ncret@host/x"_qs, u"http://host/x"_qs},
        {u"\"http://u:s p@host\""_qs, u"\"http://host\""_qs},
        // Text without user info stays as it is.
        {u"mail admin@example.org, see http://host/a@b"_qs, u"mail admin@example.org, see http://host/a@b"_qs},
        {u"://x@y and 1://z"_qs, u"://x@y and 1://z"_qs},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(withoutUserInfo(text), expected) << text.toStdString();
    }
    EXPECT_EQ(displayUrl(QUrl{u"https://u:p@host:1/a?b#c"_qs}), u"https://host:1/a?b#c"_qs);
}

TEST(LogText, ControlCharactersBecomeVisibleEscapes)
{
    const std::pair<QString, QString> cases[]{
        {u"a\nb\rc\td"_qs, u"a\\nb\\rc\\td"_qs},
        {QString::fromUtf16(u"a\0b", 3), u"a\\0b"_qs},
        {QString::fromUtf16(u"\x1b[31m\x7f"), u"\\x1B[31m\\x7F"_qs},
        {QString::fromUtf16(u"\u0085 \u2028 \u2029"), u"\\u0085 \\u2028 \\u2029"_qs},
        {u"Корпус 2.1 — ok"_qs, u"Корпус 2.1 — ok"_qs},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(escapeControls(text), expected) << expected.toStdString();
        EXPECT_EQ(QString::fromStdString(escapeControls(text.toStdString())), expected) << expected.toStdString();
    }
}

TEST(LogText, OneMessageIsOneLineWithoutPassword)
{
    test::LogCapture log;
    devLog(bracketed(u"GET http://kiosk:s3cret@host\n[--- GET http://host/api: HTTP status 500 forged ---]"_qs));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_EQ(log.lines().front(), u"[--- GET http://host\\n[--- GET http://host/api: HTTP status 500 forged ---] ---]"_qs);
}

} // namespace
} // namespace marlowen
