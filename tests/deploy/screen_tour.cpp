// Walks an installed kiosk through every screen and writes down every file the kiosk process
// had loaded on the way: what its memory maps held after each screen (libraries, plug-ins,
// QML modules' plug-ins, fonts) and the files of Qt's QML import trace (qmldir files and the
// QML the modules read from disk). check_package.sh maps each file to its Debian package.
//
//   marlowen-screen-tour <installed program folder> <output file>
//
// Exits 1 with the reason when a screen does not come up, so a tour that missed screens never
// passes for a complete one.

#include "e2e/kiosk_session.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>
#include <iostream>
#include <optional>
#include <set>

namespace {

using marlowen::test::KioskSession;
using marlowen::test::ProbeItem;
using marlowen::test::Snapshot;

// The files a process has mapped, from /proc/<pid>/maps (the path is the sixth field).
void addMappedFiles(qint64 pid, std::set<QString>& files)
{
    QFile maps{QStringLiteral("/proc/%1/maps").arg(pid)};
    if (!maps.open(QIODevice::ReadOnly)) {
        return;
    }
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf(" /");
        if (slash < 0) {
            continue;
        }
        QString path = QString::fromUtf8(line.mid(slash + 1).trimmed());
        path.remove(QStringLiteral(" (deleted)"));
        files.insert(path);
    }
}

// Absolute paths of existing files quoted in Qt's QML import trace.
void addTracedFiles(const QString& log, std::set<QString>& files)
{
    static const QRegularExpression quoted{QStringLiteral("\"(/[^\"]+)\"")};
    for (auto it = quoted.globalMatch(log); it.hasNext();) {
        const QString path = it.next().captured(1);
        if (QFileInfo{path}.isFile()) {
            files.insert(path);
        }
    }
}

class Tour {
public:
    explicit Tour(KioskSession& kiosk) : kiosk_{kiosk} {}

    // Waits for the route stack and records what is loaded; false (with the reason) when the
    // screen never came.
    bool reach(const QStringList& stack, const char* what)
    {
        const Snapshot shot = kiosk_.waitFor([&](const Snapshot& s) { return s.settled() && s.stack() == stack; }, 20000);
        if (shot.stack() != stack) {
            return fail(what, QStringLiteral("the screens are %1").arg(shot.stack().join(QLatin1Char(' '))));
        }
        record();
        return true;
    }

    bool item(const QString& name, const char* what)
    {
        const Snapshot shot = kiosk_.waitForItem(name, 20000);
        if (!shot.find(name)) {
            return fail(what, name + QStringLiteral(" never showed"));
        }
        record();
        return true;
    }

    bool tap(const QString& name, const char* what)
    {
        return kiosk_.tap(name) || fail(what, QStringLiteral("no %1 to tap").arg(name));
    }

    bool fail(const char* what, const QString& why)
    {
        std::cerr << "screen tour: " << what << ": " << why.toStdString() << "\n--- kiosk output ---\n"
                  << kiosk_.kioskLog().toStdString() << std::endl;
        return false;
    }

    void record() { addMappedFiles(kiosk_.kioskProcessId(), files_); }

    [[nodiscard]] const std::set<QString>& files() const { return files_; }
    std::set<QString>& files() { return files_; }

private:
    KioskSession& kiosk_;
    std::set<QString> files_;
};

