// The video screen in a real window, playing the demo video through libmpv (audio output and
// hardware decoding off): the centre sign and its log lines, taps, the end of the file, the
// background, closing, and a missing file.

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
    explicit VideoScreenTest(DemoAssets assets = DemoAssets::All) : app{assets} {}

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

} // namespace
} // namespace marlowen
