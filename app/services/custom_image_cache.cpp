#include "services/custom_image_cache.h"

#include "services/asset_catalog.h"
#include "services/asset_images.h"

#include <QRegularExpression>

#include <algorithm>
#include <tuple>
#include <vector>

namespace marlowen {

namespace {

// The order loads start in: the master plan and the controls on it first, then the plans'
// overlays (the houses', then the sections'), then the galleries; the catalogue's order
// within a folder, overlays by number.
constexpr const char* kPrecacheFolders[]{"assets/gen_plans/", "assets/image/", "assets/objects/", "assets/carousel/"};

std::tuple<int, int, int> precacheRank(const QString& key)
{
    const auto folder = std::find_if(std::begin(kPrecacheFolders), std::end(kPrecacheFolders),
                                     [&](const char* prefix) { return key.startsWith(QLatin1StringView{prefix}); });
    static const QRegularExpression overlay{QStringLiteral("^assets/objects/(polygon|section)_(\\d+)\\.png$")};
    const QRegularExpressionMatch match = overlay.match(key);
    if (!match.hasMatch()) {
        return {static_cast<int>(folder - std::begin(kPrecacheFolders)), 0, 0};
    }
    return {static_cast<int>(folder - std::begin(kPrecacheFolders)), match.captured(1) == QLatin1StringView{"polygon"} ? 0 : 1, match.captured(2).toInt()};
}

} // namespace

const QStringList& CustomImageCache::precachedImages()
{
    // Every picture of the catalogue (the video is played, not decoded).
    static const QStringList keys = [] {
        std::vector<QString> pictures;
        for (const AssetSpec& spec : assetCatalog()) {
            if (spec.kind != AssetSpec::Kind::Video) {
                pictures.push_back(spec.key);
            }
        }
        std::stable_sort(pictures.begin(), pictures.end(), [](const QString& a, const QString& b) { return precacheRank(a) < precacheRank(b); });
        return QStringList(pictures.begin(), pictures.end());
    }();
    return keys;
}

void CustomImageCache::cachingImages(AssetImageStore& store) const
{
    for (const QString& key : precachedImages()) {
        store.preload(key);
    }
}

} // namespace marlowen
