#include "services/asset_images.h"
#include "services/custom_image_cache.h"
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

    auto store = std::make_shared<AssetImageStore>(QStringLiteral(MARLOWEN_ASSET_DIR));
    test::LogCapture log;
    CustomImageCache{}.cachingImages(*store);
    store->waitForAll();
    for (const QString& key : keys) {
        EXPECT_TRUE(store->isCached(key)) << key.toStdString();
    }
    EXPECT_TRUE(log.warnings().isEmpty()) << log.warnings().join('\n').toStdString();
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
