// What a visitor can read on the real kiosk program.
// Fit: with the demo back-end's own texts and with its longest ones, every text stays inside
// its own box, inside the cards, panels and pills it sits in, and inside the window, and no two
// texts of a card overlap.
// Legibility: every text and sign over a picture keeps a contrast of at least 3:1 (WCAG 2
// relative luminance, the large-text level) against the pixels behind it, read from a picture
// of the screen with the texts hidden.
// One picture per step is saved under screenshots/e2e-<test>/.

#include "e2e/kiosk_session.h"
#include "support/log_capture.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace marlowen::test {
namespace {

// ---- Fit ----

// Boxes that texts must stay inside, by name (or name prefix, ending in "_"). A fixed box
// does not scroll, so it must lie inside the window itself; its texts must keep clear of the
// controls named.
struct Box {
    const char* name;
    bool fixed;
    QStringList keepClear;
    // A row that scrolls and cuts what goes beyond its edges (under a fade): its texts are
    // checked where they show.
    bool viewport{false};
};

const Box kBoxes[]{
    {"infoButton_", true, {}},
    {"houseCard_", true, {}},
    {"sectionButton_", true, {}},
    {"sectionCard_", true, {}},
    {"appBar", true, {QStringLiteral("appBarLogo"), QStringLiteral("buttonBack"), QStringLiteral("appBarMenuButton")}},
    {"apartmentCard_", false, {}},
    {"infoDetailsPanel", true, {}},
    {"filterPanelContent", true, {}},
    // The chip rows scroll sideways inside the panel.
    {"filterBuilding_scroller", false, {}, true},
    {"filterRoom_scroller", false, {}, true},
};

const Box* boxOf(const QString& name)
{
    for (const Box& box : kBoxes) {
        const QLatin1String boxName{box.name};
        if (boxName.endsWith(u'_') ? name.startsWith(boxName) : name == boxName) {
            return &box;
        }
    }
    return nullptr;
}

QString describe(const ProbeItem& item)
{
    const QRect r = item.rect();
    return QStringLiteral("\"%1\" at %2,%3 %4x%5").arg(item.text().left(48)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Everything on the screen that does not fit, one line each.
QStringList misfits(const Snapshot& shot)
{
    QStringList found;
    const QRect window{QPoint{0, 0}, shot.window().size()};
    std::map<QString, ProbeItem> boxes;
    for (const ProbeItem& item : shot.all(QString{})) {
        const Box* box = boxOf(item.name());
        if (box == nullptr || item.shown().isEmpty()) {
            continue;
        }
        boxes.emplace(item.name(), item);
        if (box->fixed && !window.contains(item.rect())) {
            found << QStringLiteral("%1 leaves the window").arg(item.name());
        }
    }
    // The texts of each box, for the overlap check.
    std::map<QString, QList<ProbeItem>> texts;
    for (const ProbeItem& item : shot.all(QString{})) {
        // Texts as drawn (a chip's own "text" is drawn by the text inside it).
        if (item.text().isEmpty() || !item.json.contains(QStringLiteral("contentWidth"))) {
            continue;
        }
        const QJsonArray within = item.json.value(QStringLiteral("within")).toArray();
        const auto nearestBox = std::find_if(within.begin(), within.end(), [&](const QJsonValue& name) { return boxes.contains(name.toString()); });
        // A text out of sight is checked only in a fixed box: there it has been pushed out of
        // the window; elsewhere it is scrolled or folded away.
        if (item.shown().isEmpty() && (nearestBox == within.end() || !boxOf(nearestBox->toString())->fixed)) {
            continue;
        }
        const bool inViewport = std::any_of(within.begin(), within.end(), [&](const QJsonValue& name) {
            const Box* box = boxOf(name.toString());
            return box != nullptr && box->viewport;
        });
        const QRect rect = item.rect();
        // Where it must fit: all of it, or in a scrolling row the part that shows.
        const QRect placed = inViewport ? item.shown() : rect;
        // Rectangles are rounded to whole pixels.
        if (item.number("contentWidth") > rect.width() + 1 || item.number("contentHeight") > rect.height() + 1) {
            found << QStringLiteral("%1 spills out of its box (%2x%3)").arg(describe(item)).arg(item.number("contentWidth")).arg(item.number("contentHeight"));
        }
        if (rect.left() < window.left() || rect.right() > window.right()) {
            found << QStringLiteral("%1 leaves the window").arg(describe(item));
        }
        for (const QJsonValue& value : within) {
            const auto box = boxes.find(value.toString());
            if (box == boxes.end()) {
                continue;
            }
            if (!box->second.rect().adjusted(-1, -1, 1, 1).contains(placed)) {
                found << QStringLiteral("%1 leaves %2").arg(describe(item), box->first);
            }
            for (const QString& control : boxOf(box->first)->keepClear) {
                const std::optional<ProbeItem> other = shot.find(control);
                // A control's own label is inside it.
                if (other && !other->shown().isEmpty() && !within.contains(control) && other->rect().adjusted(1, 1, -1, -1).intersects(placed)) {
                    found << QStringLiteral("%1 runs into %2").arg(describe(item), control);
                }
            }
            if (value == *nearestBox) {
                texts[box->first] << item;
            }
        }
    }
    for (const auto& [box, list] : texts) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            for (qsizetype j = i + 1; j < list.size(); ++j) {
                if (list[i].rect().adjusted(1, 1, -1, -1).intersects(list[j].rect().adjusted(1, 1, -1, -1))) {
                    found << QStringLiteral("%1 overlaps %2 in %3").arg(describe(list[i]), describe(list[j]), box);
                }
            }
        }
    }
    return found;
}

// ---- Legibility (WCAG 2) ----

double channel(double value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(double red, double green, double blue)
{
    return 0.2126 * channel(red) + 0.7152 * channel(green) + 0.0722 * channel(blue);
}

double contrast(double first, double second)
{
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

double meanLuminance(const QImage& image, const QRect& area)
{
    double sum = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            sum += luminance(pixel.red(), pixel.green(), pixel.blue());
        }
    }
    return inside.isEmpty() ? 0 : sum / (double(inside.width()) * inside.height());
}

struct Legibility {
    int pixels{0};
    double worst{0};
    // Nineteen in twenty of the pixels behind the text reach this contrast.
    double typical{0};
};

// Whether a pixel differs between the two pictures by as much as a drawn text changes it.
bool textChanges(const QImage& dressed, const QImage& bare, const QPoint& pixel)
{
    const QColor a = dressed.pixelColor(pixel);
    const QColor b = bare.pixelColor(pixel);
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())}) >= 40;
}

