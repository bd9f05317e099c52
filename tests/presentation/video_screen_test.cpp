// The video screen in a real window, playing the demo video through libmpv (audio output and
// hardware decoding off): the centre sign and its log lines, taps, the end of the file, the
// background, closing, and a missing file.

#include "idle_return.h"
#include "marlowen_app.h"
#include "pages/video_player_page/video_player_state.h"
#include "presentation/presentation_app.h"
#include "routers/router.h"
#include "support/log_capture.h"
#include "video_output/mpv_core.h"
#include "video_output/mpv_player.h"
#include "video_output/mpv_video_item.h"

#include <QImage>
#include <QPointer>
#include <QTest>

#include <cstdlib>
#include <utility>

#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

namespace marlowen {
namespace {

using test::DemoAssets;
using test::PresentationApp;
using test::waitUntil;
using Icon = VideoPlayerState::CentreIcon;

const QString kPlayingTrue = QStringLiteral("Воспроизведение: true");
const QString kPlayingFalse = QStringLiteral("Воспроизведение: false");

class VideoScreenTest : public testing::Test {
protected:
    explicit VideoScreenTest(DemoAssets assets = DemoAssets::All, const QString& video = {}) : app{assets, video} {}

    void SetUp() override
    {
        ASSERT_TRUE(app.start()) << app.errorString().toStdString();
        app.app()->router()->replaceAll(QStringLiteral("VideoPlayerRoute"));
        // The page is built at once; its transition runs on.
        state = app.app()->rootItem()->findChild<VideoPlayerState*>(QStringLiteral("videoPlayerState"));
        ASSERT_NE(state, nullptr) << log.warnings().join('\n').toStdString();
        iconAtOpening = state->centreIcon();
        ASSERT_NE(app.waitForPage(QStringLiteral("VideoPlayerScreen")), nullptr);
    }

    plugins::MpvPlayer* player() const { return state ? state->player() : nullptr; }
    bool iconShown() { return app.item(QStringLiteral("centreIcon"))->isVisible(); }
    qsizetype count(const QString& line) const { return log.lines().count(line); }
    // Waits for one more occurrence of the line than there were when `before` was taken.
    bool waitForAnother(const QString& line, qsizetype before, int timeoutMs = 15000)
    {
        return waitUntil([&] { return count(line) > before; }, timeoutMs);
    }
    void pressCentre() { app.tap(app.item(QStringLiteral("centreButton"))); }

