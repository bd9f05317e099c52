/*
 * Joins fixed names to the program folder to give the engine its start paths, leaving entrypoint
 * empty.
 */
#include "engine_settings.h"

#include <QDir>

namespace marlowen::host {

EngineStartSettings EngineStartSettings::forProgramFolder(const QString& programFolder, QStringList arguments)
{
    const QDir program{programFolder};
    EngineStartSettings settings;
    // filePath only joins text: /opt/x gives /opt/x/data, a relative folder stays relative, and
    // existence is not checked.
    settings.dataPath = program.filePath(QStringLiteral("data"));
    settings.assetsPath = program.filePath(QStringLiteral("data/ui_assets"));
#ifdef Q_OS_WIN
    settings.appLibraryPath = program.filePath(QStringLiteral("data/app.dll"));
#else
    settings.appLibraryPath = program.filePath(QStringLiteral("data/app.so"));
#endif
    settings.arguments = std::move(arguments);
    return settings;
}

} // namespace marlowen::host
