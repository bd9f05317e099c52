#include "services/asset_catalog.h"

#include "services/list_house_polygon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    static const std::vector<AssetSpec> list = buildCatalog();
    return list;
}

QString AssetFolders::officeFilePath(const QString& key) const
{
    if (office.isEmpty() || !key.startsWith(kAssetPrefix)) {
        return {};
    }
    return QDir{office}.filePath(key.mid(kAssetPrefix.size()));
}

bool AssetFolders::fromOffice(const QString& key) const
{
    const QString path = officeFilePath(key);
    return !path.isEmpty() && QFileInfo{path}.isFile();
}

QString AssetFolders::filePath(const QString& key) const
{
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