    test::LogCapture log;
    PresentationApp app;
    QPointer<VideoPlayerState> state;
    Icon iconAtOpening{Icon::None};
};

TEST_F(VideoScreenTest, PlaysFromItsOwnStartAndFollowsTapsAndTheCentreButton)
{
    EXPECT_EQ(iconAtOpening, Icon::Play);
    ASSERT_TRUE(waitForAnother(kPlayingTrue, 0)) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Видео инициализировано")));
    EXPECT_FALSE(log.warnings().join('\n').contains(QStringLiteral("Binding loop"))) << log.warnings().join('\n').toStdString();
    // Every option the player sets is one this libmpv knows.
    EXPECT_FALSE(log.warnings().join('\n').contains(QStringLiteral("libmpv option"))) << log.warnings().join('\n').toStdString();
    EXPECT_FALSE(state->isStopped());
    EXPECT_EQ(state->centreIcon(), Icon::None);
    EXPECT_FALSE(iconShown());
    auto* view = qobject_cast<plugins::MpvVideoItem*>(app.item(QStringLiteral("videoView")));
    ASSERT_NE(view, nullptr);
    // Generous: a loaded machine may draw a second of video slowly.
    ASSERT_TRUE(waitUntil([&] { return view->renderedFrames() > 25 && player()->position() > 1.0; }, 30000)) << view->renderedFrames();
    app.grab(QStringLiteral("video_playing"));
    EXPECT_TRUE(view->keepingDisplayAwake());

    // A tap on the video shows the pause sign, a second one hides it; playback goes on.
    const QPointF elsewhere{400, 800};
    app.tapAt(elsewhere);
    EXPECT_EQ(state->centreIcon(), Icon::Pause);
    EXPECT_TRUE(iconShown());
    app.tapAt(elsewhere);
    EXPECT_FALSE(iconShown());
    EXPECT_TRUE(player()->playing());

    // The invisible centre area pauses; the play sign shows and the tap flag is cleared.
    app.tapAt(elsewhere);
    qsizetype falseBefore = count(kPlayingFalse);
    pressCentre();
    ASSERT_TRUE(waitForAnother(kPlayingFalse, falseBefore));
    EXPECT_TRUE(player()->paused());
    EXPECT_FALSE(view->keepingDisplayAwake());
    EXPECT_EQ(state->centreIcon(), Icon::Play);
    EXPECT_FALSE(state->isTapped());
    EXPECT_TRUE(iconShown());
    const qsizetype trueBefore = count(kPlayingTrue);
    pressCentre();
    ASSERT_TRUE(waitForAnother(kPlayingTrue, trueBefore));
    EXPECT_FALSE(iconShown());

    // At the end of the file the play sign shows; a press plays it again from its start.
    player()->seek(player()->duration() - 0.4);
    ASSERT_TRUE(waitUntil([&] { return player()->eofReached() && state->isStopped(); })) << log.lines().join('\n').toStdString();
    EXPECT_EQ(state->centreIcon(), Icon::Play);
    EXPECT_TRUE(iconShown());
    pressCentre();
    ASSERT_TRUE(waitUntil([&] { return !state->isStopped() && player()->playing(); }));
    EXPECT_LT(player()->position(), 2.0);
    EXPECT_EQ(state->centreIcon(), Icon::None);
    EXPECT_FALSE(log.contains(QStringLiteral("Ошибка "))) << log.lines().join('\n').toStdString();
}

TEST_F(VideoScreenTest, CloseCircleLeavesOnlyTheMenuAndReleasesThePlayer)
{
    ASSERT_TRUE(waitForAnother(kPlayingTrue, 0)) << log.lines().join('\n').toStdString();
    auto* view = qobject_cast<plugins::MpvVideoItem*>(app.item(QStringLiteral("videoView")));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(plugins::MpvCore::liveCount(), 1);

    // The logo does nothing, not even toggle the sign.
    app.tap(app.item(QStringLiteral("logo")));
    EXPECT_FALSE(state->isTapped());

    app.tap(app.item(QStringLiteral("closeCircle")));
    EXPECT_EQ(app.routeStack(), QStringList{QStringLiteral("MenuRoute")});
    ASSERT_TRUE(waitUntil([&] { return state.isNull(); })) << "the video screen was not disposed";
    const qsizetype linesAtDisposal = log.lines().size();
    // The renderer lets go of the core with its render context; then no report can come.
    ASSERT_TRUE(waitUntil([] { return plugins::MpvCore::liveCount() == 0; }));
    EXPECT_FALSE(waitUntil([&] { return log.lines().size() > linesAtDisposal; }, 500)) << log.lines().join('\n').toStdString();
}

TEST_F(VideoScreenTest, PausesWhenTheWindowGoesToTheBackgroundAndStaysPaused)
{
    ASSERT_TRUE(waitForAnother(kPlayingTrue, 0)) << log.lines().join('\n').toStdString();
    const qsizetype falseBefore = count(kPlayingFalse);
    app.window().hide();
    ASSERT_TRUE(waitForAnother(kPlayingFalse, falseBefore));
    app.window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    EXPECT_FALSE(waitUntil([&] { return player()->playing(); }, 500));
    EXPECT_TRUE(player()->paused());
    EXPECT_EQ(state->centreIcon(), Icon::Play);
}

// The video screen is shown without a transition (the navigation stack takes no touch while
// one runs): a tap on the close circle the moment the screen is there is not lost.
TEST_F(VideoScreenTest, CloseCircleAnswersFromTheFirstMoment)
{
    auto* stack = app.app()->rootItem()->findChild<QQuickItem*>(QStringLiteral("navigationStack"));
    ASSERT_NE(stack, nullptr);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            app.app()->router()->replaceAll(QStringLiteral("VideoPlayerRoute"));
        }
        EXPECT_FALSE(stack->property("busy").toBool()) << "a transition runs";
        auto* page = stack->property("currentItem").value<QQuickItem*>();
        ASSERT_NE(page, nullptr);
        QQuickItem* close = page->findChild<QQuickItem*>(QStringLiteral("closeCircle"));
        ASSERT_NE(close, nullptr);
        app.tapAt(close->mapToScene(QPointF{close->width() / 2, close->height() / 2}));
        EXPECT_EQ(app.routeStack(), QStringList{QStringLiteral("MenuRoute")});
        ASSERT_TRUE(waitUntil([&] { return !stack->property("busy").toBool(); }));
    }
}