// Some pixel of `area` is one a drawn text changes.
bool changes(const QImage& dressed, const QImage& bare, const QRect& area)
{
    const QRect inside = area.intersected(bare.rect()).intersected(dressed.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (textChanges(dressed, bare, {x, y})) {
                return true;
            }
        }
    }
    return false;
}

// The text of `colour` drawn in `area` of `dressed`, against the same area of `bare`. The
// pixels behind the text are those it changes; a text that changes (almost) none is as light
// or as dark as what lies behind it, and then the whole area is read.
Legibility legibility(const QImage& dressed, const QImage& bare, const QRect& area, const QColor& colour)
{
    std::vector<QPoint> behind;
    std::vector<QPoint> all;
    const QRect inside = area.intersected(bare.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            all.emplace_back(x, y);
            if (textChanges(dressed, bare, {x, y})) {
                behind.emplace_back(x, y);
            }
        }
    }
    if (behind.size() < 20) {
        behind = all;
    }
    std::vector<double> ratios;
    ratios.reserve(behind.size());
    for (const QPoint& point : behind) {
        const QColor b = bare.pixelColor(point);
        // A translucent text colour is seen over what is behind it.
        const double alpha = colour.alphaF();
        const double text = luminance(alpha * colour.red() + (1 - alpha) * b.red(), alpha * colour.green() + (1 - alpha) * b.green(),
                                      alpha * colour.blue() + (1 - alpha) * b.blue());
        ratios.push_back(contrast(text, luminance(b.red(), b.green(), b.blue())));
    }
    std::sort(ratios.begin(), ratios.end());
    Legibility result;
    result.pixels = int(ratios.size());
    if (!ratios.empty()) {
        result.worst = ratios.front();
        result.typical = ratios[ratios.size() / 20];
    }
    return result;
}

