// The about screen and the two galleries in a real window: tiles, arrow buttons, drags,
// the counter and button fills at both ends, and the close controls.

#include "marlowen_app.h"
#include "presentation/presentation_app.h"
#include "routers/router.h"
#include "support/log_capture.h"

#include <QColor>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace marlowen {
namespace {

using test::PresentationApp;
using test::waitUntil;

const QStringList kAboutOnly{QStringLiteral("AboutProjectRoute")};

class GalleryScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start()) << app.errorString().toStdString();
        app.app()->router()->replaceAll(QStringLiteral("AboutProjectRoute"));
        about = app.waitForPage(QStringLiteral("AboutProjectScreen"));
        ASSERT_NE(about, nullptr) << log.warnings().join('\n').toStdString();
    }

    // Opens a gallery from its tile and waits for it.
    QQuickItem* openGallery(const char* tile)
    {
        QQuickItem* item = app.item(QString::fromLatin1(tile));
        EXPECT_NE(item, nullptr) << tile;
        if (item == nullptr) {
            return nullptr;
        }
        app.tap(item);
        return app.waitForPage(QStringLiteral("CarouselScreen"));
    }

    QString counter() { return app.item(QStringLiteral("counter"))->property("text").toString(); }
    double fillAlpha(const char* button) { return app.item(QString::fromLatin1(button))->property("color").value<QColor>().alphaF(); }
    QQuickItem* carousel() { return app.item(QStringLiteral("carousel")); }
    QObject* controller() { return app.item(QStringLiteral("carousel"))->property("controller").value<QObject*>(); }
    bool sliding() { return carousel()->property("sliding").toBool(); }
    // At rest on a whole page: no finger, no fling and no arrow's slide (which a frame may not
    // have moved yet) under way.
    bool settled()
    {
        QQuickItem* view = carousel();
        return !view->property("moving").toBool() && !view->property("flicking").toBool() && !sliding()
            && std::abs(std::remainder(view->property("contentX").toDouble() - view->property("originX").toDouble(), view->width())) < 0.5;
    }

    test::LogCapture log;
    PresentationApp app;
    QQuickItem* about{nullptr};
};

TEST_F(GalleryScreenTest, ArchitectureGalleryMovesPageByPageAndStopsAtBothEnds)
{
    app.grab(QStringLiteral("about_screen"));
    ASSERT_NE(openGallery("architectureTile"), nullptr);
    EXPECT_EQ(app.routeStack(), (QStringList{QStringLiteral("AboutProjectRoute"), QStringLiteral("CarouselRoute")}));
    QQuickItem* view = carousel();
    EXPECT_EQ(view->width(), 1920);
    EXPECT_EQ(view->height(), 1080); // 9/16 of the width
    EXPECT_EQ(counter(), QStringLiteral("1 / 13"));
    EXPECT_NEAR(fillAlpha("backButton"), 0.5, 0.01);
    EXPECT_NEAR(fillAlpha("forwardButton"), 1.0, 0.01);
    ASSERT_TRUE(waitUntil([&] { return view->property("count").toInt() == 13; }));
    app.grab(QStringLiteral("gallery_first"));

    // At the first picture the back button is pressable but asks for nothing.
    QSignalSpy requests{controller(), SIGNAL(pageRequested(int))};
    app.tap(app.item(QStringLiteral("backButton")));
    EXPECT_EQ(requests.count(), 0);
    EXPECT_EQ(view->property("contentX").toDouble(), view->property("originX").toDouble());
    EXPECT_EQ(counter(), QStringLiteral("1 / 13"));

    for (int page = 2; page <= 13; ++page) {
        app.tap(app.item(QStringLiteral("forwardButton")));
        const QString expected = QStringLiteral("%1 / 13").arg(page);
        ASSERT_TRUE(waitUntil([&] { return counter() == expected && settled(); })) << counter().toStdString();
    }
    EXPECT_EQ(requests.count(), 12);
    EXPECT_NEAR(fillAlpha("backButton"), 1.0, 0.01);
    EXPECT_NEAR(fillAlpha("forwardButton"), 0.5, 0.01);
    const double lastX = view->property("contentX").toDouble();
    EXPECT_EQ(lastX, view->property("originX").toDouble() + 12 * view->width());

    app.tap(app.item(QStringLiteral("forwardButton")));
    EXPECT_EQ(requests.count(), 12);

    // Dragging from the last picture towards a next one shows nothing further.
    app.drag(QPointF{1400, 540}, QPointF{-900, 0});
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(view->property("contentX").toDouble(), lastX);
    EXPECT_EQ(counter(), QStringLiteral("13 / 13"));
    app.grab(QStringLiteral("gallery_last"));

    // A drag back settles on the whole previous page.
    app.drag(QPointF{500, 540}, QPointF{700, 0});
    ASSERT_TRUE(waitUntil([&] { return settled() && counter() == QStringLiteral("12 / 13"); })) << counter().toStdString();
    EXPECT_EQ(view->property("contentX").toDouble(), view->property("originX").toDouble() + 11 * view->width());
    EXPECT_NEAR(fillAlpha("forwardButton"), 1.0, 0.01);

    app.tap(app.item(QStringLiteral("closeCircle")));
    EXPECT_EQ(app.routeStack(), kAboutOnly);
    EXPECT_NE(app.waitForPage(QStringLiteral("AboutProjectScreen")), nullptr);
}