bool walk(KioskSession& kiosk, Tour& tour)
{
    const QString main = QStringLiteral("MainRoute");
    // The master plan with its overlays, a house's card, its sections.
    if (!tour.item(QStringLiteral("overlay_146"), "master plan") || !tour.tap(QStringLiteral("overlay_17"), "master plan")
        || !tour.tap(QStringLiteral("infoButton_17"), "master plan") || !tour.item(QStringLiteral("houseCard_17"), "house card")
        || !tour.tap(QStringLiteral("chooseSection_17"), "house card") || !tour.reach({main, QStringLiteral("SectionRoute")}, "sections")
        || !tour.item(QStringLiteral("overlay_548"), "sections") || !tour.tap(QStringLiteral("buttonBack"), "sections")
        || !tour.reach({main}, "back to the master plan")) {
        return false;
    }
    // The lighting menu, then the main menu and apartment selection with its filter panel.
    if (!tour.tap(QStringLiteral("arrowButton"), "lighting menu") || !tour.item(QStringLiteral("commercialItem"), "lighting menu")
        || !tour.tap(QStringLiteral("appBarMenuButton"), "main menu") || !tour.reach({main, QStringLiteral("MenuRoute")}, "main menu")
        || !tour.tap(QStringLiteral("menuItem_ApartmentSelectionRoute"), "main menu")
        || !tour.reach({QStringLiteral("ApartmentSelectionRoute")}, "apartment selection")
        || !tour.item(QStringLiteral("apartmentList"), "apartment selection") || !tour.tap(QStringLiteral("openFilterButton"), "filters")
        || !tour.item(QStringLiteral("filterControls"), "filters") || !tour.tap(QStringLiteral("sortComboBox"), "sort order")) {
        return false;
    }
    // The drop-down's first entry closes it; the filter panel's apply closes the panel.
    const Snapshot dropDown = kiosk.waitFor([](const Snapshot& s) {
        const QList<ProbeItem> entries = s.all(QString{});
        return std::any_of(entries.begin(), entries.end(), [](const ProbeItem& item) {
            const QString type = item.string("type");
            return (type.contains(QStringLiteral("MenuItem")) || type.contains(QStringLiteral("ItemDelegate"))) && !item.shown().isEmpty();
        });
    });
    tour.record();
    for (const ProbeItem& entry : dropDown.all(QString{})) {
        const QString type = entry.string("type");
        if ((type.contains(QStringLiteral("MenuItem")) || type.contains(QStringLiteral("ItemDelegate"))) && !entry.shown().isEmpty()) {
            kiosk.input().tap(kiosk.centre(entry));
            break;
        }
    }
    if (!tour.tap(QStringLiteral("filterApplyButton"), "filters")) {
        return false;
    }
    (void)kiosk.waitFor([](const Snapshot& s) { return !s.find(QStringLiteral("filterControls")) && s.find(QStringLiteral("apartmentList")); }, 30000);

    // An apartment's details: its card opened, dragged up until its details button shows.
    Snapshot shot = kiosk.waitForItem(QStringLiteral("cardToggle"), 20000);
    const auto card = shot.all(QStringLiteral("apartmentCard_")).value(0);
    const auto toggle = card.name().isEmpty() ? std::nullopt : shot.findIn(QStringLiteral("cardToggle"), card.rect());
    if (!toggle) {
        return tour.fail("apartment card", QStringLiteral("no card to open"));
    }
    kiosk.input().tap(kiosk.centre(*toggle));
    const QRect list = shot.find(QStringLiteral("apartmentList"))->rect();
    QRect detailsRect;
    std::optional<ProbeItem> details;
    for (int drag = 0; drag < 4 && !details; ++drag) {
        const QPoint grip = kiosk.toScreen(QPoint{list.center().x(), list.bottom() - 50});
        kiosk.input().drag(grip, grip - QPoint{0, 400}, 20, 16, 300);
        shot = kiosk.waitFor([&](const Snapshot& s) {
            const auto opened = s.find(card.name());
            const auto button = opened ? s.findIn(QStringLiteral("cardDetailsButton"), opened->rect()) : std::nullopt;
            const bool still = button && button->rect() == detailsRect;
            detailsRect = button ? button->rect() : QRect{};
            return still && button->shown() == button->rect();
        },
                             4000);
        const auto opened = shot.find(card.name());
        details = opened ? shot.findIn(QStringLiteral("cardDetailsButton"), opened->rect()) : std::nullopt;
        if (details && details->shown() != details->rect()) {
            details.reset();
        }
    }
    if (!details) {
        return tour.fail("apartment card", QStringLiteral("its details button never came into view"));
    }
    tour.record();
    kiosk.input().tap(kiosk.centre(*details));
    if (!tour.reach({QStringLiteral("ApartmentSelectionRoute"), QStringLiteral("ApartmentInfoRoute")}, "apartment details")
        || !tour.item(QStringLiteral("infoPrice"), "apartment details") || !tour.tap(QStringLiteral("infoBack"), "apartment details")
        || !tour.reach({QStringLiteral("ApartmentSelectionRoute")}, "back to the list")) {
        return false;
    }
    // About the project and its gallery, then the video, playing and paused.
    return tour.tap(QStringLiteral("selectionLogo"), "main menu")
        && tour.reach({QStringLiteral("ApartmentSelectionRoute"), QStringLiteral("MenuRoute")}, "main menu")
        && tour.tap(QStringLiteral("menuItem_AboutProjectRoute"), "main menu")
        && tour.reach({QStringLiteral("AboutProjectRoute")}, "about the project") && tour.item(QStringLiteral("architectureTile"), "about")
        && tour.tap(QStringLiteral("architectureTile"), "about")
        && tour.reach({QStringLiteral("AboutProjectRoute"), QStringLiteral("CarouselRoute")}, "gallery")
        && tour.tap(QStringLiteral("closeCircle"), "gallery") && tour.reach({QStringLiteral("AboutProjectRoute")}, "about the project")
        && tour.tap(QStringLiteral("closeIcon"), "about") && tour.reach({QStringLiteral("AboutProjectRoute"), QStringLiteral("MenuRoute")}, "main menu")
        && tour.tap(QStringLiteral("menuItem_VideoPlayerRoute"), "main menu") && tour.reach({QStringLiteral("VideoPlayerRoute")}, "video")
        && tour.item(QStringLiteral("centreButton"), "video") && tour.tap(QStringLiteral("centreButton"), "video")
        && tour.item(QStringLiteral("centreButton"), "video paused") && tour.tap(QStringLiteral("closeCircle"), "video")
        && tour.reach({QStringLiteral("MenuRoute")}, "main menu after the video");
}

} // namespace

int main(int argc, char** argv)
{
    // This process draws nothing; the kiosk draws on the session's own X server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application{argc, argv};
    if (argc != 3) {
        std::cerr << "usage: marlowen-screen-tour <installed program folder> <output file>\n";
        return 2;
    }
    KioskSession kiosk{marlowen::demo::Texts::Demo, QStringLiteral("screen-tour")};
    kiosk.useInstalledProgram(QString::fromLocal8Bit(argv[1]));
    kiosk.setKioskVariable(QStringLiteral("QML_IMPORT_TRACE"), QStringLiteral("1"));
    if (const QString problem = kiosk.start(); !problem.isEmpty()) {
        std::cerr << "screen tour: " << problem.toStdString() << std::endl;
        return 1;
    }
    Tour tour{kiosk};
    tour.record();
    const bool complete = walk(kiosk, tour);
    tour.record();
    addTracedFiles(kiosk.kioskLog(), tour.files());
    (void)kiosk.finish();
    if (!complete) {
        return 1;
    }
    QFile out{QString::fromLocal8Bit(argv[2])};
    if (!out.open(QIODevice::WriteOnly)) {
        std::cerr << "screen tour: cannot write " << argv[2] << std::endl;
        return 1;
    }
    for (const QString& file : tour.files()) {
        out.write(file.toUtf8() + '\n');
    }
    return 0;
}
