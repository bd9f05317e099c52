// A visitor's whole walk through the real kiosk program: the master plan and its lights, a
// house card and its sections, the lighting menu, the main menu, apartment selection with the
// filter panel, an apartment's details, the about screen with its gallery, and the video.
// Every step is driven with input injected into the X server and checked on what the screen
// shows (the kiosk's probe and the screen's pixels) and on the commands the light-controller
// simulator decoded. One picture per step is saved under screenshots/e2e/.

#include "e2e/kiosk_session.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

namespace marlowen::test {
namespace {

const QString kIdle{QStringLiteral("#ff00b351")};
const QString kUp{QStringLiteral("#ff69f0ae")};
const QString kDown{QStringLiteral("#ff8bc34a")};
const QColor kAccent{0x00, 0xB3, 0x51};

std::string joined(const QStringList& list)
{
    return list.join(QLatin1Char(' ')).toStdString();
}

// How many pixels of `area` lie within `tolerance` of `colour` on every channel.
int pixelsNear(const QImage& image, const QRect& area, const QColor& colour, int tolerance)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - colour.red()) <= tolerance && std::abs(pixel.green() - colour.green()) <= tolerance
                && std::abs(pixel.blue() - colour.blue()) <= tolerance) {
                ++count;
            }
        }
    }
    return count;
}

// The mean colour of `area`.
QColor meanColour(const QImage& image, const QRect& area)
{
    const QRect inside = area.intersected(image.rect());
    qint64 red = 0;
    qint64 green = 0;
    qint64 blue = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            red += pixel.red();
            green += pixel.green();
            blue += pixel.blue();
        }
    }
    const qint64 count = std::max<qint64>(1, qint64(inside.width()) * inside.height());
    return QColor(int(red / count), int(green / count), int(blue / count));
}

// An entry of an open drop-down list (its type depends on the controls' style).
bool isMenuEntry(const ProbeItem& item)
{
    const QString type = item.string("type");
    return type.contains(QStringLiteral("MenuItem")) || type.contains(QStringLiteral("ItemDelegate"));
}

class VisitorJourneyTest : public testing::Test {
protected:
    void SetUp() override
    {
        const QString problem = kiosk.start();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }

    void TearDown() override
    {
        if (HasFailure()) {
            std::cerr << "--- kiosk output ---\n"
                      << kiosk.kioskLog().toStdString() << "--- simulator output ---\n"
                      << kiosk.simulatorLog().toStdString();
        }
    }

    // Saves the screen as NN-<name>.png.
    void picture(const char* name)
    {
        kiosk.screenshot(QStringLiteral("%1-%2").arg(++step_, 2, 10, QLatin1Char('0')).arg(QLatin1String(name)));
    }

    // The simulator has received exactly the commands so far plus `more`.
    void expectCommands(const QStringList& more, const char* where)
    {
        expected_ += more;
        const QStringList received = kiosk.waitForCommands(expected_.size());
        EXPECT_EQ(joined(received), joined(expected_)) << where;
    }

    // Waits for the route stack (and its page transition) and checks it.
    Snapshot waitForStack(const QStringList& stack)
    {
        Snapshot shot = kiosk.waitFor([&](const Snapshot& s) { return s.settled() && s.stack() == stack; });
        EXPECT_EQ(joined(shot.stack()), joined(stack));
        return shot;
    }

    Snapshot waitForTint(const QString& overlay, const QString& tint)
    {
        return kiosk.waitFor([&](const Snapshot& shot) {
            const auto item = shot.find(overlay);
            return item && item->string("tint") == tint;
        });
    }

    QString tintOf(const Snapshot& shot, const QString& overlay)
    {
        const auto item = shot.find(overlay);
        return item ? item->string("tint") : QStringLiteral("(missing)");
    }

    KioskSession kiosk;
    QStringList expected_;
    int step_{0};
};

