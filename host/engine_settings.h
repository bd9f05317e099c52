#pragma once

#include <QString>
#include <QStringList>

namespace marlowen::host {

// Where the engine finds the application, resolved against the program's folder.
struct EngineStartSettings {
    QString dataPath;       // "data"
    QString assetsPath;     // "data/ui_assets"
    QString appLibraryPath; // "data/app.so" ("data/app.dll" on Windows)
    QString entrypoint;     // empty: the library's default entry point
    QStringList arguments;  // the command line without the program path

    [[nodiscard]] static EngineStartSettings forProgramFolder(const QString& programFolder, QStringList arguments);
};

} // namespace marlowen::host
