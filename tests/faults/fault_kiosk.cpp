/*
 * Drives a kiosk through its log and its items' object names while its back-end and the window
 * focus come and go. The constructor starts the kiosk, takes the port from its origin and puts the
 * meter on its window; each later back-end binds that same port. Navigation and focus changes poll
 * for a visible effect instead of sleeping, and those that return a bool report whether it came in
 * time. A measurement runs from the meter's start(), through taps that mark inputs, to
 * expectResponsive(), which stops the meter and judges its figures.
 */
#include "faults/fault_kiosk.h"

#include "marlowen_app.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <limits>
#include <string>

// Defined by the AddressSanitizer runtime; a weak reference stays null without it.
extern "C" void __asan_init() __attribute__((weak));

namespace marlowen::test {

bool underAddressSanitizer()
{
    return &__asan_init != nullptr;
}

bool showsPicture(QQuickItem* within)
{
    // A null `within` gives false, so a caller can poll this before the page holding the plan
    // exists.
    QQuickItem* view = within != nullptr ? within->findChild<QQuickItem*>(QStringLiteral("planSvg")) : nullptr;
    return view != nullptr && view->property("hasPicture").toBool();
}

QString cheapestPlan(const demo::DemoData& data)
{
    std::int64_t lowest{std::numeric_limits<std::int64_t>::max()};
    QString plan;
    for (const auto& floor : data.floorAnswer({})) {
        for (const auto& flat : floor.at("flat_set")) {
            // The comparison is strict, so among flats at the same lowest price the first in the
            // answer's order wins. Without any flats the plan stays an empty string.
            if (flat.at("actual_price").get<std::int64_t>() < lowest) {
                lowest = flat.at("actual_price").get<std::int64_t>();
                plan = QString::fromStdString(flat.at("big_layout").get<std::string>());
            }
        }
    }
    return plan;
}

bool showsOneColour(QQuickWindow* window, QQuickItem* item, qreal margin)
{
    const QImage image = window->grabWindow();
    const QRectF area = item->mapRectToScene(QRectF{margin, margin, item->width() - 2 * margin, item->height() - 2 * margin});
    // The grabbed image can have more pixels than the window has units, so the area is scaled by
    // their ratio: in a 1000 unit wide window grabbed at 2000 pixels, x = 10 becomes pixel 20. The
    // intersection drops whatever lies outside the image.
    const QRect pixels = QRectF{area.x() * image.width() / window->width(), area.y() * image.height() / window->height(),
                                area.width() * image.width() / window->width(), area.height() * image.height() / window->height()}
                             .toAlignedRect()
                             .intersected(image.rect());
    const QRgb first = image.pixel(pixels.topLeft());
    // Samples every second pixel in both directions, about a quarter of the area, against the top
    // left one; the first difference ends the scan.
    for (int y = pixels.top(); y <= pixels.bottom(); y += 2) {
        for (int x = pixels.left(); x <= pixels.right(); x += 2) {
            if (image.pixel(x, y) != first) {
                return false;
            }
        }
    }
    return true;
}

qint64 processStatusKb(const char* field)
{
    QFile status{QStringLiteral("/proc/self/status")};
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // The colon stops a field name from matching a longer one that begins with it. For "VmRSS",
    // the line "VmRSS:   1234 kB" is cut to "1234 kB", and its first word gives 1234.
    const QByteArray key{QByteArray{field} + ':'};
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key)) {
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

FaultKiosk::FaultKiosk(KioskFixture::Options options)
{
    // Overrides the caller's setting, so that the port is left for the back-end that serve() puts
    // there.
    options.backendDown = true;
    kiosk_ = std::make_unique<KioskFixture>(std::move(options));
    port_ = QUrl{kiosk_->backend().origin()}.port();
    meter_ = std::make_unique<FrameMeter>(kiosk_->window());
    elsewhere_.resize(32, 32);
}

FaultKiosk::~FaultKiosk()
{
    // The meter goes before the kiosk, because its probe and its signal connection hang on the
    // kiosk's window.
    meter_.reset();
    kiosk_.reset();
    backend_.reset();
}

bool FaultKiosk::serve(FaultBackend::Options options)
{
    // The old server has to be destroyed first: otherwise the new one would be constructed, and
    // try to bind, while the old one still held the port.
    backend_.reset();
    backend_ = std::make_unique<FaultBackend>(port_, std::move(options));
    return backend_->isListening();
}

void FaultKiosk::tap(QQuickItem* item)
{
    // The fixture waits for page transitions to end before it presses; the input is marked
    // when the press is delivered, not while the test waits.
    (void)kiosk_->waitForPageTransitions();
    meter_->markInput();
    kiosk_->tap(item);
}

void FaultKiosk::tap(const QString& objectName)
{
    QQuickItem* item = kiosk_->waitFor(objectName);
    EXPECT_NE(item, nullptr) << objectName.toStdString();
    tap(item);
}

void FaultKiosk::openFromMenu(const QString& route)
{
    // Each screen has its own way to the menu: the app bar's button, or the header logo.
    QQuickItem* toMenu = nullptr;
    (void)waitUntil([&] {
        for (const char* name : {"appBarMenuButton", "selectionLogo", "infoLogo", "closeIcon"}) {
            if ((toMenu = kiosk_->find(QString::fromLatin1(name))) != nullptr) {
                return true;
            }
        }
        return false;
    });
    tap(toMenu);
    tap(QStringLiteral("menuItem_") + route);
}

bool FaultKiosk::openMasterPlan(int timeoutMs)
{
    const QString allOn = QStringLiteral("Command F999C1;");
    // Counted before navigating, since earlier loads leave the same line in the log: with two
    // there already, only a third ends the wait. Clearing the log during the wait would upset the
    // comparison.
    const qsizetype before = linesWith(allOn).size();
    openFromMenu(QStringLiteral("MainRoute"));
    return waitUntil([&] { return linesWith(allOn).size() > before; }, timeoutMs);
}

bool FaultKiosk::activate()
{
    kiosk_->window()->requestActivate();
    // Both conditions matter: elsewhere_ belongs to this application too, so an active application
    // alone does not prove that the kiosk's window has the focus.
    return waitUntil([this] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive && QGuiApplication::focusWindow() == kiosk_->window();
    });
}

