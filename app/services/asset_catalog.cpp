/*
 * Lists the assets with their requirements, judges decoded pictures against them and finds the
 * file behind a key. The list is built once, on first use, partly from the house placement table,
 * so its overlays follow that table. findAsset() gives the entry that assetPictureProblem() needs.
 * File lookup works apart from the list: it goes by the key's text and by what is on disk, and
 * does not judge the picture.
 */
#include "services/asset_catalog.h"

#include "services/list_house_polygon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace marlowen {

namespace {

constexpr QLatin1StringView kAssetPrefix{"assets/"};

std::vector<AssetSpec> buildCatalog()
{
    using Kind = AssetSpec::Kind;
    std::vector<AssetSpec> list;
    const auto add = [&list](const QString& key, Kind kind, QSize size = {}, QPoint placement = {}) {
        list.push_back(AssetSpec{key, kind, size, placement});
    };
    for (const char* plan : {"1", "16", "17", "146"}) {
        add(QStringLiteral("assets/gen_plans/gp_%1.png").arg(QLatin1StringView{plan}), Kind::Picture, kPlanSize);
    }
    const std::vector<PositionPolygon>& rows = ListHousePolygon::shared().rows();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const PositionPolygon& row = rows[index];
        // The placement table lists the master plan's three houses first, then the sections.
        const bool house = index < 3;
        // A row with id 5 gives polygon_5.png among the first three rows and section_5.png after
        // them. The casts drop any fraction of a pixel. No size is given, as an overlay is limited
        // only by the room at its placement.
        add(QStringLiteral("assets/objects/%1_%2.png").arg(house ? QStringLiteral("polygon") : QStringLiteral("section")).arg(row.id),
            Kind::Overlay, {}, QPoint{static_cast<int>(row.overlayLeft), static_cast<int>(row.overlayTop)});
    }
    add(QStringLiteral("assets/image/logo.png"), Kind::Picture, QSize{180, 60});
    add(QStringLiteral("assets/image/menu.png"), Kind::Stencil, QSize{40, 40});
    add(QStringLiteral("assets/image/metro_icon.png"), Kind::Picture, QSize{24, 36});
    add(QStringLiteral("assets/image/left-arrow.png"), Kind::Picture, QSize{32, 32});
    add(QStringLiteral("assets/image/right-arrow.png"), Kind::Picture, QSize{32, 32});
    add(QStringLiteral("assets/carousel/architecture_main.png"), Kind::Picture, QSize{915, 520});
    add(QStringLiteral("assets/carousel/landscaping_main.png"), Kind::Picture, QSize{915, 520});
    for (int n = 1; n <= 13; ++n) {
        add(QStringLiteral("assets/carousel/architecture/architecture_%1.png").arg(n), Kind::Gallery, QSize{1600, 900});
    }
    for (int n = 1; n <= 12; ++n) {
        add(QStringLiteral("assets/carousel/landscaping/landscaping_%1.png").arg(n), Kind::Gallery, QSize{1600, 900});
    }
    add(QStringLiteral("assets/video/marlowen.mp4"), Kind::Video);
    return list;
}

} // namespace

const std::vector<AssetSpec>& assetCatalog()
{
    // Initialised once even when several threads ask first, and never changed later, so pointers
    // from findAsset() stay valid.
    static const std::vector<AssetSpec> list = buildCatalog();
    return list;
}

const AssetSpec* findAsset(const QString& key)
{
    const auto& list = assetCatalog();
    const auto it = std::find_if(list.begin(), list.end(), [&](const AssetSpec& spec) { return spec.key == key; });
    return it == list.end() ? nullptr : &*it;
}

namespace {

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Alpha of every pixel: whether some are see-through and some are not.
struct Coverage {
    bool anyTransparent{false};
    bool anyVisible{false};
};

// Converting first lets every pixel be read as a QRgb, whatever the source format. Only alpha 0
// counts as transparent; an alpha of 1 is already visible. The scan ends after the row in which
// both kinds have been seen.
Coverage coverage(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    Coverage result;
    for (int y = 0; y < image.height() && !(result.anyTransparent && result.anyVisible); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            (qAlpha(row[x]) == 0 ? result.anyTransparent : result.anyVisible) = true;
        }
    }
    return result;
}

} // namespace

