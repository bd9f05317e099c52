// Apartment selection: how long a frame takes while the whole demo list scrolls at a steady
// speed (cards made and dropped by the list view as they pass), and while a card expands.
//
// Runs under a display (OpenGL); bench/selection/run provides one. Xvfb has no vsync, so the
// intervals between swapped frames are the cost of a frame.

#include "core/blocs.h"
#include "navigation/kiosk_fixture.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using marlowen::test::KioskFixture;
using marlowen::test::waitUntil;

struct Figures {
    std::size_t frames{0};
    double median{0};
    double p95{0};
    double max{0};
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
    return figures;
}

void print(const char* what, const Figures& f)
{
    std::printf("%-34s frames %5zu  median %6.2f ms  p95 %6.2f ms  max %6.2f ms\n", what, f.frames, f.median, f.p95, f.max);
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
    (void)waitUntil([&] { return done; }, 600000);
    QObject::disconnect(connection);
    return intervals;
}

std::vector<double> expand(QQuickWindow* window, KioskFixture& kiosk, QQuickItem* card)
{
    std::vector<double> intervals;
    std::optional<Clock::time_point> last;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, card, [&] {
        const auto now = Clock::now();
        if (last) {
            intervals.push_back(std::chrono::duration<double, std::milli>(now - *last).count());
        }
        last = now;
    });
    kiosk.tap(card->findChild<QQuickItem*>(QStringLiteral("cardToggle")));
    (void)waitUntil([card] { return card->height() == 1017; }, 2000);
    QObject::disconnect(connection);
    return intervals;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application{argc, argv};
    KioskFixture kiosk;
    if (kiosk.waitFor(QStringLiteral("appBarMenuButton")) == nullptr) {
        std::fprintf(stderr, "the master plan did not open\n");
        return 1;
    }
    kiosk.tap(kiosk.find(QStringLiteral("appBarMenuButton")));
    QQuickItem* entry = kiosk.waitFor(QStringLiteral("menuItem_ApartmentSelectionRoute"));
    (void)waitUntil([] { return false; }, 400);
    kiosk.tap(entry);
    auto& holder = marlowen::Blocs::rootScope()->get<marlowen::ApartmentInfoBloc>();
    if (!waitUntil([&] { return holder.loaded(); }, 30000)) {
        std::fprintf(stderr, "the list did not load\n");
        return 1;
    }
    QQuickItem* list = kiosk.waitFor(QStringLiteral("apartmentList"));
    (void)waitUntil([] { return false; }, 500);

    const double cardsHeight = holder.count() * (137.0 + 24.0);
    std::printf("apartments %d, list height %.0f px, window %dx%d\n", holder.count(), cardsHeight, kiosk.window()->width(),
                kiosk.window()->height());
    // About one screen per half second at 60 frames a second: a brisk finger flick.
    print("scroll the whole list, 30 px/frame", summarise(scroll(kiosk.window(), list, 30.0, cardsHeight - 900.0)));
    list->setProperty("contentY", 0.0);
    (void)waitUntil([] { return false; }, 300);

    const auto& flats = std::get<marlowen::LoadedApartmentState>(holder.state()).flats;
    QQuickItem* card = kiosk.find(QStringLiteral("apartmentCard_%1").arg(flats.front()->id));
    print("expand a card (400 ms)", summarise(expand(kiosk.window(), kiosk, card)));
    print("scroll with a card open, 30 px/frame", summarise(scroll(kiosk.window(), list, 30.0, 6000.0)));
    return 0;
}
