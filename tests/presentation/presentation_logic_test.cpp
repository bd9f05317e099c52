// Rules of the presentation screens that need no window: which file a media URI names, the
// gallery lists and counter, the carousel's moves at the ends, and the video's centre sign.

#include "pages/carousel_page/carousel_controller.h"
#include "pages/carousel_page/carousel_state.h"
#include "pages/carousel_page/list_image_carousel.h"
#include "pages/video_player_page/asset_media.h"
#include "pages/video_player_page/video_player_state.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

namespace marlowen {
namespace {

// The first two cases must resolve to the same cleaned path; the others must give no path at all.
TEST(AssetMediaTest, ResolvesOnlyAssetUrisThatStayInsideTheFolder)
{
    const QString root = QStringLiteral("/opt/marlowen/data/ui_assets");
    struct Case {
        const char* uri;
        // No value means the URI must be refused.
        std::optional<const char*> expected;
    };
    // The refused cases cover different ways out. For example, assets/../../ui_assets2/x.mp4 ends
    // up in /opt/marlowen/data/ui_assets2, which begins with the same characters as the root but
    // is a different folder, so comparing plain text prefixes would not be enough. %2e and %5c are
    // an escaped dot and backslash, so the check has to hold for the decoded path too. A host,
    // another scheme, a missing scheme and a query are refused as well.
    const Case cases[] = {
        {"asset:///assets/video/marlowen.mp4", "/opt/marlowen/data/ui_assets/assets/video/marlowen.mp4"},
        {"asset:///assets/video/../video/marlowen.mp4", "/opt/marlowen/data/ui_assets/assets/video/marlowen.mp4"},
        {"asset:///../secret.mp4", std::nullopt},
        {"asset:///assets/../../ui_assets2/x.mp4", std::nullopt},
        {"asset:///%2e%2e/%2e%2e/etc/passwd", std::nullopt},
        {"asset:///assets/..%5c..%5cx.mp4", std::nullopt},
        {"asset:///", std::nullopt},
        {"asset://host/assets/video/marlowen.mp4", std::nullopt},
        {"file:///assets/video/marlowen.mp4", std::nullopt},
        {"assets/video/marlowen.mp4", std::nullopt},
        {"asset:///assets/video/marlowen.mp4?x=1", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QString> resolved = resolveAssetUri(QString::fromUtf8(c.uri), root);
        if (c.expected) {
            ASSERT_TRUE(resolved.has_value()) << c.uri;
            EXPECT_EQ(*resolved, QString::fromUtf8(*c.expected)) << c.uri;
        } else {
            EXPECT_FALSE(resolved.has_value()) << c.uri << " -> " << resolved.value_or(QString{}).toStdString();
        }
    }
    // Without a root folder even a URI that resolved above is refused.
    EXPECT_FALSE(resolveAssetUri(QStringLiteral("asset:///assets/video/marlowen.mp4"), QString{}).has_value());
}

TEST(ListImageCarouselTest, HoldsThirteenArchitectureAndTwelveLandscapingPicturesInOrder)
{
    const ListImageCarousel lists;
    ASSERT_EQ(lists.architecture().size(), 13);
    ASSERT_EQ(lists.landscaping().size(), 12);
    EXPECT_EQ(lists.architecture().front(), QStringLiteral("assets/carousel/architecture/architecture_1.png"));
    // Index 9 holds number 10, which shows the order is numeric; sorted as text, architecture_10
    // would come right after architecture_1.
    EXPECT_EQ(lists.architecture().at(9), QStringLiteral("assets/carousel/architecture/architecture_10.png"));
    EXPECT_EQ(lists.landscaping().back(), QStringLiteral("assets/carousel/landscaping/landscaping_12.png"));
    // Only the exact title picks architecture.
    EXPECT_EQ(&lists.forTitle(QStringLiteral("Архитектура")), &lists.architecture());
    // Addresses are compared, not contents: forTitle returns a reference to a list held by the
    // object, so the result is valid only as long as that object.
    EXPECT_EQ(&lists.forTitle(QStringLiteral("Благоустройство")), &lists.landscaping());
    // A lower-case first letter is already another title, and anything that is not the exact one
    // falls to landscaping.
    EXPECT_EQ(&lists.forTitle(QStringLiteral("архитектура")), &lists.landscaping());
    EXPECT_EQ(&lists.forTitle(QString{}), &lists.landscaping());
}

TEST(CarouselStateTest, CounterAndDimmedButtonsFollowTheShownPageWithinTheList)
{
    CarouselState state;
    state.setTitle(QStringLiteral("Благоустройство"));
    EXPECT_EQ(state.counterText(), QStringLiteral("1 / 12"));
    EXPECT_TRUE(state.backDimmed());
    EXPECT_FALSE(state.forwardDimmed());

    // The spy is created after the title is set, so it counts only the page changes below.
    QSignalSpy changes{&state, &CarouselState::shownChanged};
    // Pages count from 0 and the counter from 1, so page 4 reads as 5.
    state.onPageChanged(4);
    EXPECT_EQ(state.counterText(), QStringLiteral("5 / 12"));
    EXPECT_FALSE(state.backDimmed());
    EXPECT_FALSE(state.forwardDimmed());
    state.onPageChanged(11);
    EXPECT_EQ(state.counterText(), QStringLiteral("12 / 12"));
    EXPECT_TRUE(state.forwardDimmed());
    // Never 0 and never past the length.
    state.onPageChanged(40);
    EXPECT_EQ(state.counterText(), QStringLiteral("12 / 12"));
    state.onPageChanged(-3);
    EXPECT_EQ(state.counterText(), QStringLiteral("1 / 12"));
    // Four calls but three signals: 4, 11 and -3 each changed the shown page, while 40 was held to
    // 11, which was already shown.
    EXPECT_EQ(changes.count(), 3);

    state.setTitle(QStringLiteral("Архитектура"));
    EXPECT_EQ(state.counterText(), QStringLiteral("1 / 13"));
}

TEST(CarouselControllerTest, AsksForTheNeighbourAndNothingPastTheEnds)
{
    CarouselController controller;
    controller.setPageCount(3);
    QSignalSpy requests{&controller, &CarouselController::pageRequested};

    controller.previousPage(); // at the first page
    EXPECT_EQ(requests.count(), 0);
    controller.nextPage();
    ASSERT_EQ(requests.count(), 1);
    // Taking the request out empties the spy, so the next count starts from 0 again.
    EXPECT_EQ(requests.takeFirst().at(0).toInt(), 1);

    // The controller only asks for a page; the view reports where it really is through
    // setCurrentPage.
    controller.setCurrentPage(1); // the slide has arrived
    controller.setCurrentPage(2);
    controller.nextPage(); // at the last page
    EXPECT_EQ(requests.count(), 0);
    controller.previousPage();
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.takeFirst().at(0).toInt(), 1);
    EXPECT_EQ(CarouselController::kPageAnimationMs, 300);
}

// Taps during a slide count from the page the slide goes to, not from the page still shown.
TEST(CarouselControllerTest, TapsDuringASlideCountFromThePageAskedFor)
{
    CarouselController controller;
    controller.setPageCount(13);
    QSignalSpy requests{&controller, &CarouselController::pageRequested};
    // Gives the oldest request not yet read and removes it, or -1 when there is none. Page numbers
    // are never negative, so -1 cannot be mistaken for one.
    const auto asked = [&] { return requests.isEmpty() ? -1 : requests.takeFirst().at(0).toInt(); };

    // No page is reported between these taps, so each one has to build on the request before it:
    // 1, 2, then 3. Counting from the shown page would ask for 1 three times.
    controller.nextPage();
    controller.nextPage();
    controller.nextPage();
    EXPECT_EQ(asked(), 1);
    EXPECT_EQ(asked(), 2);
    EXPECT_EQ(asked(), 3);
    controller.setCurrentPage(1); // passing page 1 on the way to 3
    controller.previousPage();
    // One back from the requested page 3, not from page 1, which is only being passed.
    EXPECT_EQ(asked(), 2);
    controller.setCurrentPage(2); // arrived
    controller.nextPage();
    EXPECT_EQ(asked(), 3);

    // A drag takes over from the slide: the next tap counts from where the drag settles.
    controller.abandonRequest();
    // Page 3 was still being asked for. Had that request not been dropped, the tap back would ask
    // for 2 instead of 4.
    controller.setCurrentPage(5);
    controller.previousPage();
    EXPECT_EQ(asked(), 4);
    // Reaching the requested page 4 completes that request, so the next reported page, 12, is what
    // the following taps count from.
    controller.setCurrentPage(4);

    // At the ends nothing is asked for, however many taps pile up.
    controller.setCurrentPage(12);
    controller.nextPage();
    EXPECT_EQ(asked(), -1);
    controller.previousPage();
    // The second tap back counts from the 11 just asked for and gives 10, though page 12 is still
    // the one reported.
    controller.previousPage();
    EXPECT_EQ(asked(), 11);
    EXPECT_EQ(asked(), 10);
}

// The sign is a function of three flags alone, so it is tested without a player.
TEST(VideoPlayerStateTest, CentreShowsWhatTheTwoFlagsAndTheLastReportSay)
{
    using Icon = VideoPlayerState::CentreIcon;
    struct Case {
        bool isStopped;
        bool isTapped;
        bool reportedPlaying;
        Icon expected;
    };
    // When playback is not reported, the stopped rows show Play whether tapped or not. When it is
    // reported, either flag alone gives Pause, and with neither set the centre stays empty.
    const Case cases[] = {
        {true, false, false, Icon::Play},
        {true, true, false, Icon::Play},
        {true, false, true, Icon::Pause},
        {false, true, true, Icon::Pause},
        {false, false, true, Icon::None},
    };
    for (const Case& c : cases) {
        // On failure the flags print as three digits in the order of the arguments: 101 is
        // stopped, not tapped, reported playing.
        EXPECT_EQ(VideoPlayerState::centreIconFor(c.isStopped, c.isTapped, c.reportedPlaying), c.expected)
            << c.isStopped << c.isTapped << c.reportedPlaying;
    }
}

} // namespace
} // namespace marlowen