TEST_F(VisitorJourneyTest, FromTheMasterPlanToTheVideo)
{
    // --- The master plan: three idle houses, and every light switched on. ---
    Snapshot shot = kiosk.waitForItem(QStringLiteral("overlay_146"));
    for (const char* id : {"16", "17", "146"}) {
        EXPECT_EQ(tintOf(shot, QStringLiteral("overlay_%1").arg(id)).toStdString(), kIdle.toStdString()) << id;
    }
    EXPECT_EQ(joined(shot.stack()), "MainRoute");
    expectCommands({QStringLiteral("F999C1;")}, "start");
    const QRect house2 = shot.find(QStringLiteral("overlay_17"))->rect().translated(shot.window().topLeft());
    const QColor house2Idle = meanColour(kiosk.grab(), house2);
    picture("master-plan");

    // --- Two houses lit: a tap (up group) and a long press (down group). ---
    ASSERT_TRUE(kiosk.tap(QStringLiteral("overlay_17")));
    expectCommands({QStringLiteral("F2C1;")}, "tap on house 2");
    ASSERT_TRUE(kiosk.longPress(QStringLiteral("overlay_16")));
    expectCommands({QStringLiteral("F10C1;")}, "long press on house 1");
    shot = waitForTint(QStringLiteral("overlay_16"), kDown);
    EXPECT_EQ(tintOf(shot, QStringLiteral("overlay_17")).toStdString(), kUp.toStdString());
    EXPECT_EQ(tintOf(shot, QStringLiteral("overlay_16")).toStdString(), kDown.toStdString());
    EXPECT_EQ(tintOf(shot, QStringLiteral("overlay_146")).toStdString(), kIdle.toStdString());
    // On the screen: the lit house has moved from the idle green towards the light mint.
    const QColor house2Lit = meanColour(kiosk.grab(), house2);
    EXPECT_GT(house2Lit.red(), house2Idle.red() + 10) << house2Idle.name().toStdString() << " -> " << house2Lit.name().toStdString();
    EXPECT_GT(house2Lit.blue(), house2Idle.blue() + 10) << house2Idle.name().toStdString() << " -> " << house2Lit.name().toStdString();
    picture("two-houses-lit");

    // --- A house card: its title and its button to the sections; no light command. ---
    ASSERT_TRUE(kiosk.tap(QStringLiteral("infoButton_17")));
    shot = kiosk.waitForItem(QStringLiteral("houseCard_17"));
    const auto card = shot.find(QStringLiteral("houseCard_17"));
    ASSERT_TRUE(card.has_value());
    const QStringList cardTexts = shot.textsIn(card->shown());
    EXPECT_TRUE(cardTexts.contains(QStringLiteral("Дом 2"))) << joined(cardTexts);
    EXPECT_TRUE(cardTexts.contains(QStringLiteral("Выбрать корпус"))) << joined(cardTexts);
    picture("house-card");

    // --- The house's sections: all lights off, its four sections, the app bar names it. ---
    ASSERT_TRUE(kiosk.tap(QStringLiteral("chooseSection_17")));
    expectCommands({QStringLiteral("F999C0;")}, "section screen");
    shot = waitForStack({QStringLiteral("MainRoute"), QStringLiteral("SectionRoute")});
    shot = kiosk.waitForItem(QStringLiteral("overlay_548"));
    EXPECT_EQ(shot.all(QStringLiteral("overlay_")).size(), 4);
    EXPECT_EQ(shot.all(QStringLiteral("sectionButton_")).size(), 4);
    ASSERT_TRUE(shot.find(QStringLiteral("appBarTitle")).has_value());
    EXPECT_EQ(shot.find(QStringLiteral("appBarTitle"))->text().toStdString(), "Дом 2");
    picture("sections");

    // --- A section lit by its title's channel (section 2.1 -> 21). ---
    ASSERT_TRUE(kiosk.tap(QStringLiteral("overlay_548")));
    expectCommands({QStringLiteral("F21C1;")}, "tap on section 2.1");
    shot = waitForTint(QStringLiteral("overlay_548"), kUp);
    EXPECT_EQ(tintOf(shot, QStringLiteral("overlay_548")).toStdString(), kUp.toStdString());
    EXPECT_EQ(tintOf(shot, QStringLiteral("overlay_545")).toStdString(), kIdle.toStdString());
    picture("section-lit");

    // --- Back: lights off, then the master plan shown again loads its houses, clears every
    // highlight and switches the model on. ---
    ASSERT_TRUE(kiosk.tap(QStringLiteral("buttonBack")));
    expectCommands({QStringLiteral("F999C0;"), QStringLiteral("F999C1;")}, "back to the master plan");
    shot = waitForStack({QStringLiteral("MainRoute")});
    shot = waitForTint(QStringLiteral("overlay_16"), kIdle);
    for (const char* id : {"16", "17", "146"}) {
        EXPECT_EQ(tintOf(shot, QStringLiteral("overlay_%1").arg(id)).toStdString(), kIdle.toStdString()) << id;
    }
    picture("back-on-master-plan");

    // --- The lighting menu: wide with its long labels; each item sends its flag, then flips. ---
    EXPECT_TRUE(shot.hasText(QStringLiteral("Ком. здания")));
    EXPECT_FALSE(shot.hasText(QStringLiteral("Освещение")));
    ASSERT_TRUE(kiosk.tap(QStringLiteral("arrowButton")));
    // Wide once its 350 ms widening is over.
    shot = kiosk.waitFor([](const Snapshot& s) {
        const auto menu = s.find(QStringLiteral("animatedMenu"));
        return menu && menu->rect().width() == 400 && s.hasText(QStringLiteral("Коммерческие здания"));
    });
    EXPECT_EQ(shot.find(QStringLiteral("animatedMenu"))->rect().width(), 400);
    EXPECT_TRUE(shot.hasText(QStringLiteral("Освещение")));
    EXPECT_TRUE(shot.hasText(QStringLiteral("Социальные объекты")));
    ASSERT_TRUE(kiosk.tap(QStringLiteral("commercialItem")));
    expectCommands({QStringLiteral("F997C0;")}, "commercial, first tap");
    ASSERT_TRUE(kiosk.tap(QStringLiteral("commercialItem")));
    expectCommands({QStringLiteral("F997C1;")}, "commercial, second tap");
    ASSERT_TRUE(kiosk.tap(QStringLiteral("residentialItem")));
    expectCommands({QStringLiteral("F998C0;")}, "residential");
    picture("lighting-menu");

    // --- The main menu from the app bar: lights off, the entries listed. ---
    ASSERT_TRUE(kiosk.tap(QStringLiteral("appBarMenuButton")));
    expectCommands({QStringLiteral("F999C0;")}, "main menu");
    shot = waitForStack({QStringLiteral("MainRoute"), QStringLiteral("MenuRoute")});
    for (const char* label : {"Подбор квартиры", "О квартале", "Видео «Marlowen»"}) {
        EXPECT_TRUE(shot.hasText(QString::fromUtf8(label))) << label;
    }
    picture("main-menu");

    // --- Apartment selection: every apartment, the count equal to the list. ---
    ASSERT_TRUE(kiosk.tap(QStringLiteral("menuItem_ApartmentSelectionRoute")));
    expectCommands({QStringLiteral("F999C0;")}, "apartment selection");
    shot = waitForStack({QStringLiteral("ApartmentSelectionRoute")});
    // The whole list is fetched, decoded and sorted before anything shows: allow for a slow machine.
    shot = kiosk.waitFor([](const Snapshot& s) {
        const auto list = s.find(QStringLiteral("apartmentList"));
        return s.settled() && s.find(QStringLiteral("foundCount")) && list && list->number("count") > 0;
    },
                         30000);
    ASSERT_TRUE(shot.find(QStringLiteral("apartmentList")).has_value()) << QJsonDocument{shot.json}.toJson().toStdString();
    const int allCount = int(shot.find(QStringLiteral("apartmentList"))->number("count"));
    EXPECT_GT(allCount, 0);
    EXPECT_EQ(shot.find(QStringLiteral("foundCount"))->text().toStdString(), QStringLiteral("%1 квартир").arg(allCount).toStdString());
    EXPECT_TRUE(shot.hasText(QStringLiteral("Найдено: ")));
    picture("apartment-selection");

    // --- The filter panel: sort order, chips, a typed price, a dragged floor range. ---
    ASSERT_TRUE(kiosk.tap(QStringLiteral("openFilterButton")));
    shot = kiosk.waitForItem(QStringLiteral("filterControls"));
    ASSERT_TRUE(shot.find(QStringLiteral("filterControls")).has_value()) << "the facets never arrived";
    EXPECT_TRUE(shot.hasText(QStringLiteral("Фильтр")));
    ASSERT_TRUE(shot.find(QStringLiteral("sortComboBox")).has_value());
    EXPECT_EQ(shot.find(QStringLiteral("sortComboBox"))->number("currentIndex"), 0);

    // Sort: open the drop-down and pick the second order.
    ASSERT_TRUE(kiosk.tap(QStringLiteral("sortComboBox")));
    picture("sort-open");
    shot = kiosk.waitFor([](const Snapshot& s) {
        for (const ProbeItem& item : s.all(QString{})) {
            if (item.text() == QStringLiteral("По убыванию цены") && isMenuEntry(item)) {
                return true;
            }
        }
        return false;
    });
    for (const ProbeItem& item : shot.all(QString{})) {
        if (item.text() == QStringLiteral("По убыванию цены") && isMenuEntry(item)) {
            kiosk.input().tap(kiosk.centre(item));
            break;
        }
    }
    shot = kiosk.waitFor([](const Snapshot& s) {
        const auto combo = s.find(QStringLiteral("sortComboBox"));
        return combo && combo->number("currentIndex") == 1;
    });
    EXPECT_EQ(shot.find(QStringLiteral("sortComboBox"))->number("currentIndex"), 1);

    // Chips: two room counts ("2 комн.", "3 комн.") and two buildings ("Корпус 2.1", "Корпус 2.2").
    for (const char* chip : {"filterRoom_chip_2", "filterRoom_chip_3", "filterBuilding_chip_4", "filterBuilding_chip_5"}) {
        ASSERT_TRUE(kiosk.tap(QString::fromLatin1(chip))) << chip;
    }
    shot = kiosk.waitFor([&](const Snapshot& s) {
        const auto chip = s.find(QStringLiteral("filterRoom_chip_3"));
        if (!chip) {
            return false;
        }
        for (const ProbeItem& text : s.all(QString{})) {
            if (!text.text().isEmpty() && chip->rect().contains(text.rect().center())) {
                return text.string("color") == QStringLiteral("#ffffffff");
            }
        }
        return false;
    });
    picture("filter-chips");

    // Price: type a lower bound and submit it; the field shows the stored real.
    ASSERT_TRUE(kiosk.tap(QStringLiteral("filterPrice_lower")));
    kiosk.waitFor([](const Snapshot& s) {
        const auto field = s.find(QStringLiteral("filterPrice_lower"));
        return field && field->json.value(QStringLiteral("focus")).toBool();
    });
    kiosk.input().control('a');
    kiosk.input().type(QStringLiteral("15000000\n"));
    shot = kiosk.waitFor([](const Snapshot& s) {
        const auto field = s.find(QStringLiteral("filterPrice_lower"));
        return field && field->text() == QStringLiteral("15000000.0");
    });
    EXPECT_EQ(shot.find(QStringLiteral("filterPrice_lower"))->text().toStdString(), "15000000.0");

    // Floors: drag the upper handle a third of the way to the left.
    const QString upperBefore = shot.find(QStringLiteral("filterFloor_upper"))->text();
    const auto slider = shot.find(QStringLiteral("filterFloor_slider"));
    ASSERT_TRUE(slider.has_value());
    const QRect track = slider->rect();
    const QPoint handle = kiosk.toScreen(QPoint{track.right() - 55, track.center().y()});
    kiosk.input().drag(handle, handle - QPoint{track.width() / 3, 0}, 10, 16);
    // The field follows the finger until the kiosk has handled the release, which on a busy
    // machine comes well after the drag was sent: read it once it has held still.
    QString lastSeen;
    QElapsedTimer heldStill;
    shot = kiosk.waitFor([&](const Snapshot& s) {
        const auto field = s.find(QStringLiteral("filterFloor_upper"));
        if (!field || field->text() == upperBefore) {
            return false;
        }
        if (field->text() != lastSeen) {
            lastSeen = field->text();
            heldStill.start();
            return false;
        }
        return heldStill.elapsed() >= 500;
    });
    const QString floorTo = shot.find(QStringLiteral("filterFloor_upper"))->text();
    const QString floorFrom = shot.find(QStringLiteral("filterFloor_lower"))->text();
    EXPECT_LT(floorTo.toInt(), upperBefore.toInt());
    picture("filter-ranges");

    // Apply: one filtered query with every choice; the list shows what it answered.
    ASSERT_TRUE(kiosk.tap(QStringLiteral("filterApplyButton")));
    const QString allCountText = QStringLiteral("%1 квартир").arg(allCount);
    shot = kiosk.waitFor([&](const Snapshot& s) {
        const auto count = s.find(QStringLiteral("foundCount"));
        return !s.find(QStringLiteral("filterControls")) && count && count->text() != allCountText;
    },
                         30000);
    ASSERT_TRUE(shot.find(QStringLiteral("apartmentList")).has_value()) << "no list after applying the filter";
    std::string lastQuery;
    for (const std::string& target : kiosk.backend().requestTargets()) {
        if (target.rfind("/api/floor_masterplan", 0) == 0) {
            lastQuery = target;
        }
    }
    const QUrlQuery query{QString::fromStdString(lastQuery.substr(lastQuery.find('?') + 1))};
    const auto parameter = [&](const char* key) { return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded).toStdString(); };
    EXPECT_EQ(parameter("room"), "2,3") << lastQuery;
    EXPECT_EQ(parameter("building"), "548,545") << lastQuery;
    EXPECT_EQ(parameter("price_0"), "15000000.0") << lastQuery;
    EXPECT_EQ(parameter("floor_0"), floorFrom.toStdString()) << lastQuery;
    EXPECT_EQ(parameter("floor_1"), floorTo.toStdString()) << lastQuery;
    EXPECT_EQ(parameter("euro"), "") << lastQuery;
    const int filteredCount = int(shot.find(QStringLiteral("apartmentList"))->number("count"));
    EXPECT_GT(filteredCount, 0);
    EXPECT_LT(filteredCount, allCount);
    EXPECT_EQ(shot.find(QStringLiteral("foundCount"))->text().toStdString(), QStringLiteral("%1 квартир").arg(filteredCount).toStdString());
    // What the visitor sees of the list: only the chosen room counts, dearest first.
    QList<qint64> prices;
    for (const ProbeItem& title : shot.all(QStringLiteral("cardTitle"))) {
        if (!title.shown().isEmpty()) {
            EXPECT_TRUE(title.text() == QStringLiteral("2-комнатная") || title.text() == QStringLiteral("3-комнатная")) << title.text().toStdString();
        }
    }
    for (const ProbeItem& price : shot.all(QStringLiteral("cardPrice"))) {
        if (!price.shown().isEmpty()) {
            prices << price.text().section(QLatin1Char(' '), 0, 0).toLongLong();
        }
    }
    ASSERT_FALSE(prices.isEmpty());
    EXPECT_TRUE(std::is_sorted(prices.rbegin(), prices.rend())) << "prices not dearest first";
    EXPECT_GE(*std::min_element(prices.begin(), prices.end()), 15000000);
    picture("filtered-list");

    // --- The first card expanded: its plan, information row and details button. ---
    const auto firstCard = shot.all(QStringLiteral("apartmentCard_")).value(0);
    ASSERT_FALSE(firstCard.name().isEmpty());
    const QString firstCardName = firstCard.name();
    const auto toggle = shot.findIn(QStringLiteral("cardToggle"), firstCard.rect());
    ASSERT_TRUE(toggle.has_value());
    kiosk.input().tap(kiosk.centre(*toggle));
    // Open, and the list laid out again around it: until then the next card still sits inside
    // the opened one's rectangle and its texts would be read as this card's.
    shot = kiosk.waitFor([&](const Snapshot& s) {
        const auto item = s.find(firstCardName);
        if (!item || item->rect().height() != 1017) {
            return false;
        }
        const QList<ProbeItem> cards = s.all(QStringLiteral("apartmentCard_"));
        return std::none_of(cards.begin(), cards.end(), [&](const ProbeItem& other) {
            return other.name() != firstCardName && other.rect().intersects(item->rect());
        });
    });
    const auto expanded = shot.find(firstCardName);
    ASSERT_TRUE(expanded.has_value());
    EXPECT_EQ(expanded->rect().height(), 1017);
    const QString cardTitle = shot.findIn(QStringLiteral("cardTitle"), expanded->rect())->text();
    const QString cardArea = shot.findIn(QStringLiteral("cardArea"), expanded->rect())->text();
    const QString cardPrice = shot.findIn(QStringLiteral("cardPrice"), expanded->rect())->text();
    picture("card-expanded");

    // --- Its details: the list dragged up until "Подробнее" is in view, then tapped. ---
    const QRect list = shot.find(QStringLiteral("apartmentList"))->rect();
    const QPoint grip = kiosk.toScreen(QPoint{list.center().x(), list.bottom() - 50});
    kiosk.input().drag(grip, grip - QPoint{0, 400}, 20, 16, 300);
    QRect detailsRect;
    shot = kiosk.waitFor([&](const Snapshot& s) {
        const auto card = s.find(firstCardName);
        const auto button = card ? s.findIn(QStringLiteral("cardDetailsButton"), card->rect()) : std::nullopt;
        // Fully in view and no longer moving.
        const bool still = button && button->rect() == detailsRect;
        detailsRect = button ? button->rect() : QRect{};
        return still && button->shown() == button->rect();
    });
    const auto details = shot.findIn(QStringLiteral("cardDetailsButton"), shot.find(firstCardName)->rect());
    ASSERT_TRUE(details.has_value() && details->shown() == details->rect()) << "the details button never came into view";
    picture("card-scrolled");
    kiosk.input().tap(kiosk.centre(*details));
    shot = waitForStack({QStringLiteral("ApartmentSelectionRoute"), QStringLiteral("ApartmentInfoRoute")});
    shot = kiosk.waitForItem(QStringLiteral("infoPrice"));
    EXPECT_EQ(shot.find(QStringLiteral("infoTitle"))->text(), cardTitle);
    EXPECT_EQ(shot.find(QStringLiteral("infoArea"))->text(), cardArea);
    EXPECT_EQ(shot.find(QStringLiteral("infoPrice"))->text(), cardPrice);
    EXPECT_TRUE(shot.hasText(QStringLiteral("Особенности квартиры:")));
    picture("apartment-details");

    // --- Back to the filtered list. ---
    ASSERT_TRUE(kiosk.tap(QStringLiteral("infoBack")));
    shot = waitForStack({QStringLiteral("ApartmentSelectionRoute")});
    shot = kiosk.waitForItem(QStringLiteral("foundCount"));
    EXPECT_EQ(shot.find(QStringLiteral("foundCount"))->text().toStdString(), QStringLiteral("%1 квартир").arg(filteredCount).toStdString());
    picture("back-to-list");

    // --- About the quarter, through the header logo and the menu. ---
    ASSERT_TRUE(kiosk.tap(QStringLiteral("selectionLogo")));
    waitForStack({QStringLiteral("ApartmentSelectionRoute"), QStringLiteral("MenuRoute")});
    ASSERT_TRUE(kiosk.tap(QStringLiteral("menuItem_AboutProjectRoute")));
    expectCommands({QStringLiteral("F999C0;")}, "about");
    shot = waitForStack({QStringLiteral("AboutProjectRoute")});
    shot = kiosk.waitForItem(QStringLiteral("architectureTile"));
    EXPECT_TRUE(shot.hasText(QStringLiteral("Архитектура")));
    EXPECT_TRUE(shot.hasText(QStringLiteral("Благоустройство")));
    picture("about");

    // --- The architecture gallery, swiped to its last picture. ---
    ASSERT_TRUE(kiosk.tap(QStringLiteral("architectureTile")));
    shot = waitForStack({QStringLiteral("AboutProjectRoute"), QStringLiteral("CarouselRoute")});
    shot = kiosk.waitFor([](const Snapshot& s) {
        const auto counter = s.find(QStringLiteral("counter"));
        return counter && counter->text() == QStringLiteral("1 / 13");
    });
    ASSERT_TRUE(shot.find(QStringLiteral("counter")).has_value());
    EXPECT_EQ(shot.find(QStringLiteral("forwardButton"))->string("color").toStdString(), "#ff00b351");
    EXPECT_EQ(shot.find(QStringLiteral("backButton"))->string("color").toStdString(), "#8000b351");
    // The page may still be sliding in: look again, frame by frame, until the arrow is drawn
    // where the probe places it (a few seconds at most).
    QRect forward;
    int green = 0;
    for (int look = 0; look < 40 && green <= 1000; ++look) {
        shot = kiosk.waitFor([](const Snapshot&) { return true; });
        forward = shot.find(QStringLiteral("forwardButton"))->rect().translated(shot.window().topLeft());
        green = pixelsNear(kiosk.grab(), forward, kAccent, 6);
    }
    EXPECT_GT(green, 1000) << "the forward arrow is not full green";
    picture("gallery-first");
    const QRect carousel = shot.find(QStringLiteral("carousel"))->rect();
    const QPoint from = kiosk.toScreen(QPoint{carousel.center().x() + 400, carousel.center().y()});
    for (int page = 2; page <= 13; ++page) {
        kiosk.input().drag(from, from - QPoint{800, 0}, 8, 16);
        const QString counter = QStringLiteral("%1 / 13").arg(page);
        shot = kiosk.waitFor([&](const Snapshot& s) {
            const auto item = s.find(QStringLiteral("counter"));
            const auto view = s.find(QStringLiteral("carousel"));
            return item && item->text() == counter && view && std::abs(view->number("contentX") - (page - 1) * carousel.width()) < 1;
        });
        ASSERT_EQ(shot.find(QStringLiteral("counter"))->text().toStdString(), counter.toStdString());
    }
    EXPECT_EQ(shot.find(QStringLiteral("forwardButton"))->string("color").toStdString(), "#8000b351");
    EXPECT_EQ(shot.find(QStringLiteral("backButton"))->string("color").toStdString(), "#ff00b351");
    EXPECT_LT(pixelsNear(kiosk.grab(), forward, kAccent, 6), 100) << "the forward arrow is still full green at the end";
    picture("gallery-last");

    // --- Closed: the about screen alone. ---
    ASSERT_TRUE(kiosk.tap(QStringLiteral("closeCircle")));
    shot = waitForStack({QStringLiteral("AboutProjectRoute")});

    // --- The video: it plays by itself; the centre button pauses and resumes it. ---
    ASSERT_TRUE(kiosk.tap(QStringLiteral("closeIcon")));
    waitForStack({QStringLiteral("AboutProjectRoute"), QStringLiteral("MenuRoute")});
    ASSERT_TRUE(kiosk.tap(QStringLiteral("menuItem_VideoPlayerRoute")));
    expectCommands({QStringLiteral("F999C0;")}, "video");
    shot = waitForStack({QStringLiteral("VideoPlayerRoute")});
    // Playing: no icon over the picture.
    shot = kiosk.waitFor([](const Snapshot& s) { return s.find(QStringLiteral("videoView")) && !s.find(QStringLiteral("centreIcon")); }, 10000);
    EXPECT_FALSE(shot.find(QStringLiteral("centreIcon")).has_value()) << "the video did not start";
    picture("video-playing");
    ASSERT_TRUE(kiosk.tap(QStringLiteral("centreButton")));
    shot = kiosk.waitFor([](const Snapshot& s) {
        const auto icon = s.find(QStringLiteral("centreIcon"));
        return icon && icon->string("source").endsWith(QStringLiteral("play.svg"));
    });
    ASSERT_TRUE(shot.find(QStringLiteral("centreIcon")).has_value()) << "no play sign after the pause";
    EXPECT_TRUE(shot.find(QStringLiteral("centreIcon"))->string("source").endsWith(QStringLiteral("play.svg")));
    picture("video-paused");
    ASSERT_TRUE(kiosk.tap(QStringLiteral("centreButton")));
    shot = kiosk.waitFor([](const Snapshot& s) { return !s.find(QStringLiteral("centreIcon")); });
    EXPECT_FALSE(shot.find(QStringLiteral("centreIcon")).has_value()) << "the video did not resume";

    // --- Closed: the menu alone; the video sends no light command. ---
    ASSERT_TRUE(kiosk.tap(QStringLiteral("closeCircle")));
    shot = waitForStack({QStringLiteral("MenuRoute")});
    picture("menu-after-video");

    // The whole run, as the controller saw it: nothing more, nothing less.
    EXPECT_EQ(joined(kiosk.finish()), joined(expected_));
}

} // namespace
} // namespace marlowen::test
