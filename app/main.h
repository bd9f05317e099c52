#pragma once

#include <QString>
#include <QStringList>

class QQmlEngine;
class QQuickWindow;

namespace marlowen {

class MarlowenApp;

struct StartupContext {
    QQmlEngine* engine{nullptr};
    QQuickWindow* window{nullptr};
    QString assetsPath;    // the asset folder; ".env" lies in it
    QStringList arguments; // passed by the host, not used
};

// The start-up sequence, in order:
//  1. the process-wide HTTP client factory;  2. the UI binding (QML types, style, images);
//  3. the video engine (libmpv);  4. the window manager, awaited;  5. full screen, not awaited;
//  6. the environment file;  7. (the API client);  8. the root MarlowenApp.
// A failing step is logged to the developer log and ends the sequence: no screen is built.
// Returns the mounted root, owned by the window, or null.
MarlowenApp* main(const StartupContext& context);

} // namespace marlowen
