// A visit as the visitor meets it: the whole kiosk in a real window against the demo back-end
// (served in this process) and a pseudo-terminal as the light controller, driven by presses and
// releases injected into the X server (XTEST), so each tap travels the same road as a finger:
// server -> Qt's event thread -> the window.
//
// Prints, one line each (bench/run reads them):
//   start      exec to the first frame, and to the first complete master plan (its picture and
//              every house drawn, the houses loaded from the back-end): epoch ms
//   tap        tap to the command's last byte at the controller, on a house and on the
//              lighting menu, and the floor: the same command written raw on the same
//              pseudo-terminal and read at its far end
//   transition the longest frame of each navigation, from the press until the next screen is
//              at rest (frames over 16.7 ms counted)
//   plan       tap on a card's plan toggle until the plan's raster is on the screen
//   memory     peak resident memory at start-up (pictures decoded) and after a tour of every
//              screen (list with cards, a card's plan, details, both galleries paged through,
//              the video)
//
// The measuring loops sleep between events; no loop spins on processEvents. Xvfb has no vsync:
// frame intervals are render times on Mesa's llvmpipe.
//   marlowen-visitor-bench [--exec-ms <epoch ms when the process was started>]

#include "e2e/x_display.h"
#include "event_wait.h"
#include "frame_clock.h"
#include "navigation/kiosk_fixture.h"
#include "plan_on_screen.h"

#include <QDateTime>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using marlowen::bench::FrameClock;
using marlowen::bench::nextFrame;
using marlowen::bench::pause;
using marlowen::bench::planOnScreen;
using marlowen::bench::waitFor;
using marlowen::test::KioskFixture;
using marlowen::test::XDisplay;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool pageTransitionRunning(KioskFixture& kiosk)
{
    return !kiosk.waitForPageTransitions(0); // looks once
}

QQuickItem* waitForItem(KioskFixture& kiosk, const QString& name, int timeoutMs = 10000)
{
    QQuickItem* item = nullptr;
    (void)waitFor([&] { return (item = kiosk.find(name)) != nullptr && item->width() > 0 && !pageTransitionRunning(kiosk); }, timeoutMs);
    return item;
}

// Where a finger lands on the item: its centre on the screen.
QPoint centre(QQuickItem* item)
{
    return item->window()->mapToGlobal(item->mapToScene(QPointF{item->width() / 2, item->height() / 2})).toPoint();
}

struct Sample {
    std::vector<double> values;

    [[nodiscard]] double at(double q) const
    {
        if (values.empty()) {
            return 0;
        }
        std::vector<double> sorted{values};
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))];
    }
};

int over(const std::vector<double>& intervals)
{
    return static_cast<int>(std::count_if(intervals.begin(), intervals.end(), [](double ms) { return ms > 1000.0 / 60; }));
}

// --- the light controller's end of the line ---

// Everything waiting at the controller's end, without blocking.
QByteArray drain(int fd)
{
    QByteArray bytes;
    char buffer[256];
    pollfd watched{fd, POLLIN, 0};
    while (::poll(&watched, 1, 0) > 0 && (watched.revents & POLLIN) != 0) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        bytes.append(buffer, static_cast<int>(count));
    }
    return bytes;
}

// Runs the event loop until a command's last byte (";") has arrived at the controller's end.
bool commandArrives(int fd, int timeoutMs)
{
    QByteArray received;
    QEventLoop loop;
    QSocketNotifier readable{fd, QSocketNotifier::Read};
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        received += drain(fd);
        if (received.contains(';')) {
            loop.quit();
        }
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return received.contains(';');
}

