#pragma once

// The contract between the host program and the application library it loads.
// Both sides are built together, with the same compiler and the same Qt.

class QQmlEngine;
class QQuickWindow;

extern "C" {

inline constexpr int kMarlowenEntryAbiVersion = 1;

struct MarlowenEngineContext {
    int abiVersion;
    QQmlEngine* engine;     // owned by the host; lives until the window is closed
    QQuickWindow* window;   // the top-level window the engine draws into
    const char* assetsPath; // absolute path of data/ui_assets, UTF-8
    int argc;               // the program's arguments without the program path, UTF-8
    const char* const* argv;
};

// The application library's entry point. Runs the start-up sequence on the UI thread;
// returns 0 when the root is mounted, and 1 when start-up stopped at a failing step (after
// logging it): the host then ends the process with that status, so a supervisor sees the
// failure instead of a live process without a screen.
using MarlowenEntryFunction = int (*)(const MarlowenEngineContext*);

inline constexpr const char* kMarlowenEntrySymbol = "marlowen_app_main";
}
