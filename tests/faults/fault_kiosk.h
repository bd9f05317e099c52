#pragma once

#include "faults/fault_backend.h"
#include "faults/frame_meter.h"
#include "navigation/kiosk_fixture.h"

#include <QString>
#include <QWindow>
#include <QtGlobal>

#include <memory>
#include <optional>

class QQuickItem;

namespace marlowen::test {

// Whether the kiosk's code runs under AddressSanitizer (the sanitized tree). Test code compiles
// alike in both trees, so only the runtime linked into the program can tell. Shadow memory and
// quarantine then say nothing about the kiosk's own size, and decoding runs several times slower.
[[nodiscard]] bool underAddressSanitizer();
// Whether the plan view inside `within` (object name planSvg) shows a drawn plan.
[[nodiscard]] bool showsPicture(QQuickItem* within);

// The plan of the apartment at the top of the unfiltered list (the lowest price comes first).
[[nodiscard]] QString cheapestPlan(const demo::DemoData& data);

// True when the window shows one colour only over the item's area less a margin on each side:
// nothing is drawn there. A plan's picture is rasterised after it arrives, so a test waits for
// the pixels, not for the view's state.
[[nodiscard]] bool showsOneColour(QQuickWindow* window, QQuickItem* item, qreal margin = 0);

// A memory figure of this process from /proc/self/status, in kB ("VmRSS" for what is resident
// now, "VmHWM" for the most it has been); -1 when it cannot be read.
[[nodiscard]] qint64 processStatusKb(const char* field);

// The whole kiosk with a back-end that the test takes down, breaks and brings back on the
// address the kiosk was started with, a frame meter on its window, and control over the
// application's focus. The kiosk starts with its back-end down.
class FaultKiosk {
public:
    // The kiosk's settings as the fixture takes them; its back-end is down at first whatever
    // they say.
    explicit FaultKiosk(KioskFixture::Options options = {});
    ~FaultKiosk();
    FaultKiosk(const FaultKiosk&) = delete;
    FaultKiosk& operator=(const FaultKiosk&) = delete;

    [[nodiscard]] KioskFixture& kiosk() { return *kiosk_; }
    [[nodiscard]] FrameMeter& meter() { return *meter_; }
    [[nodiscard]] FaultBackend* backend() { return backend_.get(); }
    // The address the kiosk was started with ("http://127.0.0.1:<port>").
    [[nodiscard]] QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

    // A back-end with these faults takes the kiosk's address (the one before goes first).
    bool serve(FaultBackend::Options options = {});
    void takeBackendDown() { backend_.reset(); }

    // Taps an item and marks the tap for the frame meter.
    void tap(QQuickItem* item);
    void tap(const QString& objectName);
    // Main menu, then one of its entries ("MainRoute", "ApartmentSelectionRoute", ...).
    void openFromMenu(const QString& route);
    // The master plan from the menu, once its new load of houses has completed (the screen
    // switches all lights on after each load); true when it did.
    bool openMasterPlan(int timeoutMs = 10000);

    // The window system's focus: the kiosk window takes it, or it goes to no window of ours.
    bool activate();
    bool deactivate();

    // Bracketed failure lines ("[--- ... ---]") logged since the last clear of the log.
    [[nodiscard]] QStringList failureLines() const;
    // Lines that contain `fragment`.
    [[nodiscard]] QStringList linesWith(const QString& fragment) const;

    // Stops the frame meter and checks that the kiosk kept drawing while `what` lasted. The
    // figures are printed against the kiosk's 100 ms goal (bench/ holds the frame-time
    // targets); the check fails only on a stall of a second or more, which is what waiting on
    // the faulty peer inside the UI thread (a blocking request, a blocking serial write)
    // would cause, and which no amount of machine load explains.
    void expectResponsive(const char* what);

private:
    std::unique_ptr<KioskFixture> kiosk_;
    std::unique_ptr<FrameMeter> meter_;
    std::unique_ptr<FaultBackend> backend_;
    QWindow elsewhere_;
    int port_{0};
};

} // namespace marlowen::test