// ---- Steps through the kiosk ----

// One step of a walk: what to do, and the named items that must then be on the screen.
struct Step {
    QString name;
    std::function<bool(KioskSession&)> go;
    QStringList shows;
};

bool waitForStack(KioskSession& kiosk, const QStringList& stack)
{
    return kiosk.waitFor([&](const Snapshot& s) { return s.settled() && s.stack() == stack; }).stack() == stack;
}

bool openFromMenu(KioskSession& kiosk, const QString& menuButton, const QString& route)
{
    return kiosk.tap(menuButton) && kiosk.tap(QStringLiteral("menuItem_") + route) && waitForStack(kiosk, {route});
}

// From the master plan (any house card open or none): house `id`'s section screen.
bool openSections(KioskSession& kiosk, const QString& id)
{
    return kiosk.tap(QStringLiteral("infoButton_") + id) && kiosk.tap(QStringLiteral("chooseSection_") + id)
        && waitForStack(kiosk, {QStringLiteral("MainRoute"), QStringLiteral("SectionRoute")});
}

bool openGalleryPage(KioskSession& kiosk, int page, int pages)
{
    if (page > 1 && !kiosk.tap(QStringLiteral("forwardButton"))) {
        return false;
    }
    const QString counter = QStringLiteral("%1 / %2").arg(page).arg(pages);
    return kiosk.waitFor([&](const Snapshot& s) {
                    const auto item = s.find(QStringLiteral("counter"));
                    const auto view = s.find(QStringLiteral("carousel"));
                    return s.settled() && item && item->text() == counter && view && std::abs(view->number("contentX") - (page - 1) * view->rect().width()) < 1;
                })
        .isValid();
}

class VisitorSightTest : public testing::Test {
protected:
    // The kiosk with these texts; its pictures go to screenshots/e2e-<pictures>/.
    KioskSession& start(demo::Texts texts, const QString& pictures)
    {
        session_ = std::make_unique<KioskSession>(texts, pictures);
        const QString problem = session_->start();
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        return *session_;
    }

    void TearDown() override
    {
        if (HasFailure() && session_ != nullptr) {
            std::cerr << "--- kiosk output ---\n"
                      << session_->kioskLog().toStdString();
        }
    }

    // Runs the step and returns what is then on the screen, or an invalid snapshot.
    Snapshot run(KioskSession& kiosk, const Step& step)
    {
        if (!step.go(kiosk)) {
            kiosk.screenshot(step.name + QStringLiteral("-failed"));
            ADD_FAILURE() << step.name.toStdString() << ": could not get there; the screen shows "
                          << QJsonDocument{kiosk.snapshot().json}.toJson(QJsonDocument::Compact).left(3000).toStdString();
            return {};
        }
        const Snapshot shot = kiosk.waitFor([&](const Snapshot& s) {
            return s.settled() && std::all_of(step.shows.begin(), step.shows.end(), [&](const QString& name) {
                       const auto item = s.find(name);
                       return item && !item->shown().isEmpty();
                   });
        });
        for (const QString& name : step.shows) {
            if (!shot.find(name)) {
                kiosk.screenshot(step.name + QStringLiteral("-failed"));
                ADD_FAILURE() << step.name.toStdString() << ": " << name.toStdString() << " is not on the screen";
                return {};
            }
        }
        return kiosk.drawn();
    }

    std::unique_ptr<KioskSession> session_;
};

// ---- Fit, with the demo texts and with the long ones ----

class TextFitTest : public VisitorSightTest, public testing::WithParamInterface<demo::Texts> {};

