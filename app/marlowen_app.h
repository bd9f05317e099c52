#pragma once

#include "bloc_list.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace marlowen {

class AppRouter;

}
Q_MOC_INCLUDE("routers/router.h")
namespace marlowen {
class AssetImageStore;
class BlocScope;
class IdleReturn;

// The application root: owns the router, the registry of application-wide holders and the
// decoded-picture store, and mounts the root component into the window.
class MarlowenApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Mounted by the start-up sequence")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(marlowen::AppRouter* router READ router CONSTANT)
public:
    // officeAssets: the office's own content, which overrides assetsRoot's key by key.
    MarlowenApp(QQmlEngine& engine, QQuickWindow& window, QString assetsRoot, BlocDependencies dependencies, QString officeAssets = {});
    ~MarlowenApp() override;

    // Builds the root component into the window. False (with the reason) when it fails to load.
    [[nodiscard]] bool mount(QString* error);

    [[nodiscard]] static QString title() { return QStringLiteral("Marlowen"); }
    [[nodiscard]] AppRouter* router() const noexcept { return router_; }
    [[nodiscard]] BlocScope& holderScope() const noexcept { return *holderScope_; }
    [[nodiscard]] AssetImageStore& images() const noexcept { return *images_; }
    [[nodiscard]] QQuickItem* rootItem() const noexcept { return rootItem_; }

    // Back to the master plan after `seconds` without a touch (0: never). After mount.
    void startIdleReturn(int seconds);
    // Null until started.
    [[nodiscard]] IdleReturn* idleReturn() const noexcept { return idleReturn_; }

    // The mounted application of this process (null before mount and after destruction).
    [[nodiscard]] static MarlowenApp* current();

    static constexpr auto kRootComponentUrl = "qrc:/qt/qml/Marlowen/KioskRoot.qml";

private:
    QQmlEngine& engine_;
    QQuickWindow& window_;
    AppRouter* router_{nullptr};
    std::unique_ptr<BlocScope> holderScope_;
    std::shared_ptr<AssetImageStore> images_;
    QPointer<QQuickItem> rootItem_;
    IdleReturn* idleReturn_{nullptr};
};

} // namespace marlowen
