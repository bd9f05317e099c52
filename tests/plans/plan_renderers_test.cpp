// The plan renderer processes: a plan drawn through them matches the same plan drawn here; a
// renderer that goes over its memory or processor limit, crashes, is killed or stops answering
// fails that one job with the limit named and is replaced, so the next plan draws; the
// renderer cannot open sockets, write files or read outside the system's libraries and fonts.
// The cheap bounds on text and embedded pictures fail a plan before any renderer sees it.
#include "demo_backend/demo_data.h"
#include "plans/hostile_plan_texts.h"
#include "services/converter_svg_to_png.h"
#include "services/plan_bounds.h"
#include "services/plan_render.h"
#include "services/plan_renderers.h"

#include <QBuffer>
#include <QImage>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <regex>
#include <string>
#include <string_view>

namespace marlowen {
namespace {

using namespace std::chrono_literals;

// A demo plan as the back-end serves it.
const std::string& servedPlan()
{
    static const std::string plan{[] {
        const demo::DemoData data{"http://127.0.0.1:8787"};
        return *data.layoutPlanSvg(data.layouts().front().id);
    }()};
    return plan;
}

// The same, restyled, as it goes to a renderer.
const std::string& demoPlan()
{
    static const std::string plan{ConverterSvgToPng::restyle(servedPlan())};
    return plan;
}

PlanJob rasterJob(std::string text, std::uint64_t drawing, std::uint32_t width = 120, std::uint32_t height = 90)
{
    PlanJob job;
    job.kind = PlanJob::Kind::Raster;
    job.drawing = drawing;
    job.width = width;
    job.height = height;
    job.text = std::move(text);
    return job;
}

// Renderers of the test's own: the stand-in program, with limits small enough for a test.
class PlanRenderersTest : public testing::Test {
protected:
    PlanRenderersTest()
    {
        renderers.setProgram(MARLOWEN_STAND_IN_PLAN_RENDERER);
        PlanRendererLimits limits;
        limits.memoryMb = 384;
        limits.processorTime = 3s;
        // Far beyond 3 s of processor time even on a busy machine, but for the case that sleeps.
        limits.answerTime = 60s;
        renderers.configure(limits);
    }

