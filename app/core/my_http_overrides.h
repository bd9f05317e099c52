#pragma once

#include <QQmlNetworkAccessManagerFactory>

class QNetworkAccessManager;
class QQmlEngine;
class QObject;

namespace marlowen {

// The one factory through which every HTTP client of the process is made, the QML engine's
// included. Clients are Qt's standard ones: certificates are verified the normal way.
class MyHttpOverrides : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override;

    [[nodiscard]] QNetworkAccessManager* createHttpClient(QObject* parent) const;

    // Installs the factory process-wide and on the engine (before the engine loads anything).
    static void install(QQmlEngine* engine);

    // The installed factory; installs a default one on first use when start-up did not.
    [[nodiscard]] static MyHttpOverrides& global();
};

} // namespace marlowen
