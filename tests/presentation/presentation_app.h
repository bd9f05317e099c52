#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QQmlEngine;

namespace marlowen {
class MarlowenApp;
}

namespace marlowen::test {

// Which parts of the generated demo assets the asset folder offers. VideoFromOffice: the
// built-in folder has no video and an office asset folder (OFFICE_ASSETS) has it. OwnVideo:
// the built-in video is a file the test names.
enum class DemoAssets { All,
                        WithoutVideo,
                        VideoFromOffice,
                        OwnVideo };

// The kiosk as the host starts it (plug-ins registered, start-up sequence run) in a
// 1920x1080 window on screen, over a private asset folder that links the build's demo assets.
class PresentationApp {
public:
    // `video`: the file that stands as the built-in video with DemoAssets::OwnVideo.
    explicit PresentationApp(DemoAssets assets = DemoAssets::All, const QString& video = {});
    ~PresentationApp();
    PresentationApp(const PresentationApp&) = delete;
    PresentationApp& operator=(const PresentationApp&) = delete;

    // Started and drawn; false with the reason in errorString().
    [[nodiscard]] bool start();
    [[nodiscard]] const QString& errorString() const { return error_; }

    [[nodiscard]] QQuickWindow& window() { return *window_; }
    [[nodiscard]] MarlowenApp* app() const { return app_; }
    [[nodiscard]] QStringList routeStack() const;
    [[nodiscard]] QString assetsPath() const { return assets_.path(); }

    // The page on top of the navigation stack once it has settled (no transition running).
    [[nodiscard]] QQuickItem* currentPage() const;
    // Waits until the top page is the named one and the stack has stopped moving.
    [[nodiscard]] QQuickItem* waitForPage(const QString& objectName, int timeoutMs = 10000) const;
    // A named item of the top page.
    [[nodiscard]] QQuickItem* item(const QString& objectName) const;

    // Input through the window, as a visitor gives it.
    void tap(QQuickItem* item);
    void tapAt(QPointF scenePoint);
    // A finger or mouse drag by `distance` in steps of 16 ms of event time.
    void drag(QPointF from, QPointF distance, int steps = 12);

    // Saves the window's content as PNG under the screenshot folder; returns the path.
    QString grab(const QString& name);

private:
    QTemporaryDir assets_;
    std::unique_ptr<QQuickWindow> window_;
    std::unique_ptr<QQmlEngine> engine_;
    MarlowenApp* app_{nullptr};
    QString error_;
};

[[nodiscard]] QPointF centreOf(const QQuickItem* item);

} // namespace marlowen::test
