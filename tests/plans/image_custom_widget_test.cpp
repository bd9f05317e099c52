// ImageCustomWidget in a real window: SVG plans fetched, restyled and drawn; other URLs shown as
// pictures; nothing held while hidden or after destruction.
#include "support/http_test_server.h"
#include "support/log_capture.h"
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

#include <memory>

namespace marlowen {
namespace {

using test::CannedResponse;
using test::waitUntil;

// A dark square on a transparent canvas, only visible when its class rule became its style.
constexpr auto kPlan{"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\" viewBox=\"0 0 100 50\">"
                     "<style>.st0{fill:#203040;}</style><g><rect class=\"st0\" x=\"0\" y=\"0\" width=\"100\" height=\"50\"/></g></svg>"};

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
        server.answer("/small.png", CannedResponse{200, "image/png", pngOf({40, 30}), {}});
        server.answer("/large.png", CannedResponse{200, "image/png", pngOf({800, 300}), {}});
        server.answer("/plan.SVG", CannedResponse{200, "image/png", pngOf({40, 30}), {}});
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.setColor(Qt::white);
        window.setGeometry(0, 0, 400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QQuickItem* make(const QString& path, bool shared = false)
    {
        QQmlComponent component{&engine};
        component.setData(shared ? "import QtQuick\nimport Marlowen\nImageCustomWidget { width: 400; height: 300; shared: true }"
                                 : "import QtQuick\nimport Marlowen\nImageCustomWidget { width: 400; height: 300 }",
                          QUrl{QStringLiteral("qrc:/plans_test/Scene.qml")});
        auto* item{qobject_cast<QQuickItem*>(component.create())};
        EXPECT_NE(item, nullptr) << component.errorString().toStdString();
        if (item != nullptr) {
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
