/*
 * Tests how pictures are listed, loaded and served: the cache class names those to load ahead, the
 * store loads and keeps them, and the provider answers requests from the store. The first two
 * tests check the list, one against the build's real assets and the other against the catalogue.
 * The store tests write small pictures with known pixels into temporary folders and compare what
 * comes back. Where warnings are counted, the log capture is created before the first load, or
 * early lines would be missed.
 */
#include "services/asset_catalog.h"
#include "services/asset_images.h"
#include "services/custom_image_cache.h"
#include "support/build_paths.h"
#include "support/log_capture.h"

#include <QDir>
#include <QFile>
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
    // The set drops duplicates, so 50 entries here mean that all 50 keys differ.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 50);
    // Three samples pin the order: the first key, the thirteenth (index 12) and the last.
    EXPECT_EQ(keys.front(), QStringLiteral("assets/gen_plans/gp_1.png"));
    EXPECT_EQ(keys.at(12), QStringLiteral("assets/objects/section_469.png"));
    EXPECT_EQ(keys.back(), QStringLiteral("assets/carousel/landscaping/landscaping_12.png"));

    auto store = std::make_shared<AssetImageStore>(test::assetDir());
    test::LogCapture log;
    CustomImageCache{}.cachingImages(*store);
    // Loading may still be under way when cachingImages() returns, so the checks wait for it to
    // finish.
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
        // Videos are in the catalogue too, but the image cache does not list them.
        if (spec.kind != AssetSpec::Kind::Video) {
            pictures.insert(spec.key);
        }
    }
    const QStringList& keys = CustomImageCache::precachedImages();
    // Equality works both ways: a catalogue picture left out of the list fails, and so does a
    // listed key that the catalogue does not have as a picture.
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
    // Width and height differ, so swapping them would show in the size check.
    QImage logo{4, 2, QImage::Format_ARGB32};
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(root.filePath(QStringLiteral("assets/image/logo.png"))));

    auto store = std::make_shared<AssetImageStore>(root.path());
    AssetImageProvider provider{store};
    test::LogCapture log;
    store->preload(QStringLiteral("assets/image/missing.png"));
    store->preload(QStringLiteral("assets/image/logo.png"));

    QSize size;
    // The missing key is asked for three times in all, once by preload() and twice here. The
    // provider answers with a null image each time, and the store must remember the failure to
    // keep to one warning.
    EXPECT_TRUE(provider.requestImage(QStringLiteral("assets/image/missing.png"), &size, {}).isNull());
    EXPECT_TRUE(provider.requestImage(QStringLiteral("assets/image/missing.png"), &size, {}).isNull());
    const QImage image = provider.requestImage(QStringLiteral("assets/image/logo.png"), &size, {});
    EXPECT_EQ(size, QSize(4, 2));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    // Counts all warnings, so the picture that does exist must not cause one either.
    ASSERT_EQ(log.warnings().size(), 1) << log.warnings().join('\n').toStdString();
    EXPECT_TRUE(log.warnings().front().contains(QStringLiteral("assets/image/missing.png")));
}

