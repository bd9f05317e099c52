#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;
class QQuickItem;
class QQuickWindow;

namespace marlowen {

// A test hook for end-to-end runs of the real program: when MARLOWEN_PROBE names a local
// socket, the kiosk listens on it and answers every request line with one line of JSON
// describing what is on the screen: window geometry, route stack, and every visible item that
// has a name or a text, with its rectangle in window coordinates, the named items it sits in
// and a few properties. The request "frame" is answered only once the next frame is drawn;
// "bare" hides the texts for a picture of what lies behind them (see answer()). Without the
// variable nothing is created.
class AutomationProbe : public QObject {
    Q_OBJECT
public:
    using StackReader = std::function<QStringList()>;

    // Starts the probe on `window` when the environment asks for it; owned by the window.
    static void startIfRequested(QQuickWindow& window, StackReader stack);

    AutomationProbe(QQuickWindow& window, StackReader stack, const QString& socketName);

    [[nodiscard]] bool isListening() const;
    [[nodiscard]] QByteArray snapshot() const;

private:
    void accept();
    void answer(QLocalSocket* socket);
    // Writes `answer` (a fresh snapshot when empty) once the next frame is on the screen.
    void answerAfterFrame(QLocalSocket* socket, QByteArray answer);
    // Shows again what "bare" hid.
    void dress();

    QPointer<QQuickWindow> window_;
    QList<QPair<QPointer<QQuickItem>, qreal>> hidden_;
    StackReader stack_;
    QLocalServer* server_{nullptr};
};

} // namespace marlowen
