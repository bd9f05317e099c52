#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>

#include <optional>

class QQuickWindow;

namespace marlowen {

class AppRouter;
class BlocScope;

// Back to the start when the kiosk is left alone: after a set time without a touch it closes
// every card, panel and dialog, puts the filter choices and the sort back to their start and
// shows the master plan anew (whose load switches the model's lights on). Never while the
// video plays; the wait starts over when it stops. One log line per return.
class IdleReturn : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultSeconds{180};
    static constexpr auto kSettingKey = "IDLE_RESET_SECONDS";

    // The wait in seconds for the setting's text: the default when it is absent or not a
    // whole number of seconds of at least 0 (then `problem` says why); 0 turns the return off.
    [[nodiscard]] static int secondsFrom(const std::optional<QString>& setting, QString* problem = nullptr);

    // Watches the touches in `window`, whose overlay layer holds the open dialogs.
    IdleReturn(QQuickWindow& window, AppRouter& router, BlocScope& holders, int seconds, QObject* parent = nullptr);

    [[nodiscard]] int seconds() const noexcept { return seconds_; }
    [[nodiscard]] bool waiting() const { return timer_.isActive(); }

    // While held (the video plays) no return happens.
    void setHeld(bool held);
    // What the wait ends in.
    void returnNow();

Q_SIGNALS:
    void returned();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restart();
    void closeDialogs();
    void closeCards();

    QPointer<QQuickWindow> window_;
    AppRouter& router_;
    BlocScope& holders_;
    int seconds_;
    bool held_{false};
    QTimer timer_;
};

} // namespace marlowen