// A visitor watching the video touches nothing: the kiosk's return to the start waits while
// it plays and starts its wait again once it is paused.
TEST_F(VideoScreenTest, IdleReturnWaitsWhileTheVideoPlays)
{
    IdleReturn* idle = app.app()->idleReturn();
    ASSERT_NE(idle, nullptr);
    ASSERT_TRUE(waitForAnother(kPlayingTrue, 0)) << log.lines().join('\n').toStdString();
    EXPECT_FALSE(idle->waiting());
    const qsizetype falseBefore = count(kPlayingFalse);
    pressCentre();
    ASSERT_TRUE(waitForAnother(kPlayingFalse, falseBefore));
    EXPECT_TRUE(idle->waiting());
}

// Losing the focus to another window (the application inactive, its window still shown) is
// the background too: the video pauses and stays paused when the focus comes back.
TEST_F(VideoScreenTest, PausesWhenTheApplicationBecomesInactive)
{
    ASSERT_TRUE(waitForAnother(kPlayingTrue, 0)) << log.lines().join('\n').toStdString();
    app.window().requestActivate();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    const qsizetype falseBefore = count(kPlayingFalse);
    // Without a window manager, focus that leaves a window we hide goes to the root window:
    // the application then has no focused window and becomes inactive.
    QWindow elsewhere;
    elsewhere.setGeometry(0, 0, 50, 50);
    elsewhere.show();
    elsewhere.requestActivate();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &elsewhere; }));
    elsewhere.hide();
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::applicationState() != Qt::ApplicationActive; }));
    EXPECT_TRUE(app.window().isVisible());
    ASSERT_TRUE(waitForAnother(kPlayingFalse, falseBefore)) << log.lines().join('\n').toStdString();
    app.window().requestActivate();
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::applicationState() == Qt::ApplicationActive; }));
    EXPECT_FALSE(waitUntil([&] { return player()->playing(); }, 500));
    EXPECT_TRUE(player()->paused());
}

class MissingVideoTest : public VideoScreenTest {
protected:
    MissingVideoTest() : VideoScreenTest{DemoAssets::WithoutVideo} {}
};

TEST_F(MissingVideoTest, LeavesTheBlackScreenWithThePlaySignAndAWorkingCloseCircle)
{
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("Ошибка ")); })) << log.lines().join('\n').toStdString();
    EXPECT_FALSE(log.contains(kPlayingTrue));
    EXPECT_TRUE(state->isStopped());
    EXPECT_TRUE(iconShown());
    EXPECT_EQ(state->centreIcon(), Icon::Play);
    app.grab(QStringLiteral("video_missing"));
    const QImage frame = app.window().grabWindow();
    EXPECT_EQ(frame.pixelColor(300, 700), QColor(Qt::black));

    // Pressing play has nothing to play.
    pressCentre();
    EXPECT_FALSE(waitUntil([&] { return log.contains(kPlayingTrue); }, 500));

    app.tap(app.item(QStringLiteral("closeCircle")));
    EXPECT_EQ(app.routeStack(), QStringList{QStringLiteral("MenuRoute")});
    EXPECT_TRUE(waitUntil([&] { return state.isNull(); }));
    EXPECT_TRUE(waitUntil([] { return plugins::MpvCore::liveCount() == 0; }));
}