TEST_P(TextFitTest, EveryTextStaysInsideItsBoxAndTheWindow)
{
    const bool longTexts = GetParam() == demo::Texts::Long;
    KioskSession& kiosk = start(GetParam(), longTexts ? QStringLiteral("fit-long") : QStringLiteral("fit-demo"));
    ASSERT_FALSE(HasFailure());
    const auto tap = [](const QString& name) { return [name](KioskSession& k) { return k.tap(name); }; };
    QString firstCard;
    const std::vector<Step> steps{
        {QStringLiteral("master-plan"), [](KioskSession&) { return true; }, {QStringLiteral("infoButton_146")}},
        {QStringLiteral("house-card-146"), tap(QStringLiteral("infoButton_146")), {QStringLiteral("houseCard_146")}},
        {QStringLiteral("house-card-17"), tap(QStringLiteral("infoButton_17")), {QStringLiteral("houseCard_17")}},
        {QStringLiteral("house-card-16"), tap(QStringLiteral("infoButton_16")), {QStringLiteral("houseCard_16")}},
        {QStringLiteral("sections-17"), [](KioskSession& k) { return openSections(k, QStringLiteral("17")); }, {QStringLiteral("sectionButton_549")}},
        {QStringLiteral("section-card-548"), tap(QStringLiteral("sectionButton_548")), {QStringLiteral("sectionCard_548")}},
        {QStringLiteral("section-card-545"), tap(QStringLiteral("sectionButton_545")), {QStringLiteral("sectionCard_545")}},
        {QStringLiteral("section-card-547"), tap(QStringLiteral("sectionButton_547")), {QStringLiteral("sectionCard_547")}},
        {QStringLiteral("section-card-549"), tap(QStringLiteral("sectionButton_549")), {QStringLiteral("sectionCard_549")}},
        {QStringLiteral("apartment-list"),
         [](KioskSession& k) {
             return openFromMenu(k, QStringLiteral("appBarMenuButton"), QStringLiteral("ApartmentSelectionRoute"))
                 // The whole list is fetched, decoded and sorted first: allow for a slow machine.
                 && k.waitFor([](const Snapshot& s) { return !s.all(QStringLiteral("cardPrice")).isEmpty(); }, 30000).isValid();
         },
         {QStringLiteral("foundCount")}},
        {QStringLiteral("filter-panel"), tap(QStringLiteral("openFilterButton")), {QStringLiteral("filterControls"), QStringLiteral("filterBuilding_chip_0")}},
        {QStringLiteral("filter-panel-closed"),
         [](KioskSession& k) {
             return k.tap(QStringLiteral("filterCloseButton"))
                 && k.waitFor([](const Snapshot& s) { return !s.find(QStringLiteral("filterPanel")) && !s.all(QStringLiteral("cardPrice")).isEmpty(); }, 30000).isValid();
         },
         {QStringLiteral("foundCount")}},
        {QStringLiteral("apartment-card-open"),
         [&firstCard](KioskSession& k) {
             const Snapshot shot = k.snapshot();
             firstCard = shot.all(QStringLiteral("apartmentCard_")).value(0).name();
             const auto card = shot.find(firstCard);
             const auto toggle = card ? shot.findIn(QStringLiteral("cardToggle"), card->rect()) : std::nullopt;
             if (!toggle) {
                 return false;
             }
             k.input().tap(k.centre(*toggle));
             return k.waitFor([&](const Snapshot& s) { return s.find(firstCard) && s.find(firstCard)->rect().height() == 1017; }).isValid();
         },
         {}},
        {QStringLiteral("apartment-card-scrolled"),
         [&firstCard](KioskSession& k) {
             // Up until the card's information row and button are in view, and still.
             const auto listItem = k.snapshot().find(QStringLiteral("apartmentList"));
             if (!listItem) {
                 return false;
             }
             const QRect list = listItem->rect();
             const QPoint grip = k.toScreen(QPoint{list.center().x(), list.bottom() - 50});
             k.input().drag(grip, grip - QPoint{0, 450}, 20, 16, 300);
             QRect last;
             const Snapshot shot = k.waitFor([&](const Snapshot& s) {
                 const auto card = s.find(firstCard);
                 const auto button = card ? s.findIn(QStringLiteral("cardDetailsButton"), card->rect()) : std::nullopt;
                 const bool still = button && button->rect() == last && button->shown() == button->rect();
                 last = button ? button->rect() : QRect{};
                 return still;
             });
             return shot.find(firstCard) && shot.findIn(QStringLiteral("cardDetailsButton"), shot.find(firstCard)->rect());
         },
         {}},
        {QStringLiteral("apartment-details"),
         [&firstCard](KioskSession& k) {
             const Snapshot shot = k.snapshot();
             const auto card = shot.find(firstCard);
             const auto button = card ? shot.findIn(QStringLiteral("cardDetailsButton"), card->rect()) : std::nullopt;
             if (!button) {
                 return false;
             }
             k.input().tap(k.centre(*button));
             return waitForStack(k, {QStringLiteral("ApartmentSelectionRoute"), QStringLiteral("ApartmentInfoRoute")});
         },
         {QStringLiteral("infoPrice"), QStringLiteral("infoRowText")}},
    };
    for (const Step& step : steps) {
        const Snapshot shot = run(kiosk, step);
        ASSERT_TRUE(shot.isValid()) << step.name.toStdString();
        kiosk.screenshot(step.name);
        const QStringList found = misfits(shot);
        EXPECT_TRUE(found.isEmpty()) << step.name.toStdString() << ":\n  " << found.join(QStringLiteral("\n  ")).toStdString();
    }
    // Widths bound to what their neighbours leave must not feed back into themselves.
    EXPECT_FALSE(kiosk.kioskLog().contains(QStringLiteral("Binding loop")));
}

