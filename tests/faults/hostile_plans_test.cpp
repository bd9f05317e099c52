// Hostile floor plans against the whole kiosk: a plan that points at a FIFO, a local picture or
// an http address, one of a million elements, one of 100 MB, one trickled a byte a second, and
// a design tool's export full of DOCTYPE entities, on the first card of the apartment list. From
// the list's first screen until its thumbnail has the plan (or has failed) the kiosk keeps
// drawing (the longest frame is reported against the 100 ms goal), and resident memory stays
// under 600 MB. Opened, the card shows
// the plan without what it points at, or nothing, with one clear line per failed request.

#include "faults/fault_kiosk.h"

#include "blocs.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"

#include <QBuffer>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <ostream>
#include <string>
#include <sys/stat.h>

namespace marlowen::test {
namespace {

constexpr qint64 kMemoryGoalKb{600 * 1024};

// What a case gets to build its plan from.
struct Ground {
    std::string plan;   // the demo plan served at the faulty path
    std::string folder; // a folder with red.png and a FIFO
    std::string origin; // the back-end's address
};

struct Hostile {
    const char* name;
    std::function<void(demo::FaultOptions&, const std::string& path, const Ground&)> set;
    // Empty: the plan is drawn; otherwise how each failure line begins after "[--- ".
    const char* failure;
};

void PrintTo(const Hostile& hostile, std::ostream* out)
{
    *out << hostile.name;
}

// The plan with `markup` drawn over everything else.
std::string withOnTop(std::string plan, const std::string& markup)
{
    return plan.insert(plan.rfind("</svg>"), markup);
}

const Hostile kHostile[]{
    {"fifo_image",
     [](demo::FaultOptions& f, const std::string& path, const Ground& g) {
         f.body[path] = withOnTop(g.plan, "<image width=\"2000\" height=\"2000\" xlink:href=\"" + g.folder + "/fifo\"/><image width=\"2000\" height=\"2000\" "
                                                                                                             "href=\"file://"
                                      + g.folder + "/fifo\"/>");
     },
     ""},
    {"local_png",
     [](demo::FaultOptions& f, const std::string& path, const Ground& g) {
         f.body[path] = withOnTop(g.plan, "<image width=\"2000\" height=\"2000\" xlink:href=\"" + g.folder + "/red.png\"/><image width=\"2000\" height=\"2000\" "
                                                                                                             "href=\"file://"
                                      + g.folder + "/red.png\"/>");
     },
     ""},
    {"http_image",
     [](demo::FaultOptions& f, const std::string& path, const Ground& g) {
         f.body[path] = withOnTop(g.plan, "<image width=\"2000\" height=\"2000\" xlink:href=\"" + g.origin + "/probe/red.png\"/>");
     },
     ""},
    {"million_elements",
     [](demo::FaultOptions& f, const std::string& path, const Ground& g) {
         std::string groups;
         groups.reserve(4'000'000);
         for (int i = 0; i < 1'000'000; ++i) {
             groups += "<g/>";
         }
         f.body[path] = withOnTop(g.plan, groups);
     },
     "the plan has more than 200000 elements ---]"},
    {"hundred_megabytes", [](demo::FaultOptions& f, const std::string& path, const Ground&) { f.padTo[path] = 100U << 20U; },
     "GET %1: the plan is larger than 8388608 bytes ---]"},
    {"trickled", [](demo::FaultOptions& f, const std::string& path, const Ground&) { f.trickleMs[path] = 1000; },
     "GET %1: the answer did not arrive within 10000 ms ---]"},
    {"design_tool_entities",
     [](demo::FaultOptions& f, const std::string& path, const Ground& g) {
         std::string plan = g.plan;
         const auto replace = [&plan](const std::string& from, const std::string& to) { plan.replace(plan.find(from), from.size(), to); };
         replace("xmlns=\"http://www.w3.org/2000/svg\"", "xmlns=\"&ns_svg;\"");
         replace("xmlns:xlink=\"http://www.w3.org/1999/xlink\"", "xmlns:xlink=\"&ns_xlink;\" xmlns:i=\"&ns_ai;\" i:viewOrigin=\"&origin;\"");
         replace("<svg ", "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\n"
                          "\t<!ENTITY ns_ai \"http://ns.adobe.com/AdobeIllustrator/10.0/\">\n\t<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n"
                          "\t<!ENTITY ns_xlink \"http://www.w3.org/1999/xlink\">\n\t<!ENTITY origin \"0 0\">\n]>\n<svg ");
         f.body[path] = plan;
     },
     ""},
};

// The picture a hostile plan points at: plainly red, so that any of it drawn shows.
QImage redPng()
{
    QImage image{64, 64, QImage::Format_ARGB32};
    image.fill(Qt::red);
    return image;
}

// Pixels of the item's area in the window that are plainly red.
int redPixels(QQuickWindow* window, QQuickItem* item)
{
    const QImage image = window->grabWindow();
    const QRect area = item->mapRectToScene(QRectF{0, 0, item->width(), item->height()}).toAlignedRect().intersected(image.rect());
    int red = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            red += qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80 ? 1 : 0;
        }
    }
    return red;
}