class OfficeVideoTest : public VideoScreenTest {
protected:
    OfficeVideoTest() : VideoScreenTest{DemoAssets::VideoFromOffice} {}
};

TEST_F(OfficeVideoTest, TheOfficeFoldersVideoPlaysWhenTheBuiltInOneIsMissing)
{
    EXPECT_TRUE(waitForAnother(kPlayingTrue, 0)) << log.lines().join('\n').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Ошибка ")));
}

class SubtitledVideoTest : public VideoScreenTest {
protected:
    SubtitledVideoTest() : VideoScreenTest{DemoAssets::OwnVideo, QStringLiteral(MARLOWEN_SUBTITLED_VIDEO)} {}
};

// The rows of the window's bottom part where the grey test video shows something else: the
// subtitle and its box. Empty when nothing is drawn there.
std::pair<int, int> markedRows(const QImage& frame)
{
    const QColor grey = frame.pixelColor(60, frame.height() / 2 + 100);
    int top = -1;
    int bottom = -1;
    for (int y = frame.height() * 2 / 3; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); x += 2) {
            const QColor pixel = frame.pixelColor(x, y);
            if (std::abs(pixel.red() - grey.red()) + std::abs(pixel.green() - grey.green()) + std::abs(pixel.blue() - grey.blue()) > 60) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    }
    return {top, bottom};
}

// Subtitles keep their size in screen pixels (32 px text on a line of 1.4 times that, 24 px
// above the bottom edge): libmpv would otherwise scale them by the window's height, 1.5 times
// on a 1080-line screen, and size the font by its line rather than its glyphs.
TEST_F(SubtitledVideoTest, SubtitlesKeepTheirSizeAndPlaceOnAFullHdScreen)
{
    ASSERT_TRUE(waitForAnother(kPlayingTrue, 0)) << log.lines().join('\n').toStdString();
    auto* view = qobject_cast<plugins::MpvVideoItem*>(app.item(QStringLiteral("videoView")));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(waitUntil([&] { return view->renderedFrames() > 5 && player()->position() > 0.5; }, 30000));
    std::pair<int, int> rows{-1, -1};
    ASSERT_TRUE(waitUntil([&] {
        rows = markedRows(app.window().grabWindow());
        return rows.first >= 0;
    })) << "no subtitle drawn";
    app.grab(QStringLiteral("video_subtitle"));
    // One line: its box is 1.4 times the 32 px text (44.8 px), 23 rows of grey below it.
    const int height = rows.second - rows.first + 1;
    const int above = app.window().height() - 1 - rows.second;
    EXPECT_GE(height, 42) << "rows " << rows.first << "-" << rows.second;
    EXPECT_LE(height, 48) << "rows " << rows.first << "-" << rows.second;
    EXPECT_GE(above, 20) << "rows " << rows.first << "-" << rows.second;
    EXPECT_LE(above, 28) << "rows " << rows.first << "-" << rows.second;
}

// The sizes libass is given: its font size is the font's line, so the glyphs come out at
// 32 px; the padding and spacing make each line's box 1.4 times the text.
TEST(SubtitleSizesTest, GlyphsOfThirtyTwoPixelsOnLinesOfOnePointFour)
{
    for (const double lineOverEm : {1.164, 1.0, 1.25}) {
        const auto sizes = plugins::MpvPlayer::subtitleSizes(lineOverEm);
        EXPECT_DOUBLE_EQ(sizes.fontSize / lineOverEm, 32.0) << lineOverEm;
        EXPECT_NEAR(sizes.fontSize + 2 * sizes.padding, 44.8, 1e-9) << lineOverEm;
        EXPECT_NEAR(sizes.fontSize + sizes.spacing, 44.8, 1e-9) << "line pitch, " << lineOverEm;
    }
}

} // namespace
} // namespace marlowen
