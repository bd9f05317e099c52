// Plans that would take a renderer down, on the first card of the apartment list of the whole
// kiosk: a megabyte of text, as many elements as a plan may have, a picture of 8000x8000 pixels,
// a renderer killed while it measures or while it draws, and one that computes without end.
// The plans are drawn by renderer processes (a stand-in that fails on cue, otherwise the real
// one): while the first card's thumbnail takes the plan the kiosk keeps drawing (frames
// reported against the 100 ms goal) and stays under 600 MB resident; the failure is one line per
// attempt naming the URL and the limit; and the visitor opens the next apartment and its plan
// draws.

#include "faults/fault_kiosk.h"
#include "plans/hostile_plan_texts.h"

#include "blocs.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "services/plan_renderers.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <ostream>
#include <string>

namespace marlowen::test {
namespace {

using namespace std::chrono_literals;

constexpr qint64 kMemoryGoalKb{600 * 1024};

struct Hostile {
    const char* name;
    std::string (*plan)(const std::string& healthy);
    // How each failure line begins after "[--- ", "%1" standing for the URL; empty: it draws;
    // null: it draws, or on a slow machine its renderer is stopped on the processor or clock
    // limit (drawing 199,997 elements takes several seconds of a renderer's time).
    const char* failure;
    // The renderers' processor time a job: the kiosk's own 10 s, or less where a renderer is
    // expected to spend it all.
    std::chrono::seconds processorTime{10};
};

void PrintTo(const Hostile& hostile, std::ostream* out)
{
    *out << hostile.name;
}

const Hostile kHostile[]{
    {"megabyte_of_text", [](const std::string& plan) { return withMegabyteOfText(plan); },
     "the SVG renderer rejected the plan %1: the plan has more than 100000 characters of text ---]"},
    {"elements_199997", [](const std::string& plan) { return withElementsUpTo(plan, 199997); }, nullptr},
    {"picture_8000_squared", [](const std::string& plan) { return withLargePicture(plan); },
     "the SVG renderer rejected the plan %1: the plan's embedded pictures have more than 16777216 pixels ---]"},
    {"renderer_killed_while_measuring", [](const std::string& plan) { return withOnTop(plan, "<!--killed-->"); },
     "the SVG renderer rejected the plan %1: the plan renderer was stopped: it crashed with signal 9"},
    {"renderer_killed_while_drawing", [](const std::string& plan) { return withOnTop(plan, "<!--killed-while-drawing-->"); },
     "the SVG renderer could not draw the plan %1: the plan renderer was stopped: it crashed with signal 9"},
    {"renderer_hangs", [](const std::string& plan) { return withOnTop(plan, "<!--spin-->"); },
     "the SVG renderer rejected the plan %1: the plan renderer was stopped: it took more", 3s},
};

class PlanRendererFaultTest : public ::testing::TestWithParam<Hostile> {};

TEST_P(PlanRendererFaultTest, TheKioskKeepsDrawingAndTheNextPlanDraws)
{
    const Hostile& hostile = GetParam();
    FaultKiosk faults;
    KioskFixture& kiosk = faults.kiosk();
    // After the kiosk's start-up, which configured the renderers from its settings.
    PlanRenderers::session().setProgram(MARLOWEN_STAND_IN_PLAN_RENDERER);
    PlanRendererLimits limits;
    limits.processorTime = hostile.processorTime;
    PlanRenderers::session().configure(limits);
    ASSERT_TRUE(faults.activate());
    const demo::DemoData data{faults.origin().toStdString()};
    const QString url = cheapestPlan(data);
    ASSERT_TRUE(url.startsWith(faults.origin() + QStringLiteral("/plans/")));
    const std::string path = url.mid(faults.origin().size()).toStdString();
    const auto layout = data.layoutPlanSvg(std::stoll(path.substr(7)));
    ASSERT_TRUE(layout.has_value());
    FaultBackend::Options options;
    options.faults.body[path] = hostile.plan(*layout);
    ASSERT_TRUE(faults.serve(options));

    kiosk.log().clear();
    faults.openFromMenu(QStringLiteral("ApartmentSelectionRoute"));
    auto& holder = Blocs::rootScope()->get<ApartmentInfoBloc>();
    ASSERT_TRUE(waitUntil([&] { return holder.loaded(); }, 20000));
    const auto& flats = holder.flats();
    ASSERT_EQ(flats.front()->bigLayout, url) << "the hostile plan is the first card's";
    QQuickItem* card = kiosk.waitFor(QStringLiteral("apartmentCard_%1").arg(flats.front()->id));
    ASSERT_NE(card, nullptr);

    // From the list's first screen on, while its first thumbnail takes the plan.
    faults.meter().start();
    QQuickItem* thumbnail = card->findChild<QQuickItem*>(QStringLiteral("cardThumbnail"));
    ASSERT_NE(thumbnail, nullptr);
    const bool mayStop = hostile.failure == nullptr;
    EXPECT_TRUE(waitUntil([&] { return showsPicture(thumbnail) || !faults.failureLines().isEmpty(); }, 60000));
    const bool drawn = mayStop ? faults.failureLines().isEmpty() : hostile.failure[0] == '\0';
    const QString lineStart = QStringLiteral("[--- ")
        + (mayStop ? QStringLiteral("the SVG renderer rejected the plan %1: the plan renderer was stopped: it ")
                   : QString::fromUtf8(hostile.failure))
              .replace(QStringLiteral("%1"), url);
    if (drawn) {
        EXPECT_TRUE(showsPicture(thumbnail)) << kiosk.log().lines().join(u'\n').toStdString();
    }
    const int frames = faults.meter().frames();
    (void)waitUntil([&] { return faults.meter().frames() >= frames + 10; }, 3000);
    faults.expectResponsive(hostile.name);
    const qint64 peakKb = processStatusKb("VmHWM");
    std::cout << "[renderer faults] " << hostile.name << ": peak resident " << peakKb / 1024 << " MB, renderers replaced "
              << PlanRenderers::session().replaced() << std::endl;
    EXPECT_GT(peakKb, 0);
    if (!underAddressSanitizer()) {
        EXPECT_LT(peakKb, kMemoryGoalKb);
    }
    const QStringList lines = faults.failureLines();
    if (drawn && !mayStop) {
        EXPECT_EQ(lines, QStringList{});
    } else {
        if (!drawn) {
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_FALSE(showsPicture(thumbnail)) << "an undrawable plan shows empty";
        }
        // A plan that a limit may stop can also be stopped at another size after the
        // thumbnail drew: each such line names a renderer's limit.
        for (const QString& line : lines) {
            EXPECT_TRUE(line.startsWith(lineStart)) << line.toStdString();
        }
    }

    // The visitor opens the next apartment with another plan: it draws.
    const auto next = std::find_if(flats.begin(), flats.end(), [&](const auto& flat) { return flat->bigLayout != url; });
    ASSERT_NE(next, flats.end());
    QQuickItem* nextCard = kiosk.waitFor(QStringLiteral("apartmentCard_%1").arg((*next)->id));
    ASSERT_NE(nextCard, nullptr);
    faults.tap(nextCard->findChild<QQuickItem*>(QStringLiteral("cardToggle")));
    ASSERT_TRUE(waitUntil([nextCard] { return nextCard->height() == 1017; }, 3000));
    QQuickItem* nextPlan = nextCard->findChild<QQuickItem*>(QStringLiteral("cardPlan"));
    ASSERT_NE(nextPlan, nullptr);
    EXPECT_TRUE(waitUntil([&] { return showsPicture(nextPlan); }, 15000));
    EXPECT_TRUE(waitUntil([&] { return !showsOneColour(kiosk.window(), nextPlan); }, 10000)) << "the next plan is drawn";
}

INSTANTIATE_TEST_SUITE_P(Plans, PlanRendererFaultTest, ::testing::ValuesIn(kHostile), [](const auto& info) { return std::string{info.param.name}; });

} // namespace
} // namespace marlowen::test