QString assetPictureProblem(const AssetSpec& spec, const QImage& image)
{
    using Kind = AssetSpec::Kind;
    // The kiosk holds its pictures decoded in memory from the start: 16 bits per channel
    // would double that for nothing an 8-bit display can show.
    if (image.depth() == 64 || image.format() == QImage::Format_Grayscale16) {
        // A 16-bit grayscale picture has a depth of 16, not 64, so its format is tested
        // separately.
        return QStringLiteral("has 16 bits per channel, must have 8: save it as an 8-bit PNG");
    }
    const QSize size = image.size();
    switch (spec.kind) {
    case Kind::Picture:
    case Kind::Stencil:
        if (size != spec.size) {
            return QStringLiteral("is %1, must be %2").arg(sizeText(size), sizeText(spec.size));
        }
        break;
    case Kind::Gallery: {
        // The lower bound of 1 keeps an empty picture from dividing by zero; it then fails the
        // size test.
        const double aspect = double(size.width()) / std::max(1, size.height());
        const double wanted = double(spec.size.width()) / spec.size.height();
        // The aspect may be off by one percent. 1610x900 gives 1.789 against 1.778, a ratio of
        // 1.006, and passes; 1620x900 gives 1.0125 and is refused although it is large enough.
        if (size.width() < spec.size.width() || size.height() < spec.size.height() || std::abs(aspect / wanted - 1.0) > 0.01) {
            return QStringLiteral("is %1, must be at least %2 at 16:9").arg(sizeText(size), sizeText(spec.size));
        }
        break;
    }
    case Kind::Overlay: {
        // What is left of the plan to the right of and below the placement: at 1500,900 that is
        // 420x180, and an overlay of exactly that size still fits.
        const QSize room{kPlanSize.width() - spec.placement.x(), kPlanSize.height() - spec.placement.y()};
        if (size.width() > room.width() || size.height() > room.height()) {
            return QStringLiteral("is %1 and placed at %2,%3, so it runs off the %4 plan (at most %5 there)")
                .arg(sizeText(size))
                .arg(spec.placement.x())
                .arg(spec.placement.y())
                .arg(sizeText(kPlanSize), sizeText(room));
        }
        break;
    }
    case Kind::Video:
        break;
    }
    // Reached only when the size fits, so a picture with several faults reports the size first.
    // The alpha channel is tested before the pixels because a channel may exist and still be
    // opaque everywhere.
    if (spec.kind == Kind::Stencil || spec.kind == Kind::Overlay) {
        const QString what = spec.kind == Kind::Overlay ? QStringLiteral("an overlay") : QStringLiteral("a tinted icon");
        if (!image.hasAlphaChannel()) {
            return QStringLiteral("has no alpha channel: %1 is a stencil and needs transparent pixels around its shape").arg(what);
        }
        const Coverage alpha = coverage(image);
        if (!alpha.anyTransparent) {
            return QStringLiteral("has no transparent pixel: %1 is a stencil and needs transparent pixels around its shape").arg(what);
        }
        if (!alpha.anyVisible) {
            return QStringLiteral("is fully transparent: %1 shows nothing").arg(what);
        }
    }
    // Videos get this far without a size or alpha test.
    return {};
}

QString AssetFolders::officeFilePath(const QString& key) const
{
    if (office.isEmpty() || !key.startsWith(kAssetPrefix)) {
        // Empty means that the office folder cannot hold this key; fromOffice() relies on it.
        return {};
    }
    // The prefix is cut because the office folder stands for "assets/" itself: with
    // /etc/marlowen/assets, "assets/gen_plans/gp_1.png" becomes
    // /etc/marlowen/assets/gen_plans/gp_1.png.
    return QDir{office}.filePath(key.mid(kAssetPrefix.size()));
}

bool AssetFolders::fromOffice(const QString& key) const
{
    const QString path = officeFilePath(key);
    // A folder of that name does not count as the office's file.
    return !path.isEmpty() && QFileInfo{path}.isFile();
}

QString AssetFolders::filePath(const QString& key) const
{
    // The built-in folder keeps the whole key, prefix included. Its path is returned without a
    // look at the disk, so the file may still be missing when it is opened.
    return fromOffice(key) ? officeFilePath(key) : QDir{builtIn}.filePath(key);
}

QString AssetFolders::defaultOfficeFolder()
{
#if defined(Q_OS_WIN)
    return QDir{QCoreApplication::applicationDirPath()}.filePath(QStringLiteral("office-assets"));
#else
    return QStringLiteral("/etc/marlowen/assets");
#endif
}

} // namespace marlowen
