#pragma once

#include <QNetworkReply>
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

// Owns a reply for the length of a request: Qt may still deliver its signals, so it is deleted
// from the event loop, never in place.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

} // namespace marlowen