class HostilePlanTest : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostilePlanTest, TheKioskKeepsDrawingAndReadsNothingOutside)
{
    const Hostile& hostile = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(redPng().save(folder.filePath(QStringLiteral("red.png"))));
    ASSERT_EQ(mkfifo(folder.filePath(QStringLiteral("fifo")).toLocal8Bit().constData(), 0600), 0);

    FaultKiosk faults;
    KioskFixture& kiosk = faults.kiosk();
    ASSERT_TRUE(faults.activate());
    const demo::DemoData data{faults.origin().toStdString()};
    const QString url = cheapestPlan(data);
    ASSERT_TRUE(url.startsWith(faults.origin() + QStringLiteral("/plans/")));
    const std::string path = url.mid(faults.origin().size()).toStdString();
    const auto layout = data.layoutPlanSvg(std::stoll(path.substr(7)));
    ASSERT_TRUE(layout.has_value());
    FaultBackend::Options options;
    hostile.set(options.faults, path, Ground{*layout, folder.path().toStdString(), faults.origin().toStdString()});
    ASSERT_TRUE(faults.serve(options));

    kiosk.log().clear();
    faults.openFromMenu(QStringLiteral("ApartmentSelectionRoute"));
    auto& holder = Blocs::rootScope()->get<ApartmentInfoBloc>();
    ASSERT_TRUE(waitUntil([&] { return holder.loaded(); }, 20000));
    const auto& first = *holder.flats().front();
    ASSERT_EQ(first.bigLayout, url) << "the hostile plan is the first card's";
    QQuickItem* card = kiosk.waitFor(QStringLiteral("apartmentCard_%1").arg(first.id));
    ASSERT_NE(card, nullptr);

    // From the first screen of the list on, while its first thumbnail takes the plan.
    faults.meter().start();
    QQuickItem* thumbnail = card->findChild<QQuickItem*>(QStringLiteral("cardThumbnail"));
    ASSERT_NE(thumbnail, nullptr);
    const bool drawn = hostile.failure[0] == '\0';
    if (drawn) {
        EXPECT_TRUE(waitUntil([&] { return showsPicture(thumbnail); }, 15000)) << kiosk.log().lines().join(u'\n').toStdString();
    } else {
        EXPECT_TRUE(waitUntil([&] { return !faults.failureLines().isEmpty(); }, 20000));
    }
    // A few more frames with the outcome on screen.
    const int frames = faults.meter().frames();
    (void)waitUntil([&] { return faults.meter().frames() >= frames + 10; }, 3000);
    // The frames against the 100 ms goal; a stall of a second (plan work on the UI thread, a
    // blocking read of the FIFO) fails here whatever else the machine runs, the goal itself
    // is bench/'s, measured on a quiet machine.
    faults.expectResponsive(hostile.name);
    const qint64 peakKb = processStatusKb("VmHWM");
    std::cout << "[hostile] " << hostile.name << ": peak resident " << peakKb / 1024 << " MB" << std::endl;
    EXPECT_GT(peakKb, 0);
    if (!underAddressSanitizer()) {
        EXPECT_LT(peakKb, kMemoryGoalKb);
    }

    // The card opened on it: the plan large, drawn without what it points at, or empty.
    faults.tap(card->findChild<QQuickItem*>(QStringLiteral("cardToggle")));
    ASSERT_TRUE(waitUntil([card] { return card->height() == 1017; }, 3000));
    QQuickItem* cardPlan = card->findChild<QQuickItem*>(QStringLiteral("cardPlan"));
    ASSERT_NE(cardPlan, nullptr);
    if (drawn) {
        EXPECT_TRUE(waitUntil([&] { return showsPicture(cardPlan); }, 15000));
        EXPECT_TRUE(waitUntil([&] { return !showsOneColour(kiosk.window(), cardPlan); }, 10000)) << "the plan is drawn";
        EXPECT_EQ(redPixels(kiosk.window(), cardPlan), 0) << "nothing the plan points at is drawn";
        EXPECT_EQ(faults.failureLines(), QStringList{});
    } else {
        const QString lineStart = QStringLiteral("[--- ") + QString::fromUtf8(hostile.failure).replace(QStringLiteral("%1"), url);
        (void)waitUntil([&] { return faults.failureLines().size() >= 2; }, 15000);
        const QStringList lines = faults.failureLines();
        ASSERT_FALSE(lines.isEmpty());
        for (const QString& line : lines) {
            EXPECT_EQ(line, lineStart);
        }
        EXPECT_FALSE(showsPicture(cardPlan));
    }
    for (const std::string& target : faults.backend()->requestTargets()) {
        EXPECT_EQ(target.find("/probe/"), std::string::npos) << "fetched " << target;
    }
}

INSTANTIATE_TEST_SUITE_P(Plans, HostilePlanTest, ::testing::ValuesIn(kHostile), [](const auto& info) { return std::string{info.param.name}; });

} // namespace
} // namespace marlowen::test