TEST(AssetImageStoreTest, OpaquePicturesAreKeptAtThreeBytesAPixelAndShownUnchanged)
{
    // PNG renders are saved with an alpha channel even when every pixel is opaque; only a
    // picture with a translucent pixel needs four bytes a pixel.
    struct Case {
        const char* key;
        // Alpha of the bottom right pixel, the only one that differs between the two cases.
        int cornerAlpha;
        // The format kept in memory and the one handed out can differ: opaque pictures are stored
        // as RGB888 and shown as RGB32.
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
        // A row of 37 pixels at three bytes takes 111 bytes, which QImage pads to 112, so code
        // that ignores the padding would shift the rows.
        for (int y = 0; y < original.height(); ++y) {
            for (int x = 0; x < original.width(); ++x) {
                // The largest values are 36 * 7 = 252, 22 * 11 = 242 and 58 * 3 = 174, so no
                // channel wraps past 255.
                original.setPixel(x, y, qRgba(x * 7, y * 11, (x + y) * 3, 0xFF));
            }
        }
        // The last pixel decides the format, so a check that looked only at the first pixels would
        // take the translucent picture for an opaque one.
        original.setPixel(original.width() - 1, original.height() - 1, qRgba(200, 100, 50, c.cornerAlpha));
        ASSERT_TRUE(original.save(QDir{root.path()}.filePath(QString::fromLatin1(c.key))));
        // Premultiplying rounds: 200, 100, 50 at alpha 0x80 becomes 100, 50, 25. Both sides are
        // compared in this format, so they carry the same rounding.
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

TEST(AssetImageStoreTest, BrokenOfficePicturesFallBackToTheBuiltInOnesWithOneLineEach)
{
    // Built-in pictures are blue, the office's red; each office file below is broken in its
    // own way except the last, which fits and is shown.
    struct Case {
        const char* key;
        QSize officeSize; // empty: the office file holds `officeBytes`
        QByteArray officeBytes;
        bool truncate;
        const char* reason; // empty: the office picture is shown
    };
    const Case cases[] = {
        {"assets/gen_plans/gp_1.png", {1920, 1080}, {}, true, "cannot be decoded"},
        {"assets/image/menu.png", {}, QByteArrayLiteral("not a picture at all"), false, "cannot be decoded"},
        {"assets/image/logo.png", {100, 60}, {}, false, "is 100x60, must be 180x60"},
        {"assets/objects/polygon_16.png", {40, 30}, {}, false, "has no alpha channel"},
        {"assets/image/metro_icon.png", {24, 36}, {}, false, ""},
    };
    QTemporaryDir builtIn;
    QTemporaryDir office;
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        const AssetSpec* spec = findAsset(key);
        ASSERT_NE(spec, nullptr) << c.key;
        // Catalogue entries without a size of their own get a 40x30 built-in picture.
        const QSize builtInSize = spec->size.isEmpty() ? QSize{40, 30} : spec->size;
        QImage blue{builtInSize, QImage::Format_ARGB32};
        blue.fill(Qt::blue);
        const QString builtInFile = builtIn.filePath(key);
        ASSERT_TRUE(QDir{}.mkpath(QFileInfo{builtInFile}.path()) && blue.save(builtInFile));

        // Skips the seven characters of "assets/": assets/image/logo.png lies at image/logo.png in
        // the office folder, while the built-in folder keeps the whole key.
        const QString officeFile = office.filePath(key.mid(7)); // under "assets/"
        ASSERT_TRUE(QDir{}.mkpath(QFileInfo{officeFile}.path()));
        QFile file{officeFile};
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (c.officeSize.isEmpty()) {
            file.write(c.officeBytes);
        } else {
            // Noise, so that a cut-off file loses pixel data and not only its end marker.
            QImage red{c.officeSize, QImage::Format_RGB32};
            for (int y = 0; y < red.height(); ++y) {
                for (int x = 0; x < red.width(); ++x) {
                    // 0xC0 is 192 and the remainder is at most 63, so red stays between 192 and
                    // 255 and fits its byte.
                    red.setPixel(x, y, qRgb(0xC0 + (x * 31 + y * 17) % 64, 0, 0));
                }
            }
            // The formula gives 192 at this corner. It is set to 255 because the check below
            // compares exactly this pixel with Qt::red.
            red.setPixel(0, 0, qRgb(0xFF, 0, 0));
            // The image format has no alpha, so no office picture has any. That counts against
            // polygon_16.png but not against metro_icon.png, which is still shown.
            ASSERT_TRUE(red.save(&file, "PNG"));
            if (c.truncate) {
                // Half of the finished file is cut off, so the PNG header is still intact and the
                // damage lies further in.
                file.resize(file.size() / 2);
            }
        }
    }

    auto store = std::make_shared<AssetImageStore>(builtIn.path(), office.path());
    test::LogCapture log;
    for (const Case& c : cases) {
        store->preload(QString::fromLatin1(c.key));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        const QString officeFile = office.filePath(key.mid(7));
        // The pictures were preloaded above, so this call must not add a second warning for any of
        // them.
        const QImage shown = store->image(key);
        ASSERT_FALSE(shown.isNull());
        const bool fromOffice = QByteArray{c.reason}.isEmpty();
        EXPECT_EQ(shown.pixelColor(0, 0), fromOffice ? QColor(Qt::red) : QColor(Qt::blue));
        // For logo.png the office file is 100x60 and is refused, so the size must be that of the
        // built-in file, 180x60.
        EXPECT_EQ(shown.size(), fromOffice ? c.officeSize : QImage{store->folders().builtIn + QLatin1Char('/') + key}.size());
        // Warnings are picked out by the path of the office file, so each case counts only its own
        // line.
        const QStringList lines = log.warnings().filter(officeFile);
        if (fromOffice) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
        } else {
            ASSERT_EQ(lines.size(), 1) << log.warnings().join('\n').toStdString();
            EXPECT_TRUE(lines.front().contains(QLatin1String(c.reason))) << lines.front().toStdString();
            EXPECT_TRUE(lines.front().contains(QStringLiteral("showing the built-in ") + key)) << lines.front().toStdString();
        }
    }
    // Asked again (another screen, the provider), nothing is decoded or logged twice.
    const qsizetype logged = log.warnings().size();
    AssetImageProvider provider{store};
    QSize size;
    // The provider shows the same fallback as the store: blue, although an office file for this
    // key exists.
    EXPECT_EQ(provider.requestImage(QStringLiteral("assets/gen_plans/gp_1.png"), &size, {}).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(log.warnings().size(), logged);
}

TEST(AssetImageStoreTest, RefusesKeysOutsideTheAssetFolder)
{
    QTemporaryDir root;
    // The store's root is a folder below the temporary one, so secret.png lies just outside it.
    auto store = std::make_shared<AssetImageStore>(root.path() + QStringLiteral("/inner"));
    QImage secret{1, 1, QImage::Format_ARGB32};
    // The picture exists and can be read, so a null result comes from the key and not from a
    // missing file.
    ASSERT_TRUE(secret.save(root.filePath(QStringLiteral("secret.png"))));
    test::LogCapture log;
    // Tries both ways out of the folder: a relative key that climbs up, and an absolute path.
    EXPECT_TRUE(store->image(QStringLiteral("../secret.png")).isNull());
    EXPECT_TRUE(store->image(root.filePath(QStringLiteral("secret.png"))).isNull());
}

} // namespace
} // namespace marlowen
