#include "core/my_http_overrides.h"

#include <QNetworkAccessManager>
#include <QQmlEngine>

namespace marlowen {

QNetworkAccessManager* MyHttpOverrides::create(QObject* parent)
{
    return createHttpClient(parent);
}

QNetworkAccessManager* MyHttpOverrides::createHttpClient(QObject* parent) const
{
    auto* manager = new QNetworkAccessManager(parent);
    // Follow redirects only when they do not lower security (no https -> http).
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    return manager;
}

MyHttpOverrides& MyHttpOverrides::global()
{
    static MyHttpOverrides overrides;
    return overrides;
}

void MyHttpOverrides::install(QQmlEngine* engine)
{
    // The engine does not take ownership of its factory; the global one lives for the run.
    if (engine != nullptr) {
        engine->setNetworkAccessManagerFactory(&global());
    }
}

} // namespace marlowen
