/*
 * Turns an asset URI into a file path by checking the URI's shape, then the decoded path, then the
 * cleaned result against the root. It works on text only and does not look whether the file
 * exists.
 */
#include "pages/video_player_page/asset_media.h"

#include <QDir>
#include <QUrl>

namespace marlowen {

std::optional<QString> resolveAssetUri(const QString& uri, const QString& assetsRoot)
{
    const QUrl url{uri, QUrl::StrictMode};
    if (!url.isValid() || url.scheme() != QLatin1String("asset") || !url.host().isEmpty() || url.hasQuery() || url.hasFragment()
        || assetsRoot.isEmpty()) {
        return std::nullopt;
    }
    // Decoded, so that "%2e%2e" counts as the ".." it is.
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || path.contains(QLatin1Char('\\')) || path.contains(QChar{0})) {
        return std::nullopt;
    }
    const QString root = QDir::cleanPath(assetsRoot);
    // Folding ".." comes before the prefix test: with root "/a", the path "/../x" becomes "/x" and
    // is refused.
    const QString resolved = QDir::cleanPath(root + QLatin1Char('/') + path);
    if (!resolved.startsWith(root + QLatin1Char('/')) || resolved.size() <= root.size() + 1) {
        return std::nullopt;
    }
    return resolved;
}

} // namespace marlowen