INSTANTIATE_TEST_SUITE_P(Texts, TextFitTest, testing::Values(demo::Texts::Demo, demo::Texts::Long),
                         [](const testing::TestParamInfo<demo::Texts>& info) { return info.param == demo::Texts::Long ? "Long" : "Demo"; });

// ---- Legibility over the demo pictures ----

struct Sight {
    Step step;
    // Texts read in their own colour; signs (pictures) in white.
    QStringList texts;
    QStringList signs;
};

// The screens with text over pictures, each from the master plan the kiosk starts on.
std::vector<Sight> sightsOn(const std::string& screen)
{
    std::vector<Sight> sights;
    if (screen == "Sections") {
        const QStringList appBar{QStringLiteral("appBarTitle"), QStringLiteral("appBarHint")};
        for (const char* house : {"16", "17", "146"}) {
            const QString id = QString::fromLatin1(house);
            const auto go = [id](KioskSession& k) {
                const bool onPlan = k.snapshot().stack() == QStringList{QStringLiteral("MainRoute")}
                    || (k.tap(QStringLiteral("buttonBack")) && waitForStack(k, {QStringLiteral("MainRoute")}));
                return onPlan && openSections(k, id);
            };
            sights.push_back({{QStringLiteral("sections-") + id, go, appBar}, appBar, {}});
        }
    } else if (screen == "Architecture" || screen == "Landscaping") {
        const QStringList gallery{QStringLiteral("carouselTitle"), QStringLiteral("counter")};
        const bool architecture = screen == "Architecture";
        const QString tile = architecture ? QStringLiteral("architectureTile") : QStringLiteral("landscapingTile");
        const int pages = architecture ? 13 : 12;
        for (int page = 1; page <= pages; ++page) {
            const auto go = [tile, page, pages](KioskSession& k) {
                const bool shown = page > 1 || (openFromMenu(k, QStringLiteral("appBarMenuButton"), QStringLiteral("AboutProjectRoute")) && k.tap(tile));
                return shown && openGalleryPage(k, page, pages);
            };
            sights.push_back({{QStringLiteral("%1-%2").arg(tile).arg(page), go, gallery}, gallery, {}});
        }
    } else {
        const auto go = [](KioskSession& k) {
            // Playing (no sign) until a light frame fills the centre, then paused there: the
            // play sign over a pale still frame.
            const auto lightCentre = [&k](const Snapshot& s) {
                const QRect centre = QRect{0, 0, 140, 140}.translated(s.window().center() - QPoint{70, 70});
                return !s.find(QStringLiteral("centreIcon")) && meanLuminance(k.input().grab(), centre) > 0.3;
            };
            return openFromMenu(k, QStringLiteral("appBarMenuButton"), QStringLiteral("VideoPlayerRoute")) && k.waitFor(lightCentre, 20000).isValid()
                && lightCentre(k.snapshot()) && k.tap(QStringLiteral("centreButton"));
        };
        sights.push_back({{QStringLiteral("video-paused"), go, {QStringLiteral("centreIcon"), QStringLiteral("videoTitle")}},
                          {QStringLiteral("videoTitle")},
                          {QStringLiteral("centreIcon")}});
    }
    return sights;
}

