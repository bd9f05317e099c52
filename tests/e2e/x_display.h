#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace marlowen::test {

// One X display seen as a visitor sees it: real input for whatever window lies under the
// pointer, injected into the X server through its XTEST extension (so it travels the same road
// as a touch: server -> window system -> toolkit), and the picture on the screen.
class XDisplay {
public:
    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Connects to `name` (":99"). False when the display cannot be opened or has no XTEST.
    bool open(const QString& name);
    // False until open() succeeded; error() says why.
    [[nodiscard]] bool isValid() const { return valid_; }
    [[nodiscard]] QString error() const { return error_; }

    void tap(QPoint at);
    // Holds the button for `holdMs`: the hold itself is the gesture.
    void longPress(QPoint at, int holdMs);
    // Press at `from`, move in `steps` equal moves `stepMs` apart to `to`, hold still there
    // for `restMs` (a rest lets a list stop instead of flicking on), release.
    void drag(QPoint from, QPoint to, int steps, int stepMs, int restMs = 0);
    // Types ASCII text key by key ("\n" is Return, "\t" is Tab).
    void type(const QString& text);
    // Ctrl+<letter>, for example 'a' to select all text of the focused field.
    void control(char letter);

    // The whole screen as the server holds it.
    [[nodiscard]] QImage grab();
    // A part of the screen (screen coordinates), cut to the screen.
    [[nodiscard]] QImage grab(const QRect& area);

private:
    void fake(std::uint8_t type, std::uint8_t detail, QPoint at = {});
    void move(QPoint at);
    void key(std::uint32_t keysym, bool shift);
    [[nodiscard]] std::uint8_t keycodeFor(std::uint32_t keysym) const;
    // Waits until the server has handled everything sent so far.
    void sync();

    xcb_connection_t* connection_{nullptr};
    std::uint32_t root_{0};
    int width_{0};
    int height_{0};
    bool valid_{false};
    QString error_{QStringLiteral("not connected")};
    std::uint8_t minKeycode_{0};
    int keysymsPerKeycode_{0};
    std::vector<std::uint32_t> keysyms_;
};

} // namespace marlowen::test
