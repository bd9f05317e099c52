#include "services/custom_image_cache.h"

#include "services/asset_images.h"

namespace marlowen {

const QStringList& CustomImageCache::precachedImages()
{
    static const QStringList keys = [] {
        QStringList list{
            QStringLiteral("assets/gen_plans/gp_1.png"),
            QStringLiteral("assets/gen_plans/gp_16.png"),
            QStringLiteral("assets/gen_plans/gp_17.png"),
            QStringLiteral("assets/gen_plans/gp_146.png"),
            QStringLiteral("assets/image/logo.png"),
            QStringLiteral("assets/image/menu.png"),
            QStringLiteral("assets/image/metro_icon.png"),
            QStringLiteral("assets/image/left-arrow.png"),
            QStringLiteral("assets/image/right-arrow.png"),
            QStringLiteral("assets/objects/polygon_16.png"),
            QStringLiteral("assets/objects/polygon_17.png"),
            QStringLiteral("assets/objects/polygon_146.png"),
        };
        for (const int id : {469, 470, 471, 472, 473, 545, 547, 548, 549, 786, 787}) {
            list << QStringLiteral("assets/objects/section_%1.png").arg(id);
        }
        list << QStringLiteral("assets/carousel/architecture_main.png") << QStringLiteral("assets/carousel/landscaping_main.png");
        for (int n = 1; n <= 13; ++n) {
            list << QStringLiteral("assets/carousel/architecture/architecture_%1.png").arg(n);
        }
        for (int n = 1; n <= 12; ++n) {
            list << QStringLiteral("assets/carousel/landscaping/landscaping_%1.png").arg(n);
        }
        return list;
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
