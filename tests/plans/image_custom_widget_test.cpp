// ImageCustomWidget in a real window: SVG plans fetched, restyled and drawn (the restyling,
// parsing and rasterising on the plan workers); other URLs shown as pictures; nothing held
// while hidden or after destruction.
#include "plans/held_plan_workers.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "widgets/image_custom_widget/plan_cache.h"
#include "widgets/image_custom_widget/plan_url.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QPointer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace marlowen {
namespace {

using test::CannedResponse;
using test::waitUntil;

// A dark square on a transparent canvas, only visible when its class rule became its style.
constexpr auto kPlan{"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\" viewBox=\"0 0 100 50\">"
                     "<style>.st0{fill:#203040;}</style><g><rect class=\"st0\" x=\"0\" y=\"0\" width=\"100\" height=\"50\"/></g></svg>"};

// The same dark fill, square.
constexpr auto kSquarePlan{"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"50\" height=\"50\" viewBox=\"0 0 50 50\">"
                           "<style>.st0{fill:#203040;}</style><g><rect class=\"st0\" x=\"0\" y=\"0\" width=\"50\" height=\"50\"/></g></svg>"};

std::string pngOf(QSize size)
{
    QImage image{size, QImage::Format_ARGB32};
    image.fill(QColor{0x20, 0x30, 0x40});
    QByteArray bytes;
    QBuffer buffer{&bytes};
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST(PlanUrl, ExtensionDecidesThePath)
{
    EXPECT_TRUE(isSvgPlanUrl(QStringLiteral("http://h/plans/1.svg")));
    EXPECT_TRUE(isSvgPlanUrl(QStringLiteral("http://h/a.b/plan.svg")));
    for (const char* url : {"http://h/plan.SVG", "http://h/plan.png", "http://h/plan.svg?x=1", "http://h/plan", "", "http://h/plan.svgz"}) {
        EXPECT_FALSE(isSvgPlanUrl(QString::fromLatin1(url))) << url;
    }
}

class Widget : public testing::Test {
protected:
    void SetUp() override
    {
        server.answer("/plan.svg", CannedResponse{200, "image/svg+xml", kPlan, {}});
        server.answer("/square.svg", CannedResponse{200, "image/svg+xml", kSquarePlan, {}});
        server.answer("/small.png", CannedResponse{200, "image/png", pngOf({40, 30}), {}});
        server.answer("/large.png", CannedResponse{200, "image/png", pngOf({800, 300}), {}});
        server.answer("/plan.SVG", CannedResponse{200, "image/png", pngOf({40, 30}), {}});
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.setColor(Qt::white);
        window.setGeometry(0, 0, 400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QQuickItem* make(const QString& path, bool shared = false, QSizeF size = {400, 300})
    {
        QQmlComponent component{&engine};
        component.setData(shared ? "import QtQuick\nimport Marlowen\nImageCustomWidget { width: 400; height: 300; shared: true }"
                                 : "import QtQuick\nimport Marlowen\nImageCustomWidget { width: 400; height: 300 }",
                          QUrl{QStringLiteral("qrc:/plans_test/Scene.qml")});
        auto* item{qobject_cast<QQuickItem*>(component.create())};
        EXPECT_NE(item, nullptr) << component.errorString().toStdString();
        if (item != nullptr) {
            item->setSize(size);
            item->setProperty("url", server.origin() + path);
            item->setParentItem(window.contentItem());
        }
        return item;
    }

    template <class T>
    T* findNamed(QQuickItem* root, const char* name) const
    {
        return root->findChild<T*>(QString::fromLatin1(name));
    }

    bool holdsPicture(QQuickItem* widget) const
    {
        auto* view{findNamed<QQuickItem>(widget, "planSvg")};
        return view != nullptr && view->property("hasPicture").toBool();
    }

    // Pixels of the window that are not the white background.
    int darkPixels()
    {
        const QImage frame{window.grabWindow()};
        int dark{0};
        for (int y{0}; y < frame.height(); ++y) {
            for (int x{0}; x < frame.width(); ++x) {
                dark += qGray(frame.pixel(x, y)) < 128 ? 1 : 0;
            }
        }
        return dark;
    }

    test::HttpTestServer server;
    QQmlEngine engine;
    QQuickWindow window;
};

// 100x50 drawn into 400x300 keeps its proportions: 400x200, centred.
TEST_F(Widget, DrawsTheRestyledSvgScaledToFitAndCentred)
{
    std::unique_ptr<QQuickItem> widget{make(QStringLiteral("/plan.svg"))};
    QQuickItem* view{nullptr};
    ASSERT_TRUE(waitUntil([&] { return (view = findNamed<QQuickItem>(widget.get(), "planSvg")) && view->property("hasPicture").toBool(); }));
    ASSERT_TRUE(waitUntil([&] { return darkPixels() > 0; }));
    const QImage frame{window.grabWindow()};
    EXPECT_LT(qGray(frame.pixel(200, 150)), 128);
    EXPECT_LT(qGray(frame.pixel(5, 55)), 128);
    EXPECT_EQ(frame.pixel(200, 45), qRgb(255, 255, 255));
    EXPECT_EQ(frame.pixel(200, 255), qRgb(255, 255, 255));
    EXPECT_NEAR(darkPixels(), 400 * 200, 400 * 4);
    EXPECT_EQ(findNamed<QQuickItem>(widget.get(), "planPicture"), nullptr);
}

// Hidden, the widget drops its view and with it the drawing; shown again, it fetches anew.
TEST_F(Widget, HoldsNothingWhileHiddenAndFetchesAgainWhenShown)
{
    std::unique_ptr<QQuickItem> widget{make(QStringLiteral("/plan.svg"))};
    ASSERT_TRUE(waitUntil([&] { return darkPixels() > 0; }));
    QPointer<QQuickItem> view{findNamed<QQuickItem>(widget.get(), "planSvg")};
    ASSERT_FALSE(view.isNull());

    widget->setVisible(false);
    ASSERT_TRUE(waitUntil([&] { return view.isNull(); }));
    EXPECT_EQ(findNamed<QQuickItem>(widget.get(), "planSvg"), nullptr);
    EXPECT_TRUE(waitUntil([&] { return darkPixels() == 0; }));

    widget->setVisible(true);
    EXPECT_TRUE(waitUntil([&] { return darkPixels() > 0; }));
    std::string targets;
    for (const auto& request : server.requests()) {
        targets += request.target + ' ';
    }
    EXPECT_EQ(targets, "/plan.svg /plan.svg ");
}

// Shared views (the apartment cards' and the details screen's) fetch and restyle a plan once per
// session: a second view of the URL, and the first one hidden and shown again, draw it from
// the session's cache without another request.
TEST_F(Widget, SharedViewsFetchAPlanOncePerSession)
{
    std::unique_ptr<QQuickItem> first{make(QStringLiteral("/plan.svg"), true)};
    ASSERT_TRUE(waitUntil([&] { return darkPixels() > 0; }));
    first->setVisible(false);
    ASSERT_TRUE(waitUntil([&] { return darkPixels() == 0; }));

    std::unique_ptr<QQuickItem> second{make(QStringLiteral("/plan.svg"), true)};
    ASSERT_TRUE(waitUntil([&] { return darkPixels() > 0; }));
    second.reset();
    ASSERT_TRUE(waitUntil([&] { return darkPixels() == 0; }));

    first->setVisible(true);
    QQuickItem* view{nullptr};
    ASSERT_TRUE(waitUntil([&] { return (view = findNamed<QQuickItem>(first.get(), "planSvg")) && view->property("hasPicture").toBool(); }));
    ASSERT_TRUE(waitUntil([&] { return darkPixels() > 0; }));
    EXPECT_NEAR(darkPixels(), 400 * 200, 400 * 4);
    EXPECT_EQ(server.requests().size(), 1U);
}

// Destroyed with its request in flight: the late answer finds nobody and nothing is logged.
TEST_F(Widget, DestroyedWhileLoadingEndsQuietly)
{
    test::LogCapture log;
    server.handlePrefix("/slow.svg", [](const test::RecordedRequest&) {
        QThread::msleep(400);
        return CannedResponse{200, "image/svg+xml", kPlan, {}};
    });
    QQuickItem* widget{make(QStringLiteral("/slow.svg"))};
    ASSERT_TRUE(waitUntil([&] { return !server.requests().empty(); }));
    delete widget;
    (void)waitUntil([] { return false; }, 700);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(darkPixels(), 0);
}

// Restyling, parsing and rasterising run on the plan workers: while they are busy the answer
// waits there and nothing is drawn; once they are free the plan appears.
TEST_F(Widget, RestylesAndDrawsOnThePlanWorkers)
{
    test::HeldPlanWorkers held;
    std::unique_ptr<QQuickItem> widget{make(QStringLiteral("/plan.svg"))};
    ASSERT_TRUE(waitUntil([&] { return !server.requests().empty(); }));
    (void)waitUntil([] { return false; }, 300);
    EXPECT_FALSE(holdsPicture(widget.get()));
    EXPECT_EQ(darkPixels(), 0);

    held.release();
    ASSERT_TRUE(waitUntil([&] { return holdsPicture(widget.get()) && darkPixels() > 0; }));
    EXPECT_NEAR(darkPixels(), 400 * 200, 400 * 4);
}

// A new URL: the last plan stays drawn while the new one is fetched, restyled and rasterised.
TEST_F(Widget, KeepsTheLastPlanUntilTheNewOneIsDrawn)
{
    std::unique_ptr<QQuickItem> widget{make(QStringLiteral("/plan.svg"))};
    ASSERT_TRUE(waitUntil([&] { return darkPixels() > 0; }));
    const int wide{darkPixels()};
    {
        test::HeldPlanWorkers held;
        widget->setProperty("url", server.origin() + QStringLiteral("/square.svg"));
        ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 2; }));
        (void)waitUntil([] { return false; }, 300);
        EXPECT_EQ(darkPixels(), wide);
    }
    EXPECT_TRUE(waitUntil([&] { return std::abs(darkPixels() - 300 * 300) < 300 * 4; })) << darkPixels();
}

// Failures on the workers end as they did on the UI thread: one log line per attempt, nothing
// drawn, no picture held.
TEST_F(Widget, PlansThatFailOnTheWorkersAreLoggedAndNotShown)
{
    struct Case {
        const char* path;
        const char* body;
        QString line;
    };
    const QString rejected{QStringLiteral("[--- the SVG renderer rejected the plan %1/not-svg.svg ---]").arg(server.origin())};
    for (const Case& c : {Case{"/unstyled.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><g/></svg>", QStringLiteral("[--- the SVG has no style element ---]")},
                          Case{"/not-svg.svg", "<html><style>.a{color:red;}</style><body/></html>", rejected}}) {
        server.answer(c.path, CannedResponse{200, "image/svg+xml", c.body, {}});
        test::LogCapture log;
        std::unique_ptr<QQuickItem> widget{make(QString::fromLatin1(c.path))};
        ASSERT_TRUE(waitUntil([&] { return !log.lines().isEmpty(); })) << c.path;
        (void)waitUntil([] { return false; }, 200);
        EXPECT_EQ(log.lines(), QStringList{c.line}) << c.path;
        EXPECT_FALSE(holdsPicture(widget.get())) << c.path;
        EXPECT_EQ(darkPixels(), 0) << c.path;
    }
}

// Destroyed while its plan is restyled, or while its raster is drawn, on the workers: the late
// result finds nobody, nothing is logged or drawn, and a plan whose view went before its
// restyling finished is not cached.
TEST_F(Widget, DestroyedWhileItsPlanIsOnTheWorkersEndsQuietly)
{
    test::LogCapture log;
    {
        test::HeldPlanWorkers held;
        QQuickItem* widget{make(QStringLiteral("/plan.svg"), true)};
        ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
        (void)waitUntil([] { return false; }, 300);
        delete widget;
    }
    (void)waitUntil([] { return false; }, 300);
    EXPECT_EQ(PlanCache::session().find(server.origin() + QStringLiteral("/plan.svg")), nullptr);

    std::unique_ptr<QQuickItem> first{make(QStringLiteral("/plan.svg"), true)};
    ASSERT_TRUE(waitUntil([&] { return darkPixels() > 0; }));
    first.reset();
    ASSERT_TRUE(waitUntil([&] { return darkPixels() == 0; }));
    {
        test::HeldPlanWorkers held;
        // Too large for the raster a drawing keeps: this one is drawn on a worker.
        QQuickItem* second{make(QStringLiteral("/plan.svg"), true)};
        ASSERT_TRUE(waitUntil([&] { return holdsPicture(second); }));
        delete second;
    }
    (void)waitUntil([] { return false; }, 300);
    EXPECT_EQ(darkPixels(), 0);
    EXPECT_EQ(server.requests().size(), 2U);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}

// The card's thumbnail, the card's plan and the details screen share one fetch and restyling
// and each draws the plan at its own size.
TEST_F(Widget, SharedViewsOfEverySizeDrawOneFetchedPlan)
{
    struct Case {
        QSizeF box;
        int dark; // 2:1 plan fitted to the box
    };
    for (const Case& c : {Case{{54, 73}, 54 * 27}, Case{{400, 300}, 400 * 200}, Case{{300, 300}, 300 * 150}, Case{{54, 73}, 54 * 27}}) {
        std::unique_ptr<QQuickItem> widget{make(QStringLiteral("/plan.svg"), true, c.box)};
        ASSERT_TRUE(waitUntil([&] { return std::abs(darkPixels() - c.dark) <= c.box.width() * 2; })) << c.box.width() << " " << darkPixels();
    }
    EXPECT_EQ(server.requests().size(), 1U);
}

// Pictures keep their own size when they fit and shrink to fit when they do not.
TEST_F(Widget, OtherUrlsArePicturesNeverEnlarged)
{
    struct Case {
        const char* path;
        QSizeF shown;
    };
    for (const Case& c : {Case{"/small.png", {40, 30}}, Case{"/large.png", {400, 150}}, Case{"/plan.SVG", {40, 30}}}) {
        std::unique_ptr<QQuickItem> widget{make(QString::fromLatin1(c.path))};
        QQuickItem* picture{nullptr};
        ASSERT_TRUE(waitUntil([&] { return (picture = findNamed<QQuickItem>(widget.get(), "planPicture")) && picture->width() > 0; })) << c.path;
        EXPECT_EQ(QSizeF(picture->width(), picture->height()), c.shown) << c.path;
        EXPECT_EQ(picture->mapToItem(widget.get(), QPointF{}), QPointF((400 - c.shown.width()) / 2, (300 - c.shown.height()) / 2)) << c.path;
        EXPECT_EQ(findNamed<QQuickItem>(widget.get(), "planSvg"), nullptr);
    }
}

TEST_F(Widget, NonHttpPictureUrlsAreNotLoaded)
{
    test::LogCapture log;
    QQmlComponent component{&engine};
    component.setData("import QtQuick\nimport Marlowen\nImageCustomWidget { width: 400; height: 300; url: \"file:///etc/hostname\" }",
                      QUrl{QStringLiteral("qrc:/plans_test/Local.qml")});
    std::unique_ptr<QQuickItem> widget{qobject_cast<QQuickItem*>(component.create())};
    ASSERT_NE(widget, nullptr);
    auto* picture{findNamed<QQuickItem>(widget.get(), "planPicture")};
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->property("source").toUrl().isEmpty());
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("[--- GET file:///etc/hostname: only absolute http and https plan URLs are fetched ---]")});
}

} // namespace
} // namespace marlowen
