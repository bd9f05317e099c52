// Restyling of floor-plan SVG text: fixtures under tests/fixtures/plans, each NAME.svg with its
// expected output NAME.out.svg, or a failure.
#include "services/converter_svg_to_png.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>

namespace marlowen {
namespace {

std::string fixture(const std::string& name)
{
    QFile file{QStringLiteral(MARLOWEN_SOURCE_DIR "/tests/fixtures/plans/") + QString::fromStdString(name)};
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture " << name;
        return {};
    }
    return file.readAll().toStdString();
}

class Restyled : public testing::TestWithParam<const char*> {};

// Patterns, group children with one, two, three and unknown classes, own styles replaced, nested
// groups, top-level children restyled only when the text starts with the root, repeated and
// grouped selectors, rules split at tabs only, CDATA and comments in the style text, a design
// tool's DOCTYPE whose internal entities (namespaces, colours, nested, quoted) are expanded in
// attributes and text but not in comments or CDATA.
TEST_P(Restyled, GivesExpectedText)
{
    const std::string name{GetParam()};
    EXPECT_EQ(ConverterSvgToPng::restyle(fixture(name + ".svg")), fixture(name + ".out.svg"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures,
                         Restyled,
                         testing::Values("root_first", "declaration_first", "whitespace_first", "line_break_rules",
                                         "grouped_and_repeated_rules", "cdata_and_comment",
                                         "design_tool_entities"));

struct Failure {
    const char* fixture;
    const char* message;
};

class Rejected : public testing::TestWithParam<Failure> {};

TEST_P(Rejected, ThrowsPlanError)
{
    const std::string text{GetParam().fixture[0] == '\0' ? std::string{} : fixture(GetParam().fixture)};
    try {
        (void)ConverterSvgToPng::restyle(text);
        FAIL() << "restyled without error";
    } catch (const PlanError& error) {
        EXPECT_NE(std::string{error.what()}.find(GetParam().message), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures,
                         Rejected,
                         testing::Values(Failure{"no_style.svg", "no style element"},
                                         Failure{"blank_rule_piece.svg", "without a brace"},
                                         Failure{"rule_without_brace.svg", "without a brace: \"st1\""},
                                         Failure{"not_well_formed.svg", "invalid SVG text"},
                                         Failure{"two_roots.svg", "more than one root element"},
                                         Failure{"", "no root element"},
                                         Failure{"billion_laughs.svg", "entities expand to more than 1048576 bytes"},
                                         Failure{"external_entity.svg", "external entity \"secret\", which is never loaded"},
                                         Failure{"entity_loop.svg", "refers to itself"}));

// Plans from outside are bounded before any heavy work: text size, element count.
TEST(Bounds, OversizedTextAndTooManyElementsFail)
{
    const std::string head{"<svg xmlns=\"http://www.w3.org/2000/svg\"><style>\t.st0{fill:#FFFFFF;}\t</style>"};
    std::string elements{head};
    for (std::size_t i{2}; i < ConverterSvgToPng::kMaxElements; ++i) { // after the root and the style
        elements += "<g/>";
    }
    EXPECT_NO_THROW((void)ConverterSvgToPng::restyle(elements + "</svg>")) << "exactly at the bound";
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[]{
        {elements + "<g/></svg>", "the plan has more than 200000 elements"},
        // Those inside a pattern the rewrite drops (it is not walked into) count as well.
        {head + "<pattern><g>" + elements.substr(head.size() + 4) + "</g></pattern></svg>", "the plan has more than 200000 elements"},
        {head + std::string(ConverterSvgToPng::kMaxBytes, ' ') + "</svg>", "the plan is larger than 8388608 bytes"},
    };
    for (const Case& c : cases) {
        try {
            (void)ConverterSvgToPng::restyle(c.text);
            ADD_FAILURE() << "restyled without error: " << c.message;
        } catch (const PlanError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(MapStyle, LaterRuleWinsAndShortPiecesAreSkipped)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<style>\t.a{x:1;}\tb\t.a{x:2;}\t.c{}\t</style>"));
    const ConverterSvgToPng::StyleMap map{ConverterSvgToPng::_getMapStyle(document.first_child())};
    EXPECT_EQ(map, (ConverterSvgToPng::StyleMap{{".a", "x:2;"}, {".c", ""}}));
}

// A removed pattern takes any pattern inside it along; a pattern that stays keeps an inner
// near-empty one only until that one's own turn.
TEST(Patterns, NestedPatternsAreDecidedOnTheOriginalTree)
{
    const std::string text{"<svg><style>.a{b:c;}</style><pattern id=\"o\"><pattern id=\"i\"/></pattern>"
                           "<pattern id=\"k\"><pattern id=\"j\"/><rect/></pattern></svg>"};
    EXPECT_EQ(ConverterSvgToPng::restyle(text), "<svg><pattern id=\"k\"><rect/></pattern></svg>");
}

} // namespace
} // namespace marlowen