// Tap on the item to the last byte of the command it sends; the pointer's move, press and
// release are all in the span.
Sample tapToLastByte(KioskFixture& kiosk, XDisplay& x, const QString& name, int taps)
{
    Sample sample;
    const int fd = kiosk.controller().master();
    for (int i = 0; i < taps; ++i) {
        QQuickItem* item = waitForItem(kiosk, name);
        if (item == nullptr) {
            return {};
        }
        (void)nextFrame(kiosk.window());
        pause(450); // two taps of a visitor, not a double click
        (void)drain(fd);
        const auto start = Clock::now();
        x.tap(centre(item));
        if (!commandArrives(fd, 2000)) {
            std::fprintf(stderr, "no command after a tap on %s\n", qPrintable(name));
            return {};
        }
        sample.values.push_back(msSince(start));
    }
    return sample;
}

// The floor: the command written raw on the same pseudo-terminal (its link end) and read at
// the controller's end, no kiosk in between.
Sample rawWriteToLastByte(KioskFixture& kiosk, int writes)
{
    Sample sample;
    const int link = ::open(kiosk.controller().slavePath().toLocal8Bit().constData(), O_WRONLY | O_NOCTTY);
    if (link < 0) {
        return {};
    }
    const int fd = kiosk.controller().master();
    (void)drain(fd);
    const char command[] = "F997C1;";
    for (int i = 0; i < writes; ++i) {
        const auto start = Clock::now();
        if (::write(link, command, sizeof command - 1) != static_cast<ssize_t>(sizeof command - 1)) {
            break;
        }
        QByteArray received;
        pollfd watched{fd, POLLIN, 0};
        while (!received.endsWith(';') && ::poll(&watched, 1, 1000) > 0) {
            received += drain(fd);
        }
        if (!received.endsWith(';')) {
            break;
        }
        sample.values.push_back(msSince(start));
    }
    ::close(link);
    return sample;
}

void printTap(const char* what, const Sample& sample)
{
    std::printf("tap %-12s n %3zu  median %.3f ms  p95 %.3f ms  max %.3f ms\n", what, sample.values.size(), sample.at(0.5), sample.at(0.95),
                sample.values.empty() ? 0.0 : sample.at(1.0));
}

// --- navigations ---

struct Span {
    std::vector<double> intervals;
    double ms{0};
    bool arrived{false};
};

// From the tap on `name` until `arrived` holds and no page transition runs; every frame
// interval in between, the tap counting as the start of the first.
Span navigate(KioskFixture& kiosk, XDisplay& x, QQuickItem* item, const std::function<bool()>& arrived, int timeoutMs = 15000)
{
    if (item == nullptr) {
        return {};
    }
    (void)nextFrame(kiosk.window());
    pause(100);
    FrameClock clock{*kiosk.window(), FrameClock::FirstInterval::FromStart};
    const auto start = Clock::now();
    clock.start();
    x.tap(centre(item));
    Span span;
    // The press itself must first reach the window: until then the old screen is at rest too.
    span.arrived = waitFor([&] { return arrived() && !pageTransitionRunning(kiosk); }, timeoutMs);
    // The frame that shows the screen at rest.
    (void)nextFrame(kiosk.window());
    clock.stop();
    span.ms = msSince(start);
    span.intervals = clock.intervals();
    return span;
}

// The same for the topmost visible item of that name.
Span navigate(KioskFixture& kiosk, XDisplay& x, const QString& name, const std::function<bool()>& arrived, int timeoutMs = 15000)
{
    QQuickItem* item = waitForItem(kiosk, name);
    if (item == nullptr) {
        std::fprintf(stderr, "nothing named %s to tap\n", qPrintable(name));
    }
    return navigate(kiosk, x, item, arrived, timeoutMs);
}

void printTransition(const char* what, const Span& span)
{
    const double longest = span.intervals.empty() ? 0 : *std::max_element(span.intervals.begin(), span.intervals.end());
    std::printf("transition %-34s frames %3zu  longest %7.2f ms  over16.7 %3d  total %7.1f ms%s\n", what, span.intervals.size(), longest,
                over(span.intervals), span.ms, span.arrived ? "" : "  (did not arrive)");
}