TEST_F(GalleryScreenTest, LandscapingGalleryOpensAtTheFirstOfTwelveAndClosesToTheAboutScreenAlone)
{
    ASSERT_NE(openGallery("landscapingTile"), nullptr);
    EXPECT_EQ(counter(), QStringLiteral("1 / 12"));
    EXPECT_NEAR(fillAlpha("backButton"), 0.5, 0.01);
    app.drag(QPointF{1400, 540}, QPointF{-700, 0});
    ASSERT_TRUE(waitUntil([&] { return settled() && counter() == QStringLiteral("2 / 12"); })) << counter().toStdString();

    app.tap(app.item(QStringLiteral("closeCircle")));
    EXPECT_EQ(app.routeStack(), kAboutOnly);
    ASSERT_NE(app.waitForPage(QStringLiteral("AboutProjectScreen")), nullptr);

    // Opened again, the gallery starts at its first picture.
    ASSERT_NE(openGallery("landscapingTile"), nullptr);
    EXPECT_EQ(counter(), QStringLiteral("1 / 12"));
}

// Taps made while the 300 ms slide runs each move one more page, from the page already asked
// for; a tap back during a slide returns one page from there. Each tap waits on the view, not
// on the clock: a loaded machine may draw no frame for longer than a whole slide. A tap right
// after another lands before the slide has moved; one made once the view is past the middle of
// a page lands after the page shown has changed (or, if no frame came in between, after the
// slide: the pages reached are the same either way).
TEST_F(GalleryScreenTest, ArrowTapsDuringASlideEachMoveOnePage)
{
    ASSERT_NE(openGallery("architectureTile"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return carousel()->property("count").toInt() == 13; }));
    QQuickItem* forward = app.item(QStringLiteral("forwardButton"));
    QQuickItem* back = app.item(QStringLiteral("backButton"));
    QQuickItem* view = carousel();
    const double pageWidth = view->width();
    const double origin = view->property("originX").toDouble();
    const auto offset = [&] { return (view->property("contentX").toDouble() - origin) / pageWidth; };
    const auto pastOrDone = [&](double pages) { return [&, pages] { return offset() > pages || !sliding(); }; };
    QSignalSpy requests{controller(), SIGNAL(pageRequested(int))};

    app.tap(forward);
    ASSERT_TRUE(sliding());
    app.tap(forward);
    ASSERT_TRUE(waitUntil(pastOrDone(0.5)));
    app.tap(forward);
    ASSERT_TRUE(waitUntil([&] { return settled() && counter() == QStringLiteral("4 / 13"); })) << counter().toStdString();
    EXPECT_EQ(view->property("contentX").toDouble(), origin + 3 * pageWidth);
    QList<int> asked;
    for (const QList<QVariant>& request : requests) {
        asked << request.at(0).toInt();
    }
    EXPECT_EQ(asked, (QList<int>{1, 2, 3}));

    // Back at once, before the slide forward has moved, and once it is past the middle.
    for (const bool pastMiddle : {false, true}) {
        SCOPED_TRACE(pastMiddle ? "back past the middle" : "back at once");
        app.tap(forward);
        ASSERT_TRUE(sliding());
        if (pastMiddle) {
            ASSERT_TRUE(waitUntil(pastOrDone(3.5)));
        }
        app.tap(back);
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
        EXPECT_EQ(counter(), QStringLiteral("4 / 13")) << counter().toStdString();
        EXPECT_EQ(view->property("contentX").toDouble(), origin + 3 * pageWidth);
    }
}

// The tiles are rounded panels; their pictures follow the panel's top corners.
TEST_F(GalleryScreenTest, TilePicturesFollowTheTilesRoundedCorners)
{
    const QImage shot = app.window().grabWindow();
    for (const char* name : {"architectureTile", "landscapingTile"}) {
        QQuickItem* tile = app.item(QString::fromLatin1(name));
        ASSERT_NE(tile, nullptr) << name;
        const QPoint topLeft = tile->mapToScene(QPointF{0, 0}).toPoint();
        const QPoint topRight = tile->mapToScene(QPointF{tile->width() - 1, 0}).toPoint();
        // The screen's background, just above the tile.
        const QColor background = shot.pixelColor(topLeft + QPoint{40, -4});
        // Two pixels in from a corner of radius 20 lies outside the rounded shape.
        EXPECT_EQ(shot.pixelColor(topLeft + QPoint{2, 2}), background) << name << ": square top-left corner";
        EXPECT_EQ(shot.pixelColor(topRight + QPoint{-2, 2}), background) << name << ": square top-right corner";
        // The picture itself still reaches the top edge between the corners.
        EXPECT_NE(shot.pixelColor(topLeft + QPoint{int(tile->width() / 2), 2}), background) << name;
    }
}

TEST_F(GalleryScreenTest, AboutScreenLogoDoesNothingAndItsCloseIconPushesTheMenu)
{
    app.tap(app.item(QStringLiteral("logo")));
    EXPECT_EQ(app.routeStack(), kAboutOnly);
    app.tap(app.item(QStringLiteral("closeIcon")));
    EXPECT_EQ(app.routeStack(), (QStringList{QStringLiteral("AboutProjectRoute"), QStringLiteral("MenuRoute")}));
}

} // namespace
} // namespace marlowen
