/*
 * Builds the application's object graph, publishes it process-wide, loads the QML root into the
 * window and takes it all down again. The constructor only wires the router, the holders and the
 * picture store; mount() then sets the process-wide pointers before it creates the QML tree, which
 * may use them at once. The destructor goes the other way: idle return, pages, global pointers,
 * holders, and last the QObject children such as the router.
 */
#include "marlowen_app.h"

#include "idle_return.h"

#include "blocs.h"
#include "core/automation_probe.h"
#include "core/bloc_scope.h"
#include "marlowen/startup_trace.h"
#include "routers/navigation.h"
#include "routers/route_presence.h"
#include "routers/router.h"
#include "services/asset_images.h"
#include "services/custom_image_cache.h"
#include "widgets/tinted_image/tinted_image_provider.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <memory>
#include <utility>

namespace marlowen {

namespace {
MarlowenApp* currentApp = nullptr;
} // namespace

MarlowenApp::MarlowenApp(QQmlEngine& engine, QQuickWindow& window, QString assetsRoot, BlocDependencies dependencies, QString officeAssets)
    : QObject{&window},
      engine_{engine},
      window_{window},
      router_{new AppRouter(this)},
      holderScope_{std::make_unique<BlocScope>()},
      images_{std::make_shared<AssetImageStore>(std::move(assetsRoot), std::move(officeAssets))}
{
    // A caller's own screens object is kept; otherwise one is made over the router, before
    // initBloc() receives the dependencies.
    if (dependencies.screens == nullptr) {
        dependencies.screens = new RoutePresence{router_, this};
    }
    BlocList{dependencies}.initBloc(*holderScope_);
}

MarlowenApp::~MarlowenApp()
{
    // Goes first because it was built with references to the router and the holder scope.
    delete idleReturn_;
    idleReturn_ = nullptr;
    // Pages go before the holders they observe.
    delete rootItem_.data();
    // Skipped when another instance has mounted since, so that its pointers stay in place.
    if (currentApp == this) {
        currentApp = nullptr;
        Blocs::setRootScope(nullptr);
        Navigation::setRouter(nullptr);
    }
    holderScope_.reset();
}

void MarlowenApp::startIdleReturn(int seconds)
{
    delete idleReturn_;
    idleReturn_ = new IdleReturn(window_, *router_, *holderScope_, seconds, this);
}

MarlowenApp* MarlowenApp::current()
{
    return currentApp;
}

bool MarlowenApp::mount(QString* error)
{
    currentApp = this;
    Blocs::setRootScope(holderScope_.get());
    Navigation::setRouter(router_);
    engine_.addImageProvider(QString::fromLatin1(AssetImageProvider::kProviderId), new AssetImageProvider(images_));
    engine_.addImageProvider(QString::fromLatin1(TintedImageProvider::kProviderId), new TintedImageProvider(images_));

    QQmlComponent component{&engine_, QUrl{QString::fromLatin1(kRootComponentUrl)}};
    traceStartup("root component loaded");
    // The app property is set at creation, before bindings run. A component that is not ready
    // gives null and joins the failure path below.
    QObject* object = component.isReady() ? component.createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(this)}}) : nullptr;
    auto* item = qobject_cast<QQuickItem*>(object);
    if (item == nullptr) {
        delete object;
        if (error != nullptr) {
            *error = component.errorString().trimmed();
            if (error->isEmpty()) {
                *error = QStringLiteral("the root component is not an item");
            }
        }
        return false;
    }
    traceStartup("root created");
    rootItem_ = item;
    // The QObject parent owns the item, the parent item places it in the scene; both are needed.
    item->setParent(this);
    item->setParentItem(window_.contentItem());
    AutomationProbe::startIfRequested(window_, [router = QPointer<AppRouter>{router_}] { return router ? router->stack() : QStringList{}; });

    // Started once the first frame is on screen, so that decoding 50 pictures does not hold
    // it up; none is awaited. (A screen that needs a picture earlier decodes it on demand.)
    auto started = std::make_shared<bool>(false);
    // frameSwapped can come from the render thread; the queued connection runs the lambda on this
    // object's thread, so the plain bool shared with the timer needs no lock.
    connect(
        &window_, &QQuickWindow::frameSwapped, this, [this, started] {
            if (!std::exchange(*started, true)) {
                CustomImageCache{}.cachingImages(*images_);
            }
        },
        Qt::QueuedConnection);
    // A window that draws nothing (never shown, or the offscreen platform) still gets them.
    QTimer::singleShot(2000, this, [this, started] {
        if (!std::exchange(*started, true)) {
            CustomImageCache{}.cachingImages(*images_);
        }
    });
    return true;
}

} // namespace marlowen