class LegibilityTest : public VisitorSightTest, public testing::WithParamInterface<const char*> {};

TEST_P(LegibilityTest, TextOverPicturesKeepsAContrastOfThreeToOne)
{
    KioskSession& kiosk = start(demo::Texts::Demo, QStringLiteral("legibility-") + QString::fromLatin1(GetParam()).toLower());
    ASSERT_FALSE(HasFailure());
    const std::vector<Sight> sights = sightsOn(GetParam());
    const QDir pictures{kiosk.screenshotDir()};
    QDir{}.mkpath(pictures.path());
    for (const Sight& sight : sights) {
        const std::string where = sight.step.name.toStdString();
        if (!run(kiosk, sight.step).isValid()) {
            FAIL() << where;
        }
        const QImage dressed = kiosk.grab();
        const Snapshot shot = kiosk.bare(sight.signs);
        ASSERT_TRUE(shot.isValid()) << where;
        // The kiosk answers once its frame without the texts is swapped, but a busy X server may
        // not have drawn it yet when the picture is taken over another connection. A text that
        // shows at all changes some pixels of its box, so the picture is taken again until every
        // box has changed; one that never changes is read as it is (and fails below).
        const auto boxChanged = [&](const QImage& bare) {
            return std::all_of(sight.texts.begin(), sight.texts.end(), [&](const QString& name) {
                const auto item = shot.find(name);
                return item && changes(dressed, bare, item->shown().translated(shot.window().topLeft()));
            });
        };
        QImage bare = kiosk.input().grab();
        (void)waitUntil([&] {
            if (boxChanged(bare)) {
                return true;
            }
            bare = kiosk.input().grab();
            return false;
        },
                        3000);
        kiosk.dressed();
        (void)dressed.save(pictures.filePath(sight.step.name + QStringLiteral(".png")));
        (void)bare.save(pictures.filePath(sight.step.name + QStringLiteral("-bare.png")));
        for (const QString& name : sight.texts + sight.signs) {
            const auto item = shot.find(name);
            ASSERT_TRUE(item.has_value()) << where << ": " << name.toStdString();
            const QColor colour = sight.signs.contains(name) ? QColor{Qt::white} : QColor::fromString(item->string("color"));
            const Legibility seen = legibility(dressed, bare, item->shown().translated(shot.window().topLeft()), colour);
            std::cout << where << " " << name.toStdString() << ": contrast " << seen.typical << " (worst " << seen.worst << ") over "
                      << seen.pixels << " pixels\n";
            EXPECT_GE(seen.typical, 3.0) << where << ": " << name.toStdString() << " \"" << item->text().toStdString() << "\" in "
                                         << colour.name(QColor::HexArgb).toStdString() << ", worst pixel " << seen.worst;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LegibilityTest, testing::Values("Sections", "Architecture", "Landscaping", "Video"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string{info.param}; });

} // namespace
} // namespace marlowen::test
