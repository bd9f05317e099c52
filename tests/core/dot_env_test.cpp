#include "core/dot_env.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Readable QString output in gtest failure messages.
void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace marlowen {
namespace {

using namespace Qt::StringLiterals;

using Entries = std::vector<std::pair<QString, QString>>;

struct ParseCase {
    const char* name{};
    QString text{};
    Entries expected{};
};

void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

class DotEnvParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(DotEnvParseTest, ProducesEntries)
{
    EXPECT_EQ(DotEnv::parse(GetParam().text).entries(), GetParam().expected);
}

// Raw string literals keep backslashes as the file would hold them.
const ParseCase kParseCases[]{
    {"comments",
     QStringLiteral("# full-line comment\n"
                    "BASE_URL=http://10.0.0.5:8080 # trailing\n"
                    "   # indented comment\n"
                    "SERIAL_PORT=/dev/ttyUSB0#no space needed\n"
                    "# DISABLED=1\n"),
     {{u"BASE_URL"_s, u"http://10.0.0.5:8080"_s}, {u"SERIAL_PORT"_s, u"/dev/ttyUSB0"_s}}},

    {"hash followed by a quote is not a comment",
     QStringLiteral(R"(COLOR="#ff8800"
TITLE='Room #1'
HINT="Hi # it's me"
)"),
     {{u"COLOR"_s, u"#ff8800"_s}, {u"TITLE"_s, u"Room #1"_s}, {u"HINT"_s, u"Hi # it's me"_s}}},

    // The line keeps its '#' (a quote follows), the unquoted value then drops it.
    {"unquoted value is cut at its first hash",
     QStringLiteral(R"(NOTE=open # don't touch
TAG=a#b's
)"),
     {{u"NOTE"_s, u"open"_s}, {u"TAG"_s, u"a"_s}}},

    {"export prefix",
     QStringLiteral("export BASE_URL = 'http://kiosk.local/api'\n"
                    "  export\tSERIAL_PORT=COM3\n"
                    "exported_flag=1\n"),
     {{u"BASE_URL"_s, u"http://kiosk.local/api"_s},
      {u"SERIAL_PORT"_s, u"COM3"_s},
      {u"exported_flag"_s, u"1"_s}}},

    {"trimming keeps quoted whitespace",
     QStringLiteral("  A  =   spaced out   \nB=\"  padded  \"\nC=''\nD=\n"),
     {{u"A"_s, u"spaced out"_s}, {u"B"_s, u"  padded  "_s}, {u"C"_s, u""_s}, {u"D"_s, u""_s}}},

    {"single quotes unescape only the quote",
     QStringLiteral(R"(HOST=h
A='it\'s \n $HOST ${HOST} \$X C:\temp'
)"),
     {{u"HOST"_s, u"h"_s}, {u"A"_s, uR"(it's \n $HOST ${HOST} \$X C:\temp)"_s}}},

    {"double quotes unescape quote and newline",
     QStringLiteral(R"(A="say \"hi\"\nbye"
B="C:\temp\x"
)"),
     {{u"A"_s, u"say \"hi\"\nbye"_s}, {u"B"_s, uR"(C:\temp\x)"_s}}},

    {"backslash n stays literal outside double quotes",
     QStringLiteral(R"(A=line\nline
B='line\nline'
)"),
     {{u"A"_s, uR"(line\nline)"_s}, {u"B"_s, uR"(line\nline)"_s}}},

    {"expansion from earlier lines",
     QStringLiteral(R"(HOST=10.0.0.5
PORT=8080
BASE_URL=http://$HOST:${PORT}/api
QUOTED="${HOST}_$PORT"
)"),
     {{u"HOST"_s, u"10.0.0.5"_s},
      {u"PORT"_s, u"8080"_s},
      {u"BASE_URL"_s, u"http://10.0.0.5:8080/api"_s},
      {u"QUOTED"_s, u"10.0.0.5_8080"_s}}},

    // $HOST_X is one name; HOME is never taken from the process environment.
    {"unknown and later names expand to nothing",
     QStringLiteral(R"(A=[$LATER][${NOPE}][$HOME]
HOST=h
B=$HOST_X.$HOST.
LATER=x
)"),
     {{u"A"_s, u"[][][]"_s}, {u"HOST"_s, u"h"_s}, {u"B"_s, u".h."_s}, {u"LATER"_s, u"x"_s}}},

    {"dollar without a reference stays",
     QStringLiteral(R"(X=x
PRICE=\$5
Q="\${X} \$X"
ODD=$1 $ ${x ${X $-
)"),
     {{u"X"_s, u"x"_s},
      {u"PRICE"_s, u"$5"_s},
      {u"Q"_s, u"${X} $X"_s},
      {u"ODD"_s, u"$1 $ ${x ${X $-"_s}}},

    {"first definition wins",
     QStringLiteral("BASE_URL=http://first\nBASE_URL=http://second\nREF=$BASE_URL\n"),
     {{u"BASE_URL"_s, u"http://first"_s}, {u"REF"_s, u"http://first"_s}}},

    {"lines without key or equals sign are ignored",
     QStringLiteral("=orphan\n  = x\nJUST_TEXT\n\nexport =1\nEQ=a=b\n"),
     {{u"EQ"_s, u"a=b"_s}}},

    {"mismatched quotes stay",
     QStringLiteral("A=\"open\nB='x\"\nC=\"\n"),
     {{u"A"_s, u"\"open"_s}, {u"B"_s, u"'x\""_s}, {u"C"_s, u"\""_s}}},

    {"CRLF line ends",
     QStringLiteral("BASE_URL=http://x\r\nSERIAL_PORT='COM3'\r\n# c\r\nNAME=\"a b\" # c\r\nLAST=1"),
     {{u"BASE_URL"_s, u"http://x"_s},
      {u"SERIAL_PORT"_s, u"COM3"_s},
      {u"NAME"_s, u"a b"_s},
      {u"LAST"_s, u"1"_s}}},
};

INSTANTIATE_TEST_SUITE_P(Rules, DotEnvParseTest, testing::ValuesIn(kParseCases),
                         [](const testing::TestParamInfo<ParseCase>& info) {
                             std::string name{info.param.name};
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

TEST(DotEnvTest, ValueLookupAndFallback)
{
    const DotEnv env{DotEnv::parse(u"BASE_URL=http://x\nEMPTY=\n")};
    EXPECT_EQ(env.value(u"BASE_URL"), std::optional<QString>{QStringLiteral("http://x")});
    EXPECT_EQ(env.value(u"SERIAL_PORT"), std::nullopt);
    EXPECT_EQ(env.value(u"SERIAL_PORT", QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_EQ(env.value(u"EMPTY", QStringLiteral("none")), QString{});
}

// Each line doubles the previous value: unbounded, 60 lines would need 2^60 characters.
TEST(DotEnvTest, ExpansionIsBounded)
{
    QString text{QStringLiteral("K0=0123456789abcdef\n")};
    for (int i{1}; i < 60; ++i)
        text += QStringLiteral("K%1=$K%2$K%2\n").arg(i).arg(i - 1);

    const DotEnv env{DotEnv::parse(text)};

    ASSERT_EQ(env.entries().size(), 60u);
    EXPECT_EQ(env.value(u"K2"), QStringLiteral("0123456789abcdef").repeated(4));
    qsizetype total{0};
    for (const auto& entry : env.entries())
        total += entry.second.size();
    EXPECT_LE(total, text.size() + DotEnv::kMaxExpandedChars);
}

class DotEnvLoadTest : public testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path{dir_.filePath(name)};
        QFile file{path};
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    static void expectError(const QString& path, DotEnvError::Kind kind, const QString& reason)
    {
        try {
            (void)DotEnv::load(path);
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const DotEnvError& error) {
            EXPECT_EQ(error.kind(), kind);
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QStringLiteral("Failed to load environment file %1: %2").arg(path, reason));
        }
    }

    QTemporaryDir dir_{};
};

TEST_F(DotEnvLoadTest, ReadsUtf8AndSkipsByteOrderMark)
{
    ASSERT_TRUE(dir_.isValid());
    const QString path{write(QStringLiteral(".env"),
                             QByteArray{"\xEF\xBB\xBF"
                                        "BASE_URL=http://x\r\n"
                                        "TITLE=\xD0\x96\xD0\x9A \xC2\xAB"
                                        "S\xC3\xBC"
                                        "d\xC2\xBB\r\n"})};
    const DotEnv env{DotEnv::load(path)};
    EXPECT_EQ(env.entries(), (Entries{{u"BASE_URL"_s, u"http://x"_s}, {u"TITLE"_s, u"ЖК «Süd»"_s}}));
}

TEST_F(DotEnvLoadTest, CommentOnlyFileLoadsWithoutEntries)
{
    ASSERT_TRUE(dir_.isValid());
    EXPECT_TRUE(DotEnv::load(write(QStringLiteral(".env"), "# BASE_URL=\n")).entries().empty());
}

TEST_F(DotEnvLoadTest, MissingFile)
{
    ASSERT_TRUE(dir_.isValid());
    expectError(dir_.filePath(QStringLiteral(".env")), DotEnvError::Kind::FileNotFound,
                QStringLiteral("file not found"));
}

TEST_F(DotEnvLoadTest, EmptyFile)
{
    ASSERT_TRUE(dir_.isValid());
    const std::pair<const char*, QByteArray> cases[]{
        {"zero bytes", QByteArray{}},
        {"byte-order mark only", QByteArray{"\xEF\xBB\xBF"}},
        {"whitespace only", QByteArray{" \r\n\n\t\n"}},
    };
    int n{0};
    for (const auto& [label, bytes] : cases) {
        SCOPED_TRACE(label);
        expectError(write(QStringLiteral("env%1").arg(++n), bytes), DotEnvError::Kind::EmptyFile,
                    QStringLiteral("file is empty"));
    }
}

TEST_F(DotEnvLoadTest, FileOverOneMegabyteIsRefused)
{
    ASSERT_TRUE(dir_.isValid());
    const QByteArray line{"BASE_URL=http://x\n"};
    const QByteArray atLimit{line + QByteArray(DotEnv::kMaxFileBytes - line.size(), '#')};
    EXPECT_EQ(DotEnv::load(write(QStringLiteral("at-limit"), atLimit)).value(u"BASE_URL"), u"http://x"_s);
    expectError(write(QStringLiteral("over-limit"), atLimit + '#'), DotEnvError::Kind::TooLarge,
                QStringLiteral("file is larger than the limit of 1048576 bytes"));
}

TEST_F(DotEnvLoadTest, DirectoryIsUnreadable)
{
    ASSERT_TRUE(dir_.isValid());
    expectError(dir_.path(), DotEnvError::Kind::Unreadable, QStringLiteral("is a directory"));
}

} // namespace
} // namespace marlowen