bool FaultKiosk::deactivate()
{
    // Without a window manager, focus that leaves a window we hide goes to the root window:
    // the application then has no focused window and becomes inactive.
    elsewhere_.show();
    elsewhere_.requestActivate();
    // The focus must have reached elsewhere_ before it is hidden; hiding it earlier would take no
    // focus away, and the kiosk's window could keep it.
    if (!waitUntil([this] { return QGuiApplication::focusWindow() == &elsewhere_; })) {
        return false;
    }
    elsewhere_.hide();
    return waitUntil([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; });
}

QStringList FaultKiosk::failureLines() const
{
    QStringList lines;
    for (const QString& line : kiosk_->log().lines()) {
        if (line.startsWith(QStringLiteral("[--- ")) && line.endsWith(QStringLiteral(" ---]"))) {
            lines << line;
        }
    }
    return lines;
}

void FaultKiosk::expectResponsive(const char* what)
{
    constexpr double kFrameGoalMs = 100.0;
    constexpr double kStallMs = 1000.0;
    // Stopping comes before reading, so that an input with no later frame is measured to one fixed
    // moment.
    meter_->stop();
    const double gap = meter_->longestGapMs();
    const double input = meter_->longestInputToFrameMs();
    std::cout << "[frames] " << what << ": " << meter_->frames() << " frames, longest gap " << gap << " ms, longest input to frame " << input << " ms"
              << (gap > kFrameGoalMs || input > kFrameGoalMs ? " (over the 100 ms goal)" : "") << std::endl;
    ::testing::Test::RecordProperty("longest_frame_gap_ms", std::to_string(gap));
    // Guards the next check: with fewer than two frames the longest gap is 0, which would pass
    // although nothing was drawn.
    EXPECT_GT(meter_->frames(), 10) << what;
    EXPECT_LT(gap, kStallMs) << what;
    EXPECT_LT(input, kStallMs) << what;
}

QStringList FaultKiosk::linesWith(const QString& fragment) const
{
    QStringList lines;
    for (const QString& line : kiosk_->log().lines()) {
        if (line.contains(fragment)) {
            lines << line;
        }
    }
    return lines;
}

} // namespace marlowen::test
