/*
 * Sorts plan URLs into SVG drawings and pictures by their ending, and blanks and logs a picture
 * address that is not absolute http or https.
 */
#include "widgets/image_custom_widget/plan_url.h"

#include "core/developer_log.h"

#include <QUrl>

namespace marlowen {

bool isSvgPlanUrl(const QString& url)
{
    const qsizetype dot{url.lastIndexOf(u'.')};
    // Without a dot lastIndexOf() gives -1, which sliced() must not receive.
    return dot >= 0 && QStringView{url}.sliced(dot) == u".svg";
}

bool isFetchablePlanUrl(const QString& url)
{
    const QUrl address{url};
    return address.isValid() && (address.scheme() == u"http" || address.scheme() == u"https") && !address.host().isEmpty();
}

QString PlanUrl::pictureSource(const QString& url) const
{
    if (url.isEmpty()) {
        return {};
    }
    if (!isFetchablePlanUrl(url)) {
        devLog(bracketed(QStringLiteral("GET %1: only absolute http and https plan URLs are fetched").arg(url)));
        return {};
    }
    return url;
}

} // namespace marlowen
