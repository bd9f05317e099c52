// Apartment selection: how long a frame takes while the whole demo list scrolls at a steady
// speed (cards made and dropped by the list view as they pass), and while a card expands.
// With --scale N the back-end answers N times the demo quarter's apartments (50: about 50,000,
// a 46 MB answer); the run then also gives the longest frame gap from the tap that opens the
// list until the list stands on screen (the answer is decoded, completed and sorted meanwhile),
// and the resident memory before the visit and after the list is left again.
//
// Runs under a display (OpenGL); bench/selection/run provides one. Xvfb has no vsync, so the
// intervals between swapped frames are the cost of a frame.

#include "blocs.h"
#include "event_wait.h"
#include "navigation/kiosk_fixture.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"

#include <QGuiApplication>

#include <QQuickItem>
#include <QQuickWindow>
#include <functional>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using marlowen::bench::waitFor;
using marlowen::test::KioskFixture;

struct Figures {
    std::size_t frames{0};
    double median{0};
    double p95{0};
    double max{0};
    std::size_t over{0}; // frames over 16.7 ms
};

Figures summarise(std::vector<double> intervals)
{
    Figures figures;
    if (intervals.empty()) {
        return figures;
    }
    std::sort(intervals.begin(), intervals.end());
    figures.frames = intervals.size();
    figures.median = intervals[intervals.size() / 2];
    figures.p95 = intervals[std::min(intervals.size() - 1, intervals.size() * 95 / 100)];
    figures.max = intervals.back();
    figures.over = static_cast<std::size_t>(std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > 1000.0 / 60; }));
    return figures;
}

void print(const char* what, const Figures& f)
{
    std::printf("%-34s frames %5zu  median %6.2f ms  p95 %6.2f ms  max %6.2f ms  over16.7 %zu\n", what, f.frames, f.median, f.p95, f.max, f.over);
}

// Moves the list by `step` px after every swapped frame until `distance` is covered; returns
// the intervals between the swaps.
std::vector<double> scroll(QQuickWindow* window, QQuickItem* list, double step, double distance)
{
    std::vector<double> intervals;
    std::optional<Clock::time_point> last;
    double moved{0};
    bool done{false};
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, list, [&] {
        const auto now = Clock::now();
        if (last) {
            intervals.push_back(std::chrono::duration<double, std::milli>(now - *last).count());
        }
        last = now;
        if (moved >= distance) {
            done = true;
            return;
        }
        list->setProperty("contentY", list->property("contentY").toDouble() + step);
        moved += step;
        window->update();
    });
    window->update();
    (void)waitFor([&] { return done; }, 600000);
    QObject::disconnect(connection);
    return intervals;
}

std::vector<double> expand(QQuickWindow* window, KioskFixture& kiosk, QQuickItem* card)
{
    QQuickItem* toggle = card->findChild<QQuickItem*>(QStringLiteral("cardToggle"));
    (void)marlowen::bench::nextFrame(window);
    std::vector<double> intervals;
    std::optional<Clock::time_point> last;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, card, [&] {
        const auto now = Clock::now();
        if (last) {
            intervals.push_back(std::chrono::duration<double, std::milli>(now - *last).count());
        }
        last = now;
    });
    kiosk.tapAt(toggle->mapToScene(QPointF{toggle->width() / 2, toggle->height() / 2}));
    (void)waitFor([card] { return card->height() == 1017; }, 2000);
    QObject::disconnect(connection);
    return intervals;
}

// Resident memory of this process (the kiosk runs in it), in MB.
double residentMb()
{
    std::ifstream status{"/proc/self/status"};
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atof(line.c_str() + 6) / 1024.0;
        }
    }
    return 0;
}

