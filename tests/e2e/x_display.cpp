/*
 * Drives an X server as a pointer and keyboard would, and reads the screen back as an image.
 * Opening the connection caches the root window, the screen size and the keyboard mapping, and the
 * public gestures and grabs do nothing until that has succeeded. Gestures are built from single
 * fake events, with round trips to the server between steps so that pauses are timed from events
 * it has already handled. Text becomes keysyms, which the cached mapping turns into the keycodes
 * that are injected.
 */
#include "e2e/x_display.h"

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace marlowen::test {

namespace {

// XTEST FakeInput, written out as it goes on the wire (the extension's client library is not
// needed for one request).
constexpr std::uint8_t kFakeInput{2};
constexpr std::uint8_t kKeyPress{2};
constexpr std::uint8_t kKeyRelease{3};
constexpr std::uint8_t kButtonPress{4};
constexpr std::uint8_t kButtonRelease{5};
constexpr std::uint8_t kMotionNotify{6};
constexpr std::uint8_t kLeftButton{1};

// Keysyms, not keycodes: keycodeFor() must translate them, since the server is sent keycodes.
constexpr std::uint32_t kShiftL{0xffe1};
constexpr std::uint32_t kControlL{0xffe3};
constexpr std::uint32_t kReturn{0xff0d};
constexpr std::uint32_t kTab{0xff09};

// The server reads these fields by offset, so order and widths must stay as they are: 36 bytes,
// nine 4-byte units.
struct FakeInputRequest {
    std::uint8_t majorOpcode;
    std::uint8_t minorOpcode;
    std::uint16_t length;
    std::uint8_t type;
    std::uint8_t detail;
    std::uint16_t pad0;
    std::uint32_t time;
    std::uint32_t root;
    std::uint32_t pad1;
    std::uint32_t pad2;
    std::int16_t rootX;
    std::int16_t rootY;
    std::uint32_t pad3;
    std::uint16_t pad4;
    std::uint8_t pad5;
    std::uint8_t deviceId;
};
static_assert(sizeof(FakeInputRequest) == 36);

// Not const, because xcb stores its own id in the object to find the cached extension data; open()
// and fake() share it.
xcb_extension_t xtestExtension{"XTEST", 0};

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds{ms});
}

} // namespace

bool XDisplay::open(const QString& name)
{
    connection_ = xcb_connect(name.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(connection_) != 0) {
        error_ = QStringLiteral("cannot open the display %1").arg(name);
        return false;
    }
    // The setup and the extension data below belong to the connection and must not be freed,
    // unlike the mapping reply.
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    root_ = screen->root;
    width_ = screen->width_in_pixels;
    height_ = screen->height_in_pixels;
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection_, &xtestExtension);
    if (xtest == nullptr || xtest->present == 0) {
        error_ = QStringLiteral("the X server has no XTEST extension");
        return false;
    }
    minKeycode_ = setup->min_keycode;
    const std::uint8_t count = setup->max_keycode - setup->min_keycode + 1;
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping{
        xcb_get_keyboard_mapping_reply(connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr), &std::free};
    if (mapping == nullptr) {
        error_ = QStringLiteral("cannot read the keyboard mapping");
        return false;
    }
    keysymsPerKeycode_ = mapping->keysyms_per_keycode;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    keysyms_.assign(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(mapping.get()));
    // Set last, so a failure at any earlier step leaves the object invalid with its reason in
    // error_.
    valid_ = true;
    error_.clear();
    return true;
}

QImage XDisplay::grab()
{
    return grab(QRect{0, 0, width_, height_});
}

QImage XDisplay::grab(const QRect& area)
{
    // On a 1080-pixel-wide screen, an area at x 1000 that is 200 wide is cut to 80.
    const QRect part = area.intersected(QRect{0, 0, width_, height_});
    if (!valid_ || part.isEmpty()) {
        return {};
    }
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply{
        xcb_get_image_reply(connection_,
                            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, std::int16_t(part.x()), std::int16_t(part.y()),
                                          std::uint16_t(part.width()), std::uint16_t(part.height()), ~0U),
                            nullptr),
        &std::free};
    // A 24-bit screen comes as 32 bits per pixel, B G R x in memory: QImage's RGB32.
    if (reply == nullptr || reply->depth != 24 || xcb_get_image_data_length(reply.get()) != part.width() * part.height() * 4) {
        return {};
    }
    // The QImage only wraps the reply's buffer, which is freed on return; copy() gives the caller
    // its own pixels.
    return QImage{xcb_get_image_data(reply.get()), part.width(), part.height(), part.width() * 4, QImage::Format_RGB32}.copy();
}

