#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace marlowen {

// A plan URL takes the SVG path when its extension (from the last "." to the end, compared
// exactly) is ".svg"; anything else, queries after ".svg" and ".SVG" included, is a picture.
[[nodiscard]] bool isSvgPlanUrl(const QString& url);
// Only absolute http and https URLs are ever fetched.
[[nodiscard]] bool isFetchablePlanUrl(const QString& url);

// The plan URL rules for ImageCustomWidget.
class PlanUrl : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit PlanUrl(QObject* parent = nullptr) : QObject{parent} {}

    Q_INVOKABLE bool isSvg(const QString& url) const { return isSvgPlanUrl(url); }
    // The URL to load as a network picture, or the empty text (and a failure log line) for
    // a URL that must not be fetched.
    Q_INVOKABLE QString pictureSource(const QString& url) const;
};

} // namespace marlowen
