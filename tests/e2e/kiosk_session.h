#pragma once

#include "e2e/x_display.h"
#include "support/demo_backend_server.h"

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace marlowen::test {

// One item as the kiosk's automation probe reports it.
struct ProbeItem {
    QJsonObject json;

    [[nodiscard]] QString name() const { return json.value(QStringLiteral("name")).toString(); }
    [[nodiscard]] QString text() const { return json.value(QStringLiteral("text")).toString(); }
    [[nodiscard]] QString string(const char* property) const { return json.value(QLatin1String(property)).toString(); }
    [[nodiscard]] double number(const char* property) const { return json.value(QLatin1String(property)).toDouble(); }
    // In window coordinates; `shown` is the part left by clipping ancestors.
    [[nodiscard]] QRect rect() const { return toRect(json.value(QStringLiteral("rect")).toArray()); }
    [[nodiscard]] QRect shown() const { return toRect(json.value(QStringLiteral("shown")).toArray()); }

    [[nodiscard]] static QRect toRect(const QJsonArray& array) { return {array.at(0).toInt(), array.at(1).toInt(), array.at(2).toInt(), array.at(3).toInt()}; }
};

// What the kiosk showed at one moment.
struct Snapshot {
    QJsonObject json;

    [[nodiscard]] bool isValid() const { return json.contains(QStringLiteral("items")); }
    [[nodiscard]] QRect window() const { return ProbeItem::toRect(json.value(QStringLiteral("window")).toArray()); }
    [[nodiscard]] QStringList stack() const;
    // The topmost visible item with this name.
    [[nodiscard]] std::optional<ProbeItem> find(const QString& name) const;
    // The topmost visible item with this name whose centre lies inside `area`.
    [[nodiscard]] std::optional<ProbeItem> findIn(const QString& name, const QRect& area) const;
    // Every visible item whose name starts with `prefix`, in drawing order.
    [[nodiscard]] QList<ProbeItem> all(const QString& prefix) const;
    // The texts of the visible items inside `area` (window coordinates), in drawing order.
    [[nodiscard]] QStringList textsIn(const QRect& area) const;
    [[nodiscard]] bool hasText(const QString& text) const;
    // No page transition is running.
    [[nodiscard]] bool settled() const;
};

// The real kiosk program, started from a private copy of its program folder on a private X
// server (so that no other window shares its screen, its pointer or its pictures) against the
// demo back-end (served by the test) and the light-controller simulator (its own process), and
// watched through its automation probe.
class KioskSession {
public:
    // `texts`: the demo back-end's texts (its long ones for layout checks). `pictures` names
    // the folder of this session's screenshots ("e2e" unless given), so that sessions running
    // side by side keep their own.
    explicit KioskSession(demo::Texts texts = demo::Texts::Demo, QString pictures = {});
    ~KioskSession();

    // Runs the kiosk of an installed program folder (a `cmake --install` prefix, an unpacked
    // package's /usr/lib/marlowen) instead of a copy of the build's; its settings file is
    // replaced with this session's. Call before start().
    void useInstalledProgram(const QString& folder) { installed_ = folder; }
    // One more variable in the kiosk's environment. Call before start().
    void setKioskVariable(const QString& name, const QString& value) { extraVariables_.insert(name, value); }

    // Empty when everything is running, otherwise what went wrong.
    [[nodiscard]] QString start();
    [[nodiscard]] qint64 kioskProcessId() const { return kiosk_.processId(); }
    // The office asset folder the session's settings name: inside the session's own folder.
    [[nodiscard]] QString officeAssetFolder() const { return dir_.filePath(QStringLiteral("office-assets")); }

    [[nodiscard]] Snapshot snapshot();
    // The state once the next frame is on the screen: what a picture taken now shows.
    Snapshot drawn();
    // Polls the probe until `condition` holds; returns the last snapshot (check it again).
    Snapshot waitFor(const std::function<bool(const Snapshot&)>& condition, int timeoutMs = 8000);
    Snapshot waitForItem(const QString& name, int timeoutMs = 8000);

    // Screen coordinates of the centre of an item's shown part.
    [[nodiscard]] QPoint centre(const ProbeItem& item) const;
    [[nodiscard]] QPoint toScreen(QPoint windowPoint) const { return windowPoint + origin_; }

    [[nodiscard]] XDisplay& input() { return display_; }
    // Taps the named item once no page transition runs; false when there is no such item.
    bool tap(const QString& name);
    bool longPress(const QString& name);

    // Commands the simulator decoded so far ("F2C1;"), in order.
    [[nodiscard]] QStringList commands();
    // Waits until at least `count` commands have arrived and returns all of them.
    QStringList waitForCommands(qsizetype count, int timeoutMs = 5000);

    // The screen, once a frame drawn from the current state is on it.
    [[nodiscard]] QImage grab();
    // Hides every text, and the items named, until dressed(); returns what the probe saw with
    // them, once a frame without them is on the screen.
    Snapshot bare(const QStringList& alsoHidden = {});
    Snapshot dressed();
    // Saves the screen as <dir>/<name>.png and what the probe saw as <name>.json.
    void screenshot(const QString& name);

    [[nodiscard]] DemoBackendServer& backend() { return backend_; }
    [[nodiscard]] QString kioskLog() const { return QString::fromUtf8(kioskOutput_); }
    [[nodiscard]] QString simulatorLog() const { return QString::fromUtf8(simOutput_); }
    [[nodiscard]] QString screenshotDir() const;

    // Stops the kiosk and then the simulator; returns every command the simulator decoded.
    QStringList finish();

private:
    [[nodiscard]] QString programFolder() const;
    QString prepareProgramFolder();
    [[nodiscard]] QString writeSettings() const;
    QString startXServer(QString* displayName);
    Snapshot request(const QByteArray& line);

    QTemporaryDir dir_;
    DemoBackendServer backend_;
    XDisplay display_;
    QProcess xServer_;
    QProcess simulator_;
    QProcess kiosk_;
    QLocalSocket probe_;
    QByteArray simOutput_;
    QByteArray kioskOutput_;
    QPoint origin_;
    QString pictures_;
    QString installed_;
    QProcessEnvironment extraVariables_;
};

} // namespace marlowen::test
