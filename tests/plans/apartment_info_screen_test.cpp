// The apartment details screen in the whole application, against the demo back-end: an apartment
// of the loaded list opened through its route, its texts, its plan drawn, and back.
#include "blocs.h"
#include "core/bloc_scope.h"
#include "marlowen_app.h"
#include "navigation/kiosk_fixture.h"
#include "pages/apartment_info_page/apartment_info_texts.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "routers/route_args.h"
#include "routers/router.h"
#include "support/build_paths.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace marlowen {
namespace {

// Items by name in the visual tree (Repeater delegates are not QObject children of the screen).
QList<QQuickItem*> itemsUnder(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    const auto children{root->childItems()};
    for (QQuickItem* child : children) {
        if (child->objectName() == name && child->isVisible()) {
            found << child;
        }
        found << itemsUnder(child, name);
    }
    return found;
}

QStringList textsUnder(QQuickItem* root, const QString& name)
{
    QStringList texts;
    for (QQuickItem* item : itemsUnder(root, name)) {
        texts << item->property("text").toString();
    }
    return texts;
}

TEST(ApartmentInfoScreen, ShowsTheApartmentOpenedFromTheList)
{
    test::KioskFixture kiosk;
    auto& holder{Blocs::rootScope()->get<ApartmentInfoBloc>()};
    holder.queryApartmentsInfo();
    ASSERT_TRUE(test::waitUntil([&] { return holder.loaded(); }, 60000));

    // A balcony and at least four features: the information row's optional item and two rows of tiles.
    const auto& flats{holder.flats()};
    const auto chosen{std::find_if(flats.begin(), flats.end(), [](const auto& flat) { return flat->balcony && featureTiles(*flat).size() >= 4; })};
    ASSERT_NE(chosen, flats.end());
    const std::shared_ptr<const FlatSet> flat{*chosen};

    kiosk.app()->router()->push(QStringLiteral("ApartmentInfoRoute"), ApartmentInfoRouteArgs{flat}.properties());
    QQuickItem* screen{kiosk.waitFor(QStringLiteral("ApartmentInfoScreen"))};
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(kiosk.stack().constLast(), QStringLiteral("ApartmentInfoRoute"));

    const QString title{flat->studio ? QStringLiteral("Студия") : QStringLiteral("%1-комнатная").arg(flat->room)};
    EXPECT_EQ(textsUnder(screen, QStringLiteral("infoTitle")), QStringList{title});
    EXPECT_EQ(textsUnder(screen, QStringLiteral("infoFloor")), QStringList{QStringLiteral("%1 из %2").arg(*flat->numberFloor).arg(*flat->totalFloors)});
    EXPECT_EQ(textsUnder(screen, QStringLiteral("infoPpm")), QStringList{QStringLiteral("%1 ₽").arg(flat->actualPpm)});
    EXPECT_EQ(textsUnder(screen, QStringLiteral("infoPrice")), QStringList{QStringLiteral("%1 ₽").arg(flat->actualPrice)});
    EXPECT_EQ(textsUnder(screen, QStringLiteral("infoFeature")), featureTiles(*flat));
    EXPECT_EQ(textsUnder(screen, QStringLiteral("infoRowText")),
              (QStringList{flat->numberHome + QStringLiteral(" корп."), flat->numberSection + QStringLiteral(" секц."),
                           QStringLiteral("Лоджия/балкон"),
                           flat->stageRvePlan.value_or(QString{}), QStringLiteral("Комфорт-класс")}));
    EXPECT_EQ(itemsUnder(screen, QStringLiteral("infoRowDivider")).size(), 4);

    // Four tiles or more wrap into a second row of the three-column grid.
    const auto tiles{itemsUnder(screen, QStringLiteral("infoFeature"))};
    ASSERT_GE(tiles.size(), 4);
    EXPECT_EQ(tiles[3]->y(), tiles[0]->y() + 44 + 8);

    // The plan is the demo back-end's SVG, restyled and drawn inside the left panel.
    QQuickItem* plan{nullptr};
    ASSERT_TRUE(test::waitUntil([&] {
        plan = kiosk.find(QStringLiteral("planSvg"));
        return plan != nullptr && plan->property("hasPicture").toBool();
    },
                                10000));
    QDir{}.mkpath(test::screenshotDir());
    EXPECT_TRUE(kiosk.waitForPageTransitions());
    QQuickItem* panel{kiosk.find(QStringLiteral("infoPlanPanel"))};
    ASSERT_NE(panel, nullptr);
    const QRect area{panel->mapRectToScene(QRectF{0, 0, panel->width(), panel->height()}).toRect()};
    // The panel's raster comes from a plan worker after the page has settled.
    QImage frame;
    int drawn{0};
    const auto planDrawn = [&] {
        frame = kiosk.window()->grabWindow();
        drawn = 0;
        for (int y{area.top()}; y <= area.bottom(); y += 4) {
            for (int x{area.left()}; x <= area.right(); x += 4) {
                drawn += frame.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
            }
        }
        return drawn > 500;
    };
    EXPECT_TRUE(test::waitUntil(planDrawn, 10000)) << "the plan panel is empty (" << drawn << " drawn samples)";
    frame.save(test::screenshotDir() + QStringLiteral("/apartment_info.png"));

    kiosk.tap(kiosk.find(QStringLiteral("infoBack")));
    EXPECT_TRUE(test::waitUntil([&] { return kiosk.stack().constLast() != QStringLiteral("ApartmentInfoRoute"); }));
    ASSERT_TRUE(test::waitUntil([&] { return kiosk.find(QStringLiteral("ApartmentInfoScreen")) == nullptr; }));

    // The cards of the list may name the apartment by its id instead.
    kiosk.app()->router()->push(QStringLiteral("ApartmentInfoRoute"), {{QStringLiteral("apartmentId"), QVariant::fromValue<qint64>(flat->id)}});
    ASSERT_TRUE(test::waitUntil([&] {
        QQuickItem* shown{kiosk.find(QStringLiteral("ApartmentInfoScreen"))};
        return shown != nullptr && textsUnder(shown, QStringLiteral("infoPrice")) == QStringList{QStringLiteral("%1 ₽").arg(flat->actualPrice)};
    }));
}

} // namespace
} // namespace marlowen