// Every frame interval from now until `done` has held for `settleMs`.
std::vector<double> framesUntil(QQuickWindow* window, const std::function<bool()>& done, int settleMs)
{
    std::vector<double> intervals;
    std::optional<Clock::time_point> last;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        const auto now = Clock::now();
        if (last) {
            intervals.push_back(std::chrono::duration<double, std::milli>(now - *last).count());
        }
        last = now;
        window->update();
    });
    window->update();
    (void)waitFor(done, 120000);
    (void)waitFor([] { return false; }, settleMs);
    QObject::disconnect(connection);
    return intervals;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application{argc, argv};
    KioskFixture::Options options;
    // --screenshot FILE: the list as it first stands on screen, as a PNG.
    QString screenshot;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string{argv[i]} == "--scale") {
            options.scale = std::max(1, std::atoi(argv[i + 1]));
        } else if (std::string{argv[i]} == "--screenshot") {
            screenshot = QString::fromLocal8Bit(argv[i + 1]);
        }
    }
    KioskFixture kiosk{std::move(options)};
    if (kiosk.waitFor(QStringLiteral("appBarMenuButton")) == nullptr) {
        std::fprintf(stderr, "the master plan did not open\n");
        return 1;
    }
    kiosk.tap(kiosk.find(QStringLiteral("appBarMenuButton")));
    QQuickItem* entry = kiosk.waitFor(QStringLiteral("menuItem_ApartmentSelectionRoute"));
    (void)waitFor([] { return false; }, 400);
    (void)waitFor([] { return false; }, 1000);
    const double residentBefore = residentMb();
    kiosk.tap(entry);
    auto& holder = marlowen::Blocs::rootScope()->get<marlowen::ApartmentInfoBloc>();
    // The window redraws every frame meanwhile, so a gap is time the UI thread was held.
    print("open the list, answer arriving", summarise(framesUntil(
                                                kiosk.window(), [&] { return holder.loaded(); }, 1000)));
    if (!holder.loaded()) {
        std::fprintf(stderr, "the list did not load\n");
        return 1;
    }
    QQuickItem* list = kiosk.waitFor(QStringLiteral("apartmentList"));
    (void)waitFor([] { return false; }, 500);
    if (!screenshot.isEmpty()) {
        (void)waitFor([] { return false; }, 1500); // the thumbnails of the first cards
        kiosk.window()->grabWindow().save(screenshot);
    }

    const double cardsHeight = holder.count() * (137.0 + 24.0);
    std::printf("apartments %d, list height %.0f px, window %dx%d\n", holder.count(), cardsHeight, kiosk.window()->width(),
                kiosk.window()->height());
    // About one screen per half second at 60 frames a second: a brisk finger flick.
    // The demo quarter's whole list; a larger list scrolls the same distance, so that the two
    // runs compare like with like.
    const double distance = std::min(cardsHeight, 1000 * (137.0 + 24.0)) - 900.0;
    print("scroll the whole list, 30 px/frame", summarise(scroll(kiosk.window(), list, 30.0, distance)));
    list->setProperty("contentY", 0.0);
    (void)waitFor([] { return false; }, 300);

    const auto& flats = std::get<marlowen::LoadedApartmentState>(holder.state()).flats;
    QQuickItem* card = kiosk.find(QStringLiteral("apartmentCard_%1").arg(flats.front()->id));
    print("expand a card (400 ms)", summarise(expand(kiosk.window(), kiosk, card)));
    print("scroll with a card open, 30 px/frame", summarise(scroll(kiosk.window(), list, 30.0, 6000.0)));

    // Leave the list for the master plan and load a small list again (the filtered query with
    // nothing matching): the large list is dropped, and its memory should be given back.
    const double residentWithList = residentMb();
    kiosk.tap(kiosk.find(QStringLiteral("selectionLogo")));
    kiosk.tap(kiosk.waitFor(QStringLiteral("menuItem_MainRoute")));
    (void)kiosk.waitFor(QStringLiteral("MainScreen"));
    holder.add(marlowen::FilterFloorSave{1000, 1000});
    holder.filterApartmentInfo();
    (void)waitFor([&] { return holder.loaded(); }, 30000);
    (void)waitFor([] { return false; }, 2000);
    std::printf("resident memory: before the visit %.0f MB, with the list %.0f MB, after it was replaced %.0f MB (%d apartments now)\n",
                residentBefore, residentWithList, residentMb(), holder.count());
    return 0;
}
