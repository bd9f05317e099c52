#include "services/asset_catalog.h"
#include "services/asset_images.h"
#include "services/custom_image_cache.h"
#include "support/build_paths.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace marlowen {
namespace {

TEST(CustomImageCacheTest, PrecachesFiftyDistinctPicturesThatTheBuildProvides)
{
    const QStringList& keys = CustomImageCache::precachedImages();
    ASSERT_EQ(keys.size(), 50);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 50);
    EXPECT_EQ(keys.front(), QStringLiteral("assets/gen_plans/gp_1.png"));
    EXPECT_EQ(keys.at(12), QStringLiteral("assets/objects/section_469.png"));
    EXPECT_EQ(keys.back(), QStringLiteral("assets/carousel/landscaping/landscaping_12.png"));

    auto store = std::make_shared<AssetImageStore>(test::assetDir());
    test::LogCapture log;
    CustomImageCache{}.cachingImages(*store);
    store->waitForAll();
    for (const QString& key : keys) {
        EXPECT_TRUE(store->isCached(key)) << key.toStdString();
    }
    EXPECT_TRUE(log.warnings().isEmpty()) << log.warnings().join('\n').toStdString();
}

TEST(CustomImageCacheTest, PrecachesEveryPictureOfTheCatalogue)
{
    QSet<QString> pictures;
    for (const AssetSpec& spec : assetCatalog()) {
        if (spec.kind != AssetSpec::Kind::Video) {
            pictures.insert(spec.key);
        }
    }
    const QStringList& keys = CustomImageCache::precachedImages();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), pictures);
    // The master plan and its controls start first, then the plans' overlays, then the galleries.
    const auto at = [&](const char* key) { return keys.indexOf(QLatin1String{key}); };
    EXPECT_LT(at("assets/image/right-arrow.png"), at("assets/objects/polygon_16.png"));
    EXPECT_LT(at("assets/objects/polygon_146.png"), at("assets/objects/section_469.png"));
    EXPECT_LT(at("assets/objects/section_787.png"), at("assets/carousel/architecture_main.png"));
}

TEST(AssetImageStoreTest, MissingPictureIsReportedOnceAndSkipped)
{
    QTemporaryDir root;
    QDir{root.path()}.mkpath(QStringLiteral("assets/image"));
    QImage logo{4, 2, QImage::Format_ARGB32};
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(root.filePath(QStringLiteral("assets/image/logo.png"))));

    auto store = std::make_shared<AssetImageStore>(root.path());
    AssetImageProvider provider{store};
    test::LogCapture log;
    store->preload(QStringLiteral("assets/image/missing.png"));
    store->preload(QStringLiteral("assets/image/logo.png"));

    QSize size;
    EXPECT_TRUE(provider.requestImage(QStringLiteral("assets/image/missing.png"), &size, {}).isNull());
    EXPECT_TRUE(provider.requestImage(QStringLiteral("assets/image/missing.png"), &size, {}).isNull());
    const QImage image = provider.requestImage(QStringLiteral("assets/image/logo.png"), &size, {});
    EXPECT_EQ(size, QSize(4, 2));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    ASSERT_EQ(log.warnings().size(), 1) << log.warnings().join('\n').toStdString();
    EXPECT_TRUE(log.warnings().front().contains(QStringLiteral("assets/image/missing.png")));
}

TEST(AssetImageStoreTest, OpaquePicturesAreKeptAtThreeBytesAPixelAndShownUnchanged)
{
    // PNG renders are saved with an alpha channel even when every pixel is opaque; only a
    // picture with a translucent pixel needs four bytes a pixel.
    struct Case {
        const char* key;
        int cornerAlpha;
        QImage::Format stored;
        QImage::Format shown;
    };
    const Case cases[] = {
        {"assets/carousel/opaque.png", 0xFF, QImage::Format_RGB888, QImage::Format_RGB32},
        {"assets/objects/translucent.png", 0x80, QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied},
    };
    QTemporaryDir root;
    QDir{root.path()}.mkpath(QStringLiteral("assets/carousel"));
    QDir{root.path()}.mkpath(QStringLiteral("assets/objects"));
    auto store = std::make_shared<AssetImageStore>(root.path());
    AssetImageProvider provider{store};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A gradient, so that a channel swap or a lost row would show.
        QImage original{37, 23, QImage::Format_ARGB32};
        for (int y = 0; y < original.height(); ++y) {
            for (int x = 0; x < original.width(); ++x) {
                original.setPixel(x, y, qRgba(x * 7, y * 11, (x + y) * 3, 0xFF));
            }
        }
        original.setPixel(original.width() - 1, original.height() - 1, qRgba(200, 100, 50, c.cornerAlpha));
        ASSERT_TRUE(original.save(QDir{root.path()}.filePath(QString::fromLatin1(c.key))));
        const QImage expected = original.convertToFormat(QImage::Format_ARGB32_Premultiplied);

        const QImage stored = store->image(QString::fromLatin1(c.key));
        EXPECT_EQ(stored.format(), c.stored);
        EXPECT_EQ(stored.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);

        QSize size;
        const QImage shown = provider.requestImage(QString::fromLatin1(c.key), &size, {});
        EXPECT_EQ(size, original.size());
        EXPECT_EQ(shown.format(), c.shown);
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    }
}

TEST(AssetImageStoreTest, RefusesKeysOutsideTheAssetFolder)
{
    QTemporaryDir root;
    auto store = std::make_shared<AssetImageStore>(root.path() + QStringLiteral("/inner"));
    QImage secret{1, 1, QImage::Format_ARGB32};
    ASSERT_TRUE(secret.save(root.filePath(QStringLiteral("secret.png"))));
    test::LogCapture log;
    EXPECT_TRUE(store->image(QStringLiteral("../secret.png")).isNull());
    EXPECT_TRUE(store->image(root.filePath(QStringLiteral("secret.png"))).isNull());
}

} // namespace
} // namespace marlowen