// The first item named so below `root` (in the item tree, depth first).
QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (root == nullptr) {
        return nullptr;
    }
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name) {
            return child;
        }
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

bool onScreenNamed(KioskFixture& kiosk, const char* name)
{
    QQuickItem* item = kiosk.find(QString::fromLatin1(name));
    return item != nullptr && item->width() > 0;
}

std::function<bool()> showing(KioskFixture& kiosk, const char* name)
{
    return [&kiosk, name] { return onScreenNamed(kiosk, name); };
}

// --- memory ---

// Resident memory of this process in MB: "VmHWM" the peak so far, "VmRSS" now.
double memoryMb(const char* field)
{
    std::ifstream status{"/proc/self/status"};
    const std::string prefix{std::string{field} + ':'};
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(prefix, 0) == 0) {
            return std::atof(line.c_str() + prefix.size()) / 1024.0;
        }
    }
    return 0;
}

// --- the master plan complete ---

// Every picture on the screen has been loaded (Image items report status 1, Ready).
bool picturesReady(QQuickItem* item)
{
    if (item == nullptr || !item->isVisible()) {
        return true;
    }
    const QVariant status = item->property("status");
    if (item->property("source").isValid() && status.isValid() && !item->property("source").toString().isEmpty() && status.toInt() != 1) {
        return false;
    }
    const auto children = item->childItems();
    return std::all_of(children.begin(), children.end(), picturesReady);
}

} // namespace

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application{argc, argv};
    qint64 execMs = QDateTime::currentMSecsSinceEpoch();
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string{argv[i]} == "--exec-ms") {
            execMs = std::atoll(argv[i + 1]);
        }
    }
    // --screenshots DIR: the screen as the X server shows it after each step of the list.
    QString screenshots;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string{argv[i]} == "--screenshots") {
            screenshots = QString::fromLocal8Bit(argv[i + 1]);
        }
    }
    XDisplay x;
    const auto picture = [&](const char* name) {
        if (!screenshots.isEmpty()) {
            x.grab().save(QStringLiteral("%1/%2.png").arg(screenshots, QLatin1String(name)));
        }
    };
    if (!x.open(qEnvironmentVariable("DISPLAY"))) {
        std::fprintf(stderr, "%s\n", qPrintable(x.error()));
        return 1;
    }

    // --- Start: the first frame, then the master plan complete. The demo back-end's set-up in
    // this process is no part of the kiosk's start: its time is taken off both figures. ---
    std::atomic<qint64> firstFrameMs{0};
    QMetaObject::Connection firstFrame;
    const qint64 fixtureMs = QDateTime::currentMSecsSinceEpoch();
    qint64 backendMs = 0;
    KioskFixture::Options options;
    options.beforeStart = [&](QQuickWindow& window) {
        backendMs = QDateTime::currentMSecsSinceEpoch() - fixtureMs;
        firstFrame = QObject::connect(
            &window, &QQuickWindow::frameSwapped, &window, [&] {
                qint64 none = 0;
                (void)firstFrameMs.compare_exchange_strong(none, QDateTime::currentMSecsSinceEpoch());
            },
            Qt::DirectConnection);
    };
    auto kiosk = std::make_unique<KioskFixture>(std::move(options));
    QQuickWindow* window = kiosk->window();
    const bool complete = waitFor([&] {
        QQuickItem* screen = kiosk->find(QStringLiteral("MainScreen"));
        return firstFrameMs.load() != 0 && onScreenNamed(*kiosk, "overlay_146") && onScreenNamed(*kiosk, "overlay_16")
            && onScreenNamed(*kiosk, "overlay_17") && picturesReady(screen) && !pageTransitionRunning(*kiosk);
    },
                                  30000);
    (void)nextFrame(window);
    const qint64 completeMs = QDateTime::currentMSecsSinceEpoch();
    QObject::disconnect(firstFrame);
    if (!complete) {
        std::fprintf(stderr, "the master plan did not complete\n");
        return 1;
    }
    std::printf("start first frame %lld ms  master plan complete %lld ms  (back-end set-up %lld ms taken off)\n",
                static_cast<long long>(firstFrameMs.load() - execMs - backendMs), static_cast<long long>(completeMs - execMs - backendMs),
                static_cast<long long>(backendMs));
    // The start-up figure of memory: the pre-cached pictures decoded meanwhile.
    (void)kiosk->serialUntil("F999C1;");
    pause(3000);
    const double startMb = memoryMb("VmHWM");

    // --- Tap to last byte. ---
    printTap("floor", rawWriteToLastByte(*kiosk, 400));
    printTap("house", tapToLastByte(*kiosk, x, QStringLiteral("overlay_17"), 30));
    {
        QQuickItem* arrow = waitForItem(*kiosk, QStringLiteral("arrowButton"));
        if (arrow != nullptr) {
            x.tap(centre(arrow));
            (void)waitFor([&] {
                QQuickItem* menu = kiosk->find(QStringLiteral("animatedMenu"));
                return menu != nullptr && menu->width() >= 400;
            },
                          5000);
        }
    }
    printTap("menu", tapToLastByte(*kiosk, x, QStringLiteral("commercialItem"), 30));
    printTap("floor", rawWriteToLastByte(*kiosk, 400));

    // --- Navigations, in and out: the tour of every screen. ---
    KioskFixture& k = *kiosk;
    printTransition("master plan -> house card", navigate(k, x, QStringLiteral("infoButton_17"), showing(k, "houseCard_17")));
    printTransition("house card -> sections", navigate(k, x, QStringLiteral("chooseSection_17"), showing(k, "overlay_548")));
    printTransition("sections -> master plan", navigate(k, x, QStringLiteral("buttonBack"), showing(k, "overlay_146")));
    printTransition("master plan -> menu", navigate(k, x, QStringLiteral("appBarMenuButton"), showing(k, "menuItem_MainRoute")));
    printTransition("menu -> master plan", navigate(k, x, QStringLiteral("menuItem_MainRoute"), showing(k, "overlay_146")));
    printTransition("master plan -> menu", navigate(k, x, QStringLiteral("appBarMenuButton"), showing(k, "menuItem_MainRoute")));
    // The list: its answer fetched, decoded and sorted, its first cards with their thumbnails.
    printTransition("menu -> list", navigate(
                                        k, x, QStringLiteral("menuItem_ApartmentSelectionRoute"), [&] {
                                            QQuickItem* list = k.find(QStringLiteral("apartmentList"));
                                            return list != nullptr && list->property("count").toInt() > 0;
                                        },
                                        60000));
    QQuickItem* list = waitForItem(k, QStringLiteral("apartmentList"));
    picture("list");
    QQuickItem* card = nullptr;
    if (list != nullptr) {
        // Down and up the first hundred cards, a screen per frame's worth of finger.
        for (double y : {4000.0, 8000.0, 12000.0, 16000.0, 0.0}) {
            list->setProperty("contentY", y);
            (void)nextFrame(k.window());
            pause(150);
        }
        // The first card of the list.
        (void)waitFor([&] {
            const auto children = list->property("contentItem").value<QQuickItem*>()->childItems();
            for (QQuickItem* child : children) {
                if (child->isVisible() && child->objectName().startsWith(QLatin1String("apartmentCard_")) && (card == nullptr || child->y() < card->y())) {
                    card = child;
                }
            }
            return card != nullptr;
        },
                      5000);
    }
    if (card != nullptr && findItem(card, QStringLiteral("cardToggle")) != nullptr) {
        // The card's plan: from the tap on its toggle to the raster on the screen.
        QQuickItem* toggle = findItem(card, QStringLiteral("cardToggle"));
        (void)nextFrame(k.window());
        pause(200);
        FrameClock clock{*k.window(), FrameClock::FirstInterval::FromStart};
        const auto start = Clock::now();
        clock.start();
        x.tap(centre(toggle));
        // Open (its height animates for 400 ms), so that the plan's box shows nothing else.
        const bool shown = waitFor([&] {
            return card->height() >= 1000 && planOnScreen(x, findItem(findItem(card, QStringLiteral("cardPlan")), QStringLiteral("planSvg")));
        },
                                   30000);
        const double ms = msSince(start);
        clock.stop();
        picture("card-plan");
        const auto intervals = clock.intervals();
        std::printf("plan card opens, tap to raster on screen %8.1f ms  longest frame %7.2f ms  over16.7 %3d%s\n", ms,
                    intervals.empty() ? 0.0 : *std::max_element(intervals.begin(), intervals.end()), over(intervals), shown ? "" : "  (not shown)");
        // Moved up until its details button is on the screen.
        if (QQuickItem* details = findItem(card, QStringLiteral("cardDetailsButton"))) {
            const double bottom = details->mapToScene(QPointF{0, details->height()}).y();
            if (bottom > 1040) {
                list->setProperty("contentY", list->property("contentY").toDouble() + bottom - 1040);
            }
        }
        (void)nextFrame(k.window());
        pause(300);
        picture("card-open");
        printTransition("list -> details", navigate(k, x, findItem(card, QStringLiteral("cardDetailsButton")), showing(k, "infoPlan")));
        QQuickItem* infoPlan = k.find(QStringLiteral("infoPlan"));
        (void)waitFor([&] { return planOnScreen(x, findItem(infoPlan, QStringLiteral("planSvg"))); }, 30000);
        printTransition("details -> list", navigate(k, x, QStringLiteral("infoBack"), showing(k, "apartmentList")));
    }
    printTransition("list -> menu", navigate(k, x, QStringLiteral("selectionLogo"), showing(k, "menuItem_AboutProjectRoute")));
    printTransition("menu -> About", navigate(k, x, QStringLiteral("menuItem_AboutProjectRoute"), showing(k, "architectureTile")));
    for (const char* tile : {"architectureTile", "landscapingTile"}) {
        const std::string name{tile};
        const std::string gallery{name == "architectureTile" ? "architecture" : "landscaping"};
        printTransition(("About -> gallery " + gallery).c_str(), navigate(k, x, QString::fromLatin1(tile), showing(k, "carousel")));
        // Every page, one button press at a time.
        for (int page = 0; page < 16; ++page) {
            QQuickItem* forward = waitForItem(k, QStringLiteral("forwardButton"), 3000);
            if (forward == nullptr) {
                break;
            }
            x.tap(centre(forward));
            QQuickItem* carousel = k.find(QStringLiteral("carousel"));
            (void)waitFor([&] { return carousel == nullptr || !carousel->property("moving").toBool(); }, 3000);
            pause(350);
        }
        printTransition(("gallery " + gallery + " -> About").c_str(), navigate(k, x, QStringLiteral("closeCircle"), showing(k, "architectureTile")));
    }
    printTransition("About -> menu", navigate(k, x, QStringLiteral("closeIcon"), showing(k, "menuItem_VideoPlayerRoute")));
    printTransition("menu -> video", navigate(k, x, QStringLiteral("menuItem_VideoPlayerRoute"), showing(k, "videoView")));
    pause(3000); // the video playing
    printTransition("video -> menu", navigate(k, x, QStringLiteral("closeCircle"), showing(k, "menuItem_MainRoute")));
    printTransition("menu -> master plan", navigate(k, x, QStringLiteral("menuItem_MainRoute"), showing(k, "overlay_146")));

    std::printf("memory start %.0f MB  tour peak %.0f MB  now %.0f MB\n", startMb, memoryMb("VmHWM"), memoryMb("VmRSS"));
    std::fflush(stdout);
    // The process ends here: the kiosk's teardown is not part of any figure.
    std::_Exit(0);
}