XDisplay::~XDisplay()
{
    // xcb_connect returns an object even when connecting fails, and that one has to be released
    // too.
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
    }
}

// Queues one event; `at` matters only for motion, where detail 0 means absolute coordinates. The
// zeroed time asks for no delay.
void XDisplay::fake(std::uint8_t type, std::uint8_t detail, QPoint at)
{
    FakeInputRequest request{};
    request.type = type;
    request.detail = detail;
    request.root = type == kMotionNotify ? root_ : 0;
    request.rootX = static_cast<std::int16_t>(at.x());
    request.rootY = static_cast<std::int16_t>(at.y());
    // xcb fills in the opcodes and the length.
    iovec parts[4];
    // xcb needs the two entries before the passed pointer for itself, so the data starts at index
    // 2.
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    xcb_protocol_request_t protocol{2, &xtestExtension, kFakeInput, 1};
    (void)xcb_send_request(connection_, 0, parts + 2, &protocol);
}

// The server handles a connection's requests in order, so a reply to this cheap query proves the
// earlier ones are done.
void XDisplay::sync()
{
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void XDisplay::move(QPoint at)
{
    fake(kMotionNotify, 0, at);
    sync();
}

void XDisplay::tap(QPoint at)
{
    if (!valid_) {
        return;
    }
    move(at);
    fake(kButtonPress, kLeftButton);
    sync();
    fake(kButtonRelease, kLeftButton);
    sync();
}

void XDisplay::longPress(QPoint at, int holdMs)
{
    if (!valid_) {
        return;
    }
    move(at);
    fake(kButtonPress, kLeftButton);
    sync();
    pause(holdMs);
    fake(kButtonRelease, kLeftButton);
    sync();
}

void XDisplay::drag(QPoint from, QPoint to, int steps, int stepMs, int restMs)
{
    if (!valid_ || steps < 1) {
        return;
    }
    move(from);
    fake(kButtonPress, kLeftButton);
    sync();
    for (int step = 1; step <= steps; ++step) {
        pause(stepMs);
        // Each point is computed from `from`, so rounding does not add up and the last step lands
        // exactly on `to`: x 100 to 200 in 4 steps gives 125, 150, 175, 200.
        move(from + (to - from) * step / steps);
    }
    // Even with restMs 0 the release waits one step interval after the last move.
    pause(std::max(stepMs, restMs));
    fake(kButtonRelease, kLeftButton);
    sync();
}

// The mapping is a flat table with keysymsPerKeycode_ entries per key: with 7 per key and a
// minimum of 8, index 214 is keycode 8 + 30 = 38. The column is dropped, so callers decide about
// Shift. 0 means not found, as X keycodes start at 8.
std::uint8_t XDisplay::keycodeFor(std::uint32_t keysym) const
{
    for (std::size_t i = 0; i < keysyms_.size(); ++i) {
        if (keysyms_[i] == keysym) {
            return static_cast<std::uint8_t>(minKeycode_ + i / keysymsPerKeycode_);
        }
    }
    return 0;
}

// A keysym missing from the mapping is skipped silently. Shift goes down before the key and up
// after it, so that it applies to the press.
void XDisplay::key(std::uint32_t keysym, bool shift)
{
    const std::uint8_t code = keycodeFor(keysym);
    if (code == 0) {
        return;
    }
    const std::uint8_t shiftCode = keycodeFor(kShiftL);
    if (shift) {
        fake(kKeyPress, shiftCode);
    }
    fake(kKeyPress, code);
    fake(kKeyRelease, code);
    if (shift) {
        fake(kKeyRelease, shiftCode);
    }
    sync();
}

void XDisplay::type(const QString& text)
{
    if (!valid_) {
        return;
    }
    for (const QChar character : text) {
        const char16_t c = character.unicode();
        if (c == u'\n') {
            key(kReturn, false);
        } else if (c == u'\t') {
            key(kTab, false);
        } else {
            // Latin-1 keysyms equal their code points; upper case needs Shift.
            const bool upper = character.isUpper();
            key(upper ? character.toLower().unicode() : c, upper);
        }
    }
}

void XDisplay::control(char letter)
{
    if (!valid_) {
        return;
    }
    const std::uint8_t controlCode = keycodeFor(kControlL);
    const std::uint8_t code = keycodeFor(static_cast<std::uint32_t>(letter));
    fake(kKeyPress, controlCode);
    fake(kKeyPress, code);
    fake(kKeyRelease, code);
    fake(kKeyRelease, controlCode);
    sync();
}

} // namespace marlowen::test
