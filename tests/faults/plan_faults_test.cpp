// The kiosk with one floor plan that the back-end serves badly: its URL hangs, or it carries a
// drawing that cannot be restyled or drawn. The card and the details screen of that apartment
// keep their texts and show an empty plan, every failed attempt logs one line, the other plans
// and the screens go on as usual, and once the plan is served properly it shows, on the card
// and on the details screen, in the same session.

#include "faults/fault_kiosk.h"

#include "blocs.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "widgets/image_custom_widget/plan_cache.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace marlowen::test {
namespace {

// A drawing that restyles (it has its rule and its group) but whose root is no SVG element,
// so the SVG renderer rejects it.
constexpr auto kUndrawable{"<plan xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\"><style>\t.st0{fill:#203040;}\t</style>"
                           "<g><rect class=\"st0\" width=\"100\" height=\"50\"/></g></plan>"};

struct PlanFault {
    const char* name;
    // Puts the fault on the plan's path.
    std::function<void(demo::FaultOptions&, const std::string& path)> set;
    // How each failed attempt's line begins after "[--- ", "%1" standing for the URL.
    const char* line;
};

void PrintTo(const PlanFault& fault, std::ostream* out)
{
    *out << fault.name;
}

// The drawing view inside a plan widget (ImageCustomWidget), if it has made one.
QQuickItem* svgView(QQuickItem* within)
{
    return within != nullptr ? within->findChild<QQuickItem*>(QStringLiteral("planSvg")) : nullptr;
}

QString text(QQuickItem* within, const QString& objectName)
{
    auto* item = within->findChild<QQuickItem*>(objectName);
    return item != nullptr ? item->property("text").toString() : QString{};
}

class PlanFaultTest : public ::testing::TestWithParam<PlanFault> {};

TEST_P(PlanFaultTest, TheCardAndDetailsShowAnEmptyPlanAndTheHealthyPlanShowsLater)
{
    const PlanFault& fault = GetParam();
    FaultKiosk faults;
    KioskFixture& kiosk = faults.kiosk();
    ASSERT_TRUE(faults.activate());
    const QString url = cheapestPlan(demo::DemoData{faults.origin().toStdString()});
    ASSERT_TRUE(url.startsWith(faults.origin()));
    const std::string path = url.mid(faults.origin().size()).toStdString();
    FaultBackend::Options options;
    fault.set(options.faults, path);
    ASSERT_TRUE(faults.serve(options));
    const QString lineStart = QStringLiteral("[--- ") + QString::fromUtf8(fault.line).replace(QStringLiteral("%1"), url);

    kiosk.log().clear();
    faults.meter().start();
    faults.openFromMenu(QStringLiteral("ApartmentSelectionRoute"));
    auto& holder = Blocs::rootScope()->get<ApartmentInfoBloc>();
    ASSERT_TRUE(waitUntil([&] { return holder.loaded(); }, 20000));
    const auto& flats = holder.flats();
    ASSERT_EQ(flats.front()->bigLayout, url) << "the faulty plan is the first card's";
    QQuickItem* card = kiosk.waitFor(QStringLiteral("apartmentCard_%1").arg(flats.front()->id));
    ASSERT_NE(card, nullptr);
    // A card further down with another plan: the fault is one plan's, the others show.
    const auto healthy = std::find_if(flats.begin(), flats.end(), [&](const auto& flat) { return flat->bigLayout != url; });
    ASSERT_NE(healthy, flats.end());
    QQuickItem* healthyCard = kiosk.waitFor(QStringLiteral("apartmentCard_%1").arg((*healthy)->id));
    ASSERT_NE(healthyCard, nullptr) << "a card with another plan is on the first screen";
    EXPECT_TRUE(waitUntil([&] { return showsPicture(healthyCard->findChild<QQuickItem*>(QStringLiteral("cardThumbnail"))); }, 10000));

    // The faulty card: its texts, an empty thumbnail; opened, an empty plan above its row and
    // button.
    QQuickItem* thumbnail = card->findChild<QQuickItem*>(QStringLiteral("cardThumbnail"));
    ASSERT_NE(svgView(thumbnail), nullptr) << "an .svg plan is drawn by the SVG view";
    const QString title = text(card, QStringLiteral("cardTitle"));
    EXPECT_FALSE(title.isEmpty());
    EXPECT_TRUE(text(card, QStringLiteral("cardArea")).endsWith(QStringLiteral(" м²")));
    EXPECT_TRUE(text(card, QStringLiteral("cardPrice")).endsWith(QStringLiteral(" ₽")));
    faults.tap(card->findChild<QQuickItem*>(QStringLiteral("cardToggle")));
    ASSERT_TRUE(waitUntil([card] { return card->height() == 1017; }, 3000));
    QQuickItem* cardPlan = card->findChild<QQuickItem*>(QStringLiteral("cardPlan"));
    ASSERT_NE(svgView(cardPlan), nullptr);
    QQuickItem* row = card->findChild<QQuickItem*>(QStringLiteral("cardInformationRow"));
    ASSERT_NE(row, nullptr);
    EXPECT_GT(row->width(), 0);
    QQuickItem* detailsButton = card->findChild<QQuickItem*>(QStringLiteral("cardDetailsButton"));
    ASSERT_NE(detailsButton, nullptr);
    EXPECT_TRUE(detailsButton->isVisible());
    EXPECT_FALSE(showsPicture(thumbnail));
    EXPECT_FALSE(showsPicture(cardPlan));

    // Its details screen: the texts on the right, an empty plan panel on the left.
    kiosk.waitFor(QStringLiteral("apartmentList"))->setProperty("contentY", 700.0);
    (void)waitUntil([] { return false; }, 200);
    faults.tap(detailsButton);
    QQuickItem* details = kiosk.waitFor(QStringLiteral("ApartmentInfoScreen"));
    ASSERT_NE(details, nullptr);
    QQuickItem* infoPlan = kiosk.waitFor(QStringLiteral("infoPlan"));
    ASSERT_NE(svgView(infoPlan), nullptr);
    EXPECT_EQ(text(details, QStringLiteral("infoTitle")), title);
    EXPECT_EQ(text(details, QStringLiteral("infoPrice")), text(card, QStringLiteral("cardPrice")));

    // A drawing fails each fetch at once, with one line for each view's request (requests that
    // overlap share a fetch). A hang fails at the 10 s receive limit: the thumbnail's fetch,
    // which the card's and the details' plans joined; by then the list's views have gone with
    // their hidden screen, which ends their requests without a failure, and the details' plan is
    // the one request left to fail. Nothing else fails meanwhile.
    const bool hangs = !options.faults.delayMs.empty();
    const auto attempts = [&] {
        if (hangs) {
            return faults.backend()->heldRequests();
        }
        const auto targets = faults.backend()->requestTargets();
        return static_cast<int>(std::count(targets.begin(), targets.end(), path));
    };
    if (hangs) {
        EXPECT_EQ(faults.failureLines(), QStringList{}) << "no failure before the time limit";
    }
    EXPECT_TRUE(waitUntil([&] { return faults.failureLines().size() >= (hangs ? 1 : attempts()); }, 15000));
    (void)waitUntil([] { return false; }, 500);
    const QStringList lines = faults.failureLines();
    if (hangs) {
        EXPECT_EQ(attempts(), 1) << "one fetch shared by the thumbnail, the card's plan and the details' plan";
        EXPECT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    } else {
        EXPECT_GE(attempts(), 2) << "the list's views, then the details' plan";
        EXPECT_GE(lines.size(), attempts()) << lines.join(u'\n').toStdString();
    }
    for (const QString& line : lines) {
        EXPECT_TRUE(line.startsWith(lineStart)) << line.toStdString();
    }
    EXPECT_FALSE(showsPicture(infoPlan));
    EXPECT_EQ(PlanCache::session().find(url), nullptr) << "a failed plan is not kept for the session";
    faults.expectResponsive(fault.name);
    EXPECT_TRUE(showsOneColour(kiosk.window(), kiosk.find(QStringLiteral("infoPlanPanel")), 30)) << "the plan panel stays empty";

    // The plan is served properly again: the details screen shown anew, and the card it came
    // from, draw it.
    ASSERT_TRUE(faults.serve());
    kiosk.log().clear();
    faults.tap(QStringLiteral("infoBack"));
    ASSERT_TRUE(waitUntil([&] { return kiosk.stack().back() == QStringLiteral("ApartmentSelectionRoute"); }, 3000));
    EXPECT_TRUE(waitUntil([&] { return showsPicture(thumbnail) && showsPicture(cardPlan); }, 10000));
    faults.tap(detailsButton);
    infoPlan = kiosk.waitFor(QStringLiteral("infoPlan"));
    ASSERT_NE(infoPlan, nullptr);
    EXPECT_TRUE(waitUntil([&] { return showsPicture(infoPlan); }, 10000));
    QQuickItem* panel = kiosk.find(QStringLiteral("infoPlanPanel"));
    EXPECT_TRUE(waitUntil([&] { return !showsOneColour(kiosk.window(), panel, 30); }, 10000)) << "the plan is drawn";
    EXPECT_EQ(faults.failureLines(), QStringList{});
}

const PlanFault kPlanFaults[]{
    {"plan_hang", [](demo::FaultOptions& f, const std::string& path) { f.delayMs[path] = demo::FaultOptions::kHang; }, "GET %1: the answer did not arrive within 10000 ms ---]"},
    {"plan_truncated", [](demo::FaultOptions& f, const std::string& path) { f.malformed[path] = "truncate"; }, "invalid SVG text at offset "},
    {"plan_undrawable", [](demo::FaultOptions& f, const std::string& path) { f.body[path] = kUndrawable; }, "the SVG renderer rejected the plan %1: "},
};

INSTANTIATE_TEST_SUITE_P(Faults, PlanFaultTest, ::testing::ValuesIn(kPlanFaults), [](const auto& info) { return std::string{info.param.name}; });

} // namespace
} // namespace marlowen::test
