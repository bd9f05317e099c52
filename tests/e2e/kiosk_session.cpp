/*
 * Brings up a whole test environment around the real kiosk program and talks to it through a local
 * socket, one text line out and one JSON line back. Starting goes folder, simulator, X server,
 * kiosk, probe connection; the first step that fails returns its error text and ends the sequence.
 * A reply becomes a Snapshot, whose queries search the reported items; tapping and pressing take a
 * position from such a snapshot, shift it by the last known window origin and send it through the
 * X display. Independently of the probe, the simulator's standard output piles up in a buffer from
 * which the decoded light commands are read. Stopping runs in a fixed order so that this buffer is
 * complete at the end.
 */
#include "e2e/kiosk_session.h"

#include "support/build_paths.h"
#include "support/log_capture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <csignal>

namespace marlowen::test {

QStringList Snapshot::stack() const
{
    QStringList names;
    for (const QJsonValue& value : json.value(QStringLiteral("stack")).toArray()) {
        names << value.toString();
    }
    return names;
}

std::optional<ProbeItem> Snapshot::find(const QString& name) const
{
    // The walk starts at end(), which is no element, so the iterator steps back before it is read.
    // With items a, b, a, a search for a returns the last one; an empty or absent array gives
    // nullopt.
    const QJsonArray items = json.value(QStringLiteral("items")).toArray();
    // Later items are drawn above earlier ones.
    for (auto it = items.end(); it != items.begin();) {
        --it;
        const QJsonObject item = it->toObject();
        if (item.value(QStringLiteral("name")).toString() == name) {
            return ProbeItem{item};
        }
    }
    return std::nullopt;
}

std::optional<ProbeItem> Snapshot::findIn(const QString& name, const QRect& area) const
{
    const QJsonArray items = json.value(QStringLiteral("items")).toArray();
    for (auto it = items.end(); it != items.begin();) {
        --it;
        const ProbeItem item{it->toObject()};
        // The test uses the centre of the full rectangle, not of the shown part, so an item that
        // is partly clipped still belongs to the card or area that holds its middle.
        if (item.name() == name && area.contains(item.rect().center())) {
            return item;
        }
    }
    return std::nullopt;
}

QList<ProbeItem> Snapshot::all(const QString& prefix) const
{
    QList<ProbeItem> found;
    for (const QJsonValue& value : json.value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = value.toObject();
        // An empty prefix matches every item, which lets callers walk the whole snapshot.
        if (item.value(QStringLiteral("name")).toString().startsWith(prefix)) {
            found << ProbeItem{item};
        }
    }
    return found;
}

QStringList Snapshot::textsIn(const QRect& area) const
{
    QStringList texts;
    for (const QJsonValue& value : json.value(QStringLiteral("items")).toArray()) {
        const ProbeItem item{value.toObject()};
        // Here the visible part decides: a text scrolled half out of the area is judged by what is
        // left of it, and one clipped away completely is skipped.
        if (!item.text().isEmpty() && area.contains(item.shown().center()) && !item.shown().isEmpty()) {
            texts << item.text();
        }
    }
    return texts;
}

bool Snapshot::hasText(const QString& text) const
{
    for (const QJsonValue& value : json.value(QStringLiteral("items")).toArray()) {
        const ProbeItem item{value.toObject()};
        // The whole text must be equal; a label that merely contains the words does not count.
        if (item.text() == text && !item.shown().isEmpty()) {
            return true;
        }
    }
    return false;
}

bool Snapshot::settled() const
{
    // A snapshot without a navigation stack counts as settled, since nothing can be in transition,
    // but an invalid one never does. That keeps polling callers waiting after a failed request.
    const std::optional<ProbeItem> stackView = find(QStringLiteral("navigationStack"));
    return isValid() && (!stackView || !stackView->json.value(QStringLiteral("busy")).toBool());
}

KioskSession::KioskSession(demo::Texts texts, QString pictures) : backend_{{}, 1, texts}, pictures_{std::move(pictures)} {}

// Calling finish() again after a test already did is harmless, as it skips processes that are not
// running. The processes stop here, before the members go; dir_ is declared first and so is
// destroyed last.
KioskSession::~KioskSession()
{
    (void)finish();
}

QString KioskSession::screenshotDir() const
{
    // A sibling of the journey's folder, which each journey empties when it starts.
    return pictures_.isEmpty() ? QStringLiteral(MARLOWEN_E2E_SCREENSHOT_DIR) : QStringLiteral(MARLOWEN_E2E_SCREENSHOT_DIR "-") + pictures_;
}

QString KioskSession::programFolder() const
{
    return installed_.isEmpty() ? dir_.filePath(QStringLiteral("program")) : installed_;
}

QString KioskSession::writeSettings() const
{
    // The session's own office folder (empty): the machine's /etc/marlowen/assets, if it has
    // one, never shows in a test.
    if (!QDir{}.mkpath(officeAssetFolder())) {
        return QStringLiteral("cannot create %1").arg(officeAssetFolder());
    }
    // An installed folder's settings may be a link (to /etc/marlowen/marlowen.env in the
    // package): it goes, so that writing never follows it.
    const QString path = QDir{programFolder()}.filePath(QStringLiteral("data/ui_assets/.env"));
    QFile::remove(path);
    QFile env{path};
    if (!env.open(QIODevice::WriteOnly)) {
        return QStringLiteral("cannot write %1").arg(env.fileName());
    }
    // The serial path must be the same one that start() passes to the simulator as --link, or the
    // kiosk's commands would never reach it. The three-argument arg() fills all places in one
    // pass, so a percent sign in a path is not taken for a placeholder.
    env.write(QStringLiteral("BASE_URL=%1\nSERIAL_PORT=%2\nOFFICE_ASSETS=%3\n")
                  .arg(backend_.origin(), dir_.filePath(QStringLiteral("serial-link")), officeAssetFolder())
                  .toUtf8());
    return {};
}

QString KioskSession::prepareProgramFolder()
{
    if (!installed_.isEmpty()) {
        return writeSettings();
    }
    // The program finds data/app.so and data/ui_assets/.env beside its own (resolved) file,
    // so the copy gets the program file itself and links to the rest of the build's folder.
    const QDir program{programFolder()};
    const QString build{programDir()};
    if (!QDir{}.mkpath(program.filePath(QStringLiteral("data/ui_assets")))) {
        return QStringLiteral("cannot create the program folder");
    }
    // QFile::copy refuses to overwrite, so this works once per session, in the still empty
    // temporary folder.
    if (!QFile::copy(QStringLiteral(MARLOWEN_HOST_PROGRAM), program.filePath(QStringLiteral("marlowen")))) {
        return QStringLiteral("cannot copy " MARLOWEN_HOST_PROGRAM);
    }
    // Only the assets folder below data/ui_assets is linked. data/ui_assets itself is a real
    // folder of the copy, so the .env written next lands there and not in the build's folder.
    const std::pair<QString, QString> links[]{
        {build + QStringLiteral("/lib"), program.filePath(QStringLiteral("lib"))},
        {build + QStringLiteral("/data/app.so"), program.filePath(QStringLiteral("data/app.so"))},
        {build + QStringLiteral("/data/ui_assets/assets"), program.filePath(QStringLiteral("data/ui_assets/assets"))},
    };
    for (const auto& [target, link] : links) {
        if (!QFile::link(target, link)) {
            return QStringLiteral("cannot link %1").arg(link);
        }
    }
    return writeSettings();
}

QString KioskSession::startXServer(QString* displayName)
{
    // -displayfd 1: the server picks a free display and writes its number to standard output.
    xServer_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1920x1080x24"), QStringLiteral("+extension"), QStringLiteral("GLX"), QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
    // The number may arrive in pieces, so the output is gathered until its line end: "9" followed
    // by "9\n" gives display ":99".
    QByteArray number;
    const bool ready = waitUntil([&] {
        number += xServer_.readAllStandardOutput();
        // A server that has exited ends the wait early; the second check for the line end below
        // tells that case from success.
        return number.contains('\n') || xServer_.state() == QProcess::NotRunning;
    },
                                 10000);
    if (!ready || !number.contains('\n')) {
        return QStringLiteral("Xvfb did not start: %1 %2").arg(xServer_.errorString(), QString::fromLocal8Bit(xServer_.readAllStandardError()));
    }
    *displayName = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return display_.open(*displayName) ? QString{} : display_.error();
}

QString KioskSession::start()
{
    if (!dir_.isValid()) {
        return QStringLiteral("no temporary folder");
    }
    // Pictures of an earlier run would mix with this one's.
    QDir{screenshotDir()}.removeRecursively();
    if (QString problem = prepareProgramFolder(); !problem.isEmpty()) {
        return problem;
    }

    // Connected before the process starts, so that the "ready: " line awaited below is collected
    // in simOutput_.
    QObject::connect(&simulator_, &QProcess::readyReadStandardOutput, [this] { simOutput_ += simulator_.readAllStandardOutput(); });
    // Error output stays out of simOutput_, because commands() parses that buffer line by line.
    simulator_.setProcessChannelMode(QProcess::SeparateChannels);
    simulator_.start(QStringLiteral(MARLOWEN_LIGHT_SIM),
                     {QStringLiteral("--link"), dir_.filePath(QStringLiteral("serial-link")), QStringLiteral("--state"), dir_.filePath(QStringLiteral("lights.json"))});
    if (!waitUntil([&] { return simOutput_.contains("ready: "); }, 5000)) {
        return QStringLiteral("the simulator did not get ready: %1 %2").arg(simulatorLog(), QString::fromUtf8(simulator_.readAllStandardError()));
    }

    QString displayName;
    if (QString problem = startXServer(&displayName); !problem.isEmpty()) {
        return problem;
    }

    const QString probeName = dir_.filePath(QStringLiteral("probe"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A platform or X authority inherited from the test runner could keep the kiosk off the
    // private display.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("XAUTHORITY"));
    environment.insert(QStringLiteral("DISPLAY"), displayName);
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(MARLOWEN_KIOSK_PRELOAD));
    environment.insert(QStringLiteral("MARLOWEN_PROBE"), probeName);
    environment.insert(QStringLiteral("MARLOWEN_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    // Inserted last, so a variable set by the test replaces one of the same name from above.
    environment.insert(extraVariables_);
    kiosk_.setProcessEnvironment(environment);
    kiosk_.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&kiosk_, &QProcess::readyReadStandardOutput, [this] { kioskOutput_ += kiosk_.readAllStandardOutput(); });
    kiosk_.start(QDir{programFolder()}.filePath(QStringLiteral("marlowen")), {});
    if (!kiosk_.waitForStarted(5000)) {
        return QStringLiteral("the kiosk did not start: %1").arg(kiosk_.errorString());
    }
    // The probe's socket may not exist yet, so connecting is retried. A kiosk that has exited
    // returns true merely to stop waiting, which is why the socket's state is checked afterwards
    // as well.
    const bool connected = waitUntil([&] {
        if (kiosk_.state() != QProcess::Running) {
            return true;
        }
        probe_.connectToServer(probeName);
        return probe_.waitForConnected(100);
    },
                                     15000);
    if (!connected || probe_.state() != QLocalSocket::ConnectedState) {
        return QStringLiteral("no answer from the kiosk's probe; its output:\n%1").arg(kioskLog());
    }
    const Snapshot first = waitFor([](const Snapshot& shot) { return shot.isValid() && shot.json.value(QStringLiteral("active")).toBool(); });
    origin_ = first.window().topLeft();
    return first.isValid() ? QString{} : QStringLiteral("the kiosk's probe gave no snapshot");
}

Snapshot KioskSession::request(const QByteArray& line)
{
    if (probe_.state() != QLocalSocket::ConnectedState) {
        return {};
    }
    probe_.write(line + '\n');
    probe_.flush();
    // A long reply comes in several chunks. The 5000 ms limit applies to each wait for more data,
    // not to the whole reply; running out gives an empty, invalid snapshot.
    while (!probe_.canReadLine()) {
        if (!probe_.waitForReadyRead(5000)) {
            return {};
        }
    }
    const QJsonDocument document = QJsonDocument::fromJson(probe_.readLine());
    Snapshot shot{document.object()};
    // Each valid reply refreshes the origin, so toScreen() uses the window position of the latest
    // snapshot. An invalid reply leaves the old origin in place.
    if (shot.isValid()) {
        origin_ = shot.window().topLeft();
    }
    return shot;
}

Snapshot KioskSession::snapshot()
{
    return request("snapshot");
}

Snapshot KioskSession::drawn()
{
    return request("frame");
}

Snapshot KioskSession::waitFor(const std::function<bool(const Snapshot&)>& condition, int timeoutMs)
{
    Snapshot shot;
    (void)waitUntil([&] {
        shot = snapshot();
        // The condition is only called with a valid snapshot, so it need not check that itself.
        return shot.isValid() && condition(shot);
    },
                    timeoutMs);
    return shot;
}

Snapshot KioskSession::waitForItem(const QString& name, int timeoutMs)
{
    return waitFor([&](const Snapshot& shot) {
        const std::optional<ProbeItem> item = shot.find(name);
        return shot.settled() && item && !item->shown().isEmpty();
    },
                   timeoutMs);
}

QPoint KioskSession::centre(const ProbeItem& item) const
{
    // The shown part matters for clipped items. A rectangle at y 900 with height 400, cut to 180
    // rows, has its visible centre at y 989, while the full centre, y 1099, would miss a screen
    // 1080 rows high.
    return toScreen(item.shown().center());
}

bool KioskSession::tap(const QString& name)
{
    const Snapshot shot = waitForItem(name);
    const std::optional<ProbeItem> item = shot.find(name);
    // The wait may have ended by timeout, so the item is checked again, in the same snapshot that
    // supplies the position.
    if (!item || item->shown().isEmpty()) {
        return false;
    }
    display_.tap(centre(*item));
    return true;
}

bool KioskSession::longPress(const QString& name)
{
    const Snapshot shot = waitForItem(name);
    const std::optional<ProbeItem> item = shot.find(name);
    if (!item || item->shown().isEmpty()) {
        return false;
    }
    // Well past the 500 ms hold: the kiosk may take the press late on a busy machine, and a
    // release that arrives before its hold timer fires counts as a tap.
    display_.longPress(centre(*item), 1200);
    return true;
}

QStringList KioskSession::commands()
{
    // Lets the output handler run, so that simOutput_ holds what has arrived by now.
    QCoreApplication::processEvents();
    QStringList found;
    // One line per decoded command: "F2C1; channel 2 up on".
    for (const QByteArray& line : simOutput_.split('\n')) {
        // Other lines, such as "ready: ", are skipped. The text before the first space is kept:
        // "F2C1; channel 2 up on" gives "F2C1;". A rejected command stays in the list as a word
        // starting with "invalid", so comparisons with the expected commands notice it.
        if (line.startsWith('F') || line.startsWith("invalid")) {
            found << QString::fromUtf8(line.split(' ').value(0));
        }
    }
    return found;
}

QStringList KioskSession::waitForCommands(qsizetype count, int timeoutMs)
{
    QStringList found;
    (void)waitUntil([&] { return (found = commands()).size() >= count; }, timeoutMs);
    return found;
}

QImage KioskSession::grab()
{
    (void)drawn();
    return display_.grab();
}

Snapshot KioskSession::bare(const QStringList& alsoHidden)
{
    // The names follow on the same line, separated by spaces: clock and logo give "bare clock
    // logo", and an empty list gives "bare" alone.
    return request((QStringList{QStringLiteral("bare")} + alsoHidden).join(QLatin1Char(' ')).toUtf8());
}

Snapshot KioskSession::dressed()
{
    return request("dressed");
}

void KioskSession::screenshot(const QString& name)
{
    const QDir dir{screenshotDir()};
    QDir{}.mkpath(dir.path());
    // Animations of a screen's own (a panel sliding in, a fade) may still run after the route
    // settled: the picture is taken once two frames in a row look the same, or after a bounded
    // number of frames for a screen that never stops moving (the video).
    Snapshot shot = drawn();
    QImage picture = display_.grab();
    for (int frame = 0; frame < 60; ++frame) {
        // Asked anew before each grab, so the saved JSON belongs to the last frame compared.
        shot = drawn();
        QImage next = display_.grab();
        if (next == picture) {
            break;
        }
        picture = std::move(next);
    }
    (void)picture.save(dir.filePath(name + QStringLiteral(".png")));
    QFile json{dir.filePath(name + QStringLiteral(".json"))};
    if (json.open(QIODevice::WriteOnly)) {
        json.write(QJsonDocument{shot.json}.toJson());
    }
}

QStringList KioskSession::finish()
{
    probe_.abort();
    // The kiosk stops first, while the simulator still listens, so commands sent during its exit
    // are decoded too. Each process gets 5 seconds to end by itself before it is killed.
    if (kiosk_.state() != QProcess::NotRunning) {
        kiosk_.terminate();
        if (!kiosk_.waitForFinished(5000)) {
            kiosk_.kill();
            kiosk_.waitForFinished(2000);
        }
    }
    if (simulator_.state() != QProcess::NotRunning) {
        // The simulator reads what is left on the line, then says "stopped".
        simulator_.terminate();
        if (!simulator_.waitForFinished(5000)) {
            simulator_.kill();
            simulator_.waitForFinished(2000);
        }
        // Adds only what the output handler has not already taken, so no command is counted twice.
        simOutput_ += simulator_.readAllStandardOutput();
    }
    // The X server goes last, because the kiosk draws on it until it exits.
    if (xServer_.state() != QProcess::NotRunning) {
        xServer_.terminate();
        if (!xServer_.waitForFinished(5000)) {
            xServer_.kill();
            xServer_.waitForFinished(2000);
        }
    }
    return commands();
}

} // namespace marlowen::test
