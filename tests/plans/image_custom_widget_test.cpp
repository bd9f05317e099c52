// ImageCustomWidget in a real window: SVG plans fetched, restyled and drawn; other URLs shown as
// pictures; nothing held while hidden or after destruction.
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "widgets/image_custom_widget/plan_cache.h"
#include "widgets/image_custom_widget/plan_url.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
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

// Shared views (the apartment cards' and the details screen's) show the session's drawing of a
// plan at once, and every view built asks the back-end whether the plan changed: with the
// answer's ETag or Last-Modified a conditional request (304 keeps the drawing), without any a
// full fetch whose unchanged text keeps it too. A plan replaced on the back-end replaces the
// drawing on the next build.
TEST_F(Widget, SharedViewsShowTheSessionsPlanAndRevalidateIt)
{
    // The same plan, then a wider one (100 x 25: 400 x 100 on the screen).
    const std::string widePlan{"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"25\" viewBox=\"0 0 100 25\">"
                               "<style>.st0{fill:#203040;}</style><g><rect class=\"st0\" x=\"0\" y=\"0\" width=\"100\" height=\"25\"/></g></svg>"};
    struct Case {
        const char* validator; // the answer's header, or none
        const char* condition; // the request header that names it
    };
    const Case cases[]{{"ETag", "If-None-Match"}, {"Last-Modified", "If-Modified-Since"}, {nullptr, nullptr}};
    for (const Case& c : cases) {
        const std::string name{c.validator != nullptr ? c.validator : "none"};
        const std::string path{"/revalidated-" + name + ".svg"};
        auto version{std::make_shared<std::atomic_int>(0)};
        server.handlePrefix(path, [&c, version, widePlan, kept = std::string{kPlan}](const test::RecordedRequest& request) {
            const std::string tag{version->load() == 0 ? "\"v0\"" : "\"v1\""};
            CannedResponse response{200, "image/svg+xml", version->load() == 0 ? kept : widePlan, {}};
            if (c.validator == nullptr) {
                return response;
            }
            response.headers.emplace_back(c.validator, tag);
            for (const auto& [key, value] : request.headers) {
                if (QString::fromStdString(key).compare(QString::fromLatin1(c.condition), Qt::CaseInsensitive) == 0 && value == tag) {
                    return CannedResponse{304, "image/svg+xml", {}, {{c.validator, tag}}};
                }
            }
            return response;
        });
        const auto requests{[&] {
            std::vector<test::RecordedRequest> found;
            for (const auto& request : server.requests()) {
                if (request.path == path) {
                    found.push_back(request);
                }
            }
            return found;
        }};
        const auto conditional{[&](const test::RecordedRequest& request) {
            for (const auto& [key, value] : request.headers) {
                if (QString::fromStdString(key).startsWith(QStringLiteral("If-"), Qt::CaseInsensitive)) {
                    return true;
                }
            }
            return false;
        }};

        std::unique_ptr<QQuickItem> first{make(QString::fromStdString(path), true)};
        ASSERT_TRUE(waitUntil([&] { return darkPixels() > 0; })) << name;
        const auto drawing{PlanCache::session().find(server.origin() + QString::fromStdString(path))};
        ASSERT_NE(drawing, nullptr) << name;
        first->setVisible(false);
        ASSERT_TRUE(waitUntil([&] { return darkPixels() == 0; })) << name;

        // Built again, unchanged: shown from the session at once, asked about, kept.
        std::unique_ptr<QQuickItem> second{make(QString::fromStdString(path), true)};
        ASSERT_TRUE(waitUntil([&] { return requests().size() == 2 && PlanLoads::session().underway() == 0; })) << name;
        EXPECT_TRUE(waitUntil([&] { return std::abs(darkPixels() - 400 * 200) < 400 * 4; })) << name;
        EXPECT_EQ(conditional(requests()[1]), c.validator != nullptr) << name;
        EXPECT_EQ(PlanCache::session().find(server.origin() + QString::fromStdString(path)), drawing) << name << ": an unchanged plan is not restyled again";
        second.reset();

        // Replaced on the back-end: the next build shows the new plan.
        version->store(1);
        first->setVisible(true);
        EXPECT_TRUE(waitUntil([&] { return std::abs(darkPixels() - 400 * 100) < 400 * 4; })) << name << ": " << darkPixels();
        EXPECT_EQ(requests().size(), 3U) << name;
        first.reset();
    }
}

// A card's thumbnail whose fetch failed is not left blank once the card is built again: the
// card's plan view fetches the same URL, and every shared view of it takes the drawing.
TEST_F(Widget, ASharedViewWhoseFetchFailedTakesThePlanAnotherViewFetched)
{
    auto served{std::make_shared<std::atomic_int>(0)};
    server.handlePrefix("/flaky.svg", [served](const test::RecordedRequest&) {
        return served->fetch_add(1) == 0 ? CannedResponse{500, "text/plain", "down", {}} : CannedResponse{200, "image/svg+xml", kPlan, {}};
    });
    test::LogCapture log;
    std::unique_ptr<QQuickItem> thumbnail{make(QStringLiteral("/flaky.svg"), true)};
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("/flaky.svg")); })) << "the first fetch fails and is logged";
    QQuickItem* thumbnailView{findNamed<QQuickItem>(thumbnail.get(), "planSvg")};
    ASSERT_NE(thumbnailView, nullptr);
    EXPECT_FALSE(thumbnailView->property("hasPicture").toBool());

    std::unique_ptr<QQuickItem> plan{make(QStringLiteral("/flaky.svg"), true)};
    EXPECT_TRUE(waitUntil([&] { return thumbnailView->property("hasPicture").toBool(); }));
    EXPECT_EQ(served->load(), 2);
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