    PlanRenderers renderers;
};

TEST_F(PlanRenderersTest, DrawsWhatThisProcessDraws)
{
    PlanJob measure;
    measure.kind = PlanJob::Kind::Measure;
    measure.drawing = 1;
    measure.text = demoPlan();
    const PlanRendering measured{renderers.run(measure)};
    ASSERT_EQ(measured.outcome, PlanRendering::Outcome::Done) << measured.why;

    PlanRenderer here;
    const PlanAnswer local{here.handle(measure)};
    EXPECT_EQ(measured.size, QSize(static_cast<int>(local.width), static_cast<int>(local.height)));

    // Two sizes of the same drawing, the second from the parse the renderer kept.
    for (const QSize size : {QSize{54, 73}, QSize{700, 520}}) {
        const PlanJob job{rasterJob(demoPlan(), 1, static_cast<std::uint32_t>(size.width()), static_cast<std::uint32_t>(size.height()))};
        const PlanRendering drawn{renderers.run(job)};
        ASSERT_EQ(drawn.outcome, PlanRendering::Outcome::Done) << drawn.why;
        const PlanAnswer expected{here.handle(job)};
        ASSERT_EQ(drawn.image.size(), size);
        ASSERT_EQ(static_cast<std::size_t>(drawn.image.sizeInBytes()), expected.pixels.size());
        EXPECT_EQ(std::memcmp(drawn.image.constBits(), expected.pixels.data(), expected.pixels.size()), 0) << "at " << size.width() << "x" << size.height();
    }
    EXPECT_EQ(renderers.replaced(), 0);
}

TEST_F(PlanRenderersTest, RejectedTextIsAnAnswerNotAFailure)
{
    const PlanRendering rejected{renderers.run(rasterJob("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", 2))};
    EXPECT_EQ(rejected.outcome, PlanRendering::Outcome::Rejected);
    EXPECT_FALSE(rejected.why.empty());
    EXPECT_EQ(renderers.replaced(), 0);
}

struct Stop {
    const char* name;
    std::string (*plan)();
    const char* why; // a pattern for the end of "the plan renderer was stopped: ..."
};

void PrintTo(const Stop& stop, std::ostream* out)
{
    *out << stop.name;
}

const Stop kStops[]{
    {"spins", [] { return test::withOnTop(demoPlan(), "<!--spin-->"); }, "it took more than 3 s of processor time|it took more processor time than its limit"},
    {"sleeps", [] { return test::withOnTop(demoPlan(), "<!--sleep-->"); }, "it did not answer within 4000 ms"},
    {"killed_mid_job", [] { return test::withOnTop(demoPlan(), "<!--killed-->"); }, "it crashed with signal 9 .*"},
    {"allocates_without_end", [] { return test::withOnTop(demoPlan(), "<!--hog-->"); }, "it needed more than 384 MB of memory"},
    // The hostile plans themselves, past the cheap bounds, against librsvg's own appetite.
    {"megabyte_of_text", [] { return ConverterSvgToPng::restyle(test::withMegabyteOfText(servedPlan())); },
     "it needed more than 384 MB of memory|it took more than 3 s of processor time|it took more processor time than its limit"},
    {"picture_of_8000_squared", [] { return test::withLargePicture(demoPlan()); }, "it needed more than 384 MB of memory"},
};

class RendererStops : public PlanRenderersTest, public testing::WithParamInterface<Stop> {};

TEST_P(RendererStops, TheJobFailsWithItsLimitAndTheNextPlanDraws)
{
    // Under AddressSanitizer (the sanitized tree) a renderer sets no address-space limit, so
    // the cases that only that limit stops cannot end as they do on a kiosk.
    const bool sanitized{dlsym(RTLD_DEFAULT, "__asan_init") != nullptr};
    if (sanitized && std::string_view{GetParam().why} == "it needed more than 384 MB of memory") {
        GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    }
    if (std::string_view{GetParam().name} == "sleeps") {
        PlanRendererLimits limits{renderers.limits()};
        limits.answerTime = 4s;
        renderers.configure(limits);
    }
    // Each renderer has had a job: the replacement is a new process.
    ASSERT_EQ(renderers.run(rasterJob(demoPlan(), 10)).outcome, PlanRendering::Outcome::Done);
    ASSERT_EQ(renderers.run(rasterJob(demoPlan(), 11)).outcome, PlanRendering::Outcome::Done);

    const PlanRendering failed{renderers.run(rasterJob(GetParam().plan(), 12, 600, 600))};
    EXPECT_EQ(failed.outcome, PlanRendering::Outcome::Stopped);
    EXPECT_TRUE(std::regex_match(failed.why, std::regex{std::string{"the plan renderer was stopped: ("} + GetParam().why + ")"})) << failed.why;
    EXPECT_EQ(renderers.replaced(), 1);

    // Both renderers take the next plans, the replaced one among them.
    for (std::uint64_t drawing{13}; drawing < 17; ++drawing) {
        const PlanRendering next{renderers.run(rasterJob(demoPlan(), drawing))};
        EXPECT_EQ(next.outcome, PlanRendering::Outcome::Done) << next.why;
    }
    EXPECT_EQ(renderers.replaced(), 1);
}

INSTANTIATE_TEST_SUITE_P(Limits, RendererStops, testing::ValuesIn(kStops), [](const auto& info) { return std::string{info.param.name}; });

TEST_F(PlanRenderersTest, TheRendererReachesNoSocketFileOrEnvironment)
{
    const PlanRendering probed{renderers.run(rasterJob(test::withOnTop(demoPlan(), "<!--probe-->"), 20))};
    // 128 alone: no bit for a socket, a file read or written, an environment, an open
    // descriptor or a missing address-space limit (see stand_in_plan_renderer.cpp).
    EXPECT_EQ(probed.why, "the plan renderer was stopped: it ended with status 128");
}

TEST_F(PlanRenderersTest, JobsFromSeveralThreadsEachGetTheirOwnRaster)
{
    std::vector<std::future<PlanRendering>> jobs;
    for (std::uint32_t i{0}; i < 6; ++i) {
        jobs.push_back(std::async(std::launch::async, [this, i] { return renderers.run(rasterJob(demoPlan(), 30 + i % 2, 40 + i, 30 + i)); }));
    }
    for (std::uint32_t i{0}; i < 6; ++i) {
        const PlanRendering drawn{jobs[i].get()};
        ASSERT_EQ(drawn.outcome, PlanRendering::Outcome::Done) << drawn.why;
        EXPECT_EQ(drawn.image.size(), QSize(static_cast<int>(40 + i), static_cast<int>(30 + i)));
    }
}

TEST(PlanRendererProgram, IsMissing)
{
    PlanRenderers renderers;
    renderers.setProgram("/nonexistent/marlowen-plan-renderer");
    const PlanRendering failed{renderers.run(rasterJob(demoPlan(), 1))};
    EXPECT_EQ(failed.outcome, PlanRendering::Outcome::Stopped);
    EXPECT_NE(failed.why.find("/nonexistent/marlowen-plan-renderer"), std::string::npos) << failed.why;
}

// The cheap bounds, on the restyled text.
struct Bounded {
    const char* name;
    std::string (*plan)();
    const char* why; // empty: within the bounds
};

void PrintTo(const Bounded& bounded, std::ostream* out)
{
    *out << bounded.name;
}

// The demo plan with `count` grey pictures of width x height embedded in `format`.
std::string withPictures(int width, int height, const char* format, int count = 1)
{
    QImage image{width, height, QImage::Format_RGB32};
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer{&bytes};
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    std::string markup;
    for (int i{0}; i < count; ++i) {
        markup += std::string{"<image width=\"10\" height=\"10\" href=\"data:image/"} + format + ";base64," + bytes.toBase64().toStdString() + "\"/>";
    }
    return test::withOnTop(demoPlan(), markup);
}

std::string textOf(std::size_t characters, const char* unit)
{
    std::string text;
    for (std::size_t i{0}; i < characters; ++i) {
        text += unit;
    }
    return test::withOnTop(demoPlan(), "<text x=\"1\" y=\"20\">" + text + "</text>");
}

const Bounded kBounded[]{
    {"demo_plan", [] { return demoPlan(); }, ""},
    {"text_at_the_bound", [] { return textOf(PlanBounds::kMaxTextCharacters - 2000, "x"); }, ""},
    {"text_over_the_bound", [] { return textOf(PlanBounds::kMaxTextCharacters + 1, "x"); }, "the plan has more than 100000 characters of text"},
    // A character reference or a two-byte character is one character, not several.
    {"references_count_once", [] { return textOf(PlanBounds::kMaxTextCharacters / 2 - 1000, "&amp;\xc3\xa9"); }, ""},
    {"text_in_cdata", [] { return test::withOnTop(demoPlan(), "<text><![CDATA[" + std::string(PlanBounds::kMaxTextCharacters + 1, 'x') + "]]></text>"); },
     "the plan has more than 100000 characters of text"},
    {"megabyte_of_text", [] { return ConverterSvgToPng::restyle(test::withMegabyteOfText(servedPlan())); }, "the plan has more than 100000 characters of text"},
    {"png_within", [] { return withPictures(2000, 2000, "png"); }, ""},
    {"png_8000_squared", [] { return test::withLargePicture(demoPlan()); }, "the plan's embedded pictures have more than 16777216 pixels"},
    {"jpeg_over", [] { return withPictures(4097, 4097, "jpeg"); }, "the plan's embedded pictures have more than 16777216 pixels"},
    {"bmp_within", [] { return withPictures(1000, 1000, "bmp"); }, ""},
    // A header alone (5000 x -4000: rows from the top) is what the bound reads.
    {"bmp_header_over", [] { return test::withOnTop(demoPlan(), "<image href=\"data:image/bmp;base64," + QByteArray{"BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x88\x13\0\0\x60\xF0\xFF\xFF", 26}.toBase64().toStdString() + "\"/>"); },
     "the plan's embedded pictures have more than 16777216 pixels"},
    {"pictures_add_up", [] { return withPictures(3000, 3000, "png", 2); }, "the plan's embedded pictures have more than 16777216 pixels"},
};

class PlanBoundsCheck : public testing::TestWithParam<Bounded> {};

TEST_P(PlanBoundsCheck, FailsOnlyOverABound)
{
    const std::optional<std::string> over{PlanBounds::check(GetParam().plan())};
    EXPECT_EQ(over.value_or(""), GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(Plans, PlanBoundsCheck, testing::ValuesIn(kBounded), [](const auto& info) { return std::string{info.param.name}; });

} // namespace
} // namespace marlowen
