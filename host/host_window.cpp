#include "host_window.h"

#include "library_check.h"
#include "marlowen/engine_entry.h"
#include "marlowen/startup_trace.h"
#include "platform/platform.h"
#include "plugin_api/plugin_registrar.h"
#include "plugin_registrant.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace marlowen::host {

HostWindow::HostWindow(EngineStartSettings settings) : settings_{std::move(settings)} {}

HostWindow::~HostWindow()
{
    destroy();
}

bool HostWindow::create(const QString& title, QPoint origin, QSize size)
{
    destroy();
    error_.clear();

    // The application library is checked first: without it there is nothing to show.
    if (!loadApplication()) {
        return false;
    }
    traceStartup("app library loaded");

    window_ = std::make_unique<QQuickWindow>();
    window_->setTitle(title);
    window_->setGeometry(QRect{origin, size});
    window_->setColor(Qt::black);
    // Creates the native window now (still hidden), so a refusal is seen here and not at show().
    window_->create();
    if (window_->handle() == nullptr) {
        error_ = QStringLiteral("the window could not be created");
        destroy();
        return false;
    }
    traceStartup("window created");
    platform::enableNonClientDpiScaling(static_cast<std::uintptr_t>(window_->winId()));
    platform::applyTitleBarTheme(static_cast<std::uintptr_t>(window_->winId()));
    themeFilter_ = std::make_unique<ThemeChangeFilter>(window_.get());
    QCoreApplication::instance()->installNativeEventFilter(themeFilter_.get());

    engine_ = std::make_unique<QQmlEngine>();
    if (engine_->thread() == nullptr) {
        error_ = QStringLiteral("the UI engine could not be created");
        destroy();
        return false;
    }

    registerPlugins(engine_.get(), window_.get());
    traceStartup("engine and plug-ins ready");

    // Like an engine that starts its UI isolate: the entry point runs on the event loop,
    // after the plug-ins are registered. The window is shown right after, so the first frame
    // it draws already holds the application's root page (a Qt window draws only when shown).
    QTimer::singleShot(0, window_.get(), [this] {
        if (const int status = runEntryPoint(); status != 0) {
            // Start-up stopped and said why in its log: end the process rather than stay
            // alive without a screen, so that the service manager restarts it.
            QCoreApplication::exit(status);
            return;
        }
        traceStartup("entry point returned");
        QTimer::singleShot(0, window_.get(), [this] {
            window_->show();
            traceStartup("window shown");
        });
    });

    // frameSwapped comes from the render thread: several may be queued before the first
    // reaches this thread, so a flag, not a disconnect, makes it once.
    QObject::connect(window_.get(), &QQuickWindow::frameSwapped, window_.get(), [this] {
        if (std::exchange(firstFrameDrawn_, true)) {
            return;
        }
        for (const auto& handler : std::exchange(firstFrameHandlers_, {})) {
            handler();
        }
    });

    // For smoke tests and the start-up benchmark: say when the first frame is on screen and,
    // if asked, close the window right after it (the normal close path, exit code 0).
    if (!qEnvironmentVariableIsEmpty("MARLOWEN_REPORT_FIRST_FRAME")) {
        whenFirstFrameDrawn([] {
            std::fprintf(stderr, "marlowen: first frame at %lld ms since the epoch\n", static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            std::fflush(stderr);
        });
    }
    // MARLOWEN_CLOSE_AFTER_FIRST_FRAME=<ms> closes that long after the first frame.
    if (!qEnvironmentVariableIsEmpty("MARLOWEN_CLOSE_AFTER_FIRST_FRAME")) {
        const int closeDelayMs = qEnvironmentVariableIntValue("MARLOWEN_CLOSE_AFTER_FIRST_FRAME");
        whenFirstFrameDrawn([this, closeDelayMs] { QTimer::singleShot(closeDelayMs, window_.get(), [this] { window_->close(); }); });
    }
    return true;
}

void HostWindow::whenFirstFrameDrawn(std::function<void()> handler)
{
    if (firstFrameDrawn_) {
        handler();
        return;
    }
    firstFrameHandlers_.push_back(std::move(handler));
}

bool HostWindow::loadApplication()
{
    appLibrary_.setFileName(settings_.appLibraryPath);
    if (!QFileInfo::exists(settings_.appLibraryPath)) {
        error_ = QStringLiteral("the application library %1 does not exist").arg(QDir::toNativeSeparators(settings_.appLibraryPath));
        return false;
    }
    if (const QString problem = libraryFileProblem(settings_.appLibraryPath); !problem.isEmpty()) {
        error_ = QStringLiteral("the application library %1 is damaged: %2").arg(QDir::toNativeSeparators(settings_.appLibraryPath), problem);
        return false;
    }
    if (!appLibrary_.load()) {
        error_ = QStringLiteral("the application library %1 could not be loaded: %2")
                     .arg(QDir::toNativeSeparators(settings_.appLibraryPath), appLibrary_.errorString());
        return false;
    }
    const QString symbol = settings_.entrypoint.isEmpty() ? QString::fromLatin1(kMarlowenEntrySymbol) : settings_.entrypoint;
    entry_ = reinterpret_cast<MarlowenEntryFunction>(appLibrary_.resolve(symbol.toLatin1().constData()));
    if (entry_ == nullptr) {
        error_ = QStringLiteral("the application library %1 has no entry point %2")
                     .arg(QDir::toNativeSeparators(settings_.appLibraryPath), symbol);
        return false;
    }
    return true;
}

int HostWindow::runEntryPoint()
{
    const QByteArray assets = QDir{settings_.assetsPath}.absolutePath().toUtf8();
    std::vector<QByteArray> arguments;
    arguments.reserve(static_cast<std::size_t>(settings_.arguments.size()));
    for (const QString& argument : settings_.arguments) {
        arguments.push_back(argument.toUtf8());
    }
    std::vector<const char*> argv;
    for (const QByteArray& argument : arguments) {
        argv.push_back(argument.constData());
    }
    const MarlowenEngineContext context{
        kMarlowenEntryAbiVersion,
        engine_.get(),
        window_.get(),
        assets.constData(),
        static_cast<int>(argv.size()),
        argv.data(),
    };
    return entry_(&context);
}

bool ThemeChangeFilter::nativeEventFilter(const QByteArray& /*eventType*/, void* message, qintptr* /*result*/)
{
    if (!window_.isNull() && platform::isColorizationChangeMessage(message)) {
        platform::applyTitleBarTheme(static_cast<std::uintptr_t>(window_->winId()));
    }
    return false; // Qt still handles the message
}

void HostWindow::destroy()
{
    if (themeFilter_) {
        QCoreApplication::instance()->removeNativeEventFilter(themeFilter_.get());
        themeFilter_.reset();
    }
    // The window's items belong to the engine's components: the window goes first.
    window_.reset();
    engine_.reset();
    firstFrameDrawn_ = false;
    plugins::PluginRegistry::instance().clear();
    // The application library stays loaded: Qt keeps type and resource registrations from
    // it until the process ends.
    entry_ = nullptr;
}

} // namespace marlowen::host
