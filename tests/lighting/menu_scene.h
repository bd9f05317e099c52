#pragma once

#include "core/bloc_scope.h"
#include "services/com_port_commands.h"

#include <QPointF>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace marlowen::test {

// The lighting menu as the master plan shows it: a 1920x1080 window with a site-plan picture
// and the menu 305 below the top and 30 from the right, the application-wide holders behind
// it and the serial link on the given port. Pictures are drawn into a private asset folder.
class MenuScene {
public:
    explicit MenuScene(const QString& portName);
    ~MenuScene();
    MenuScene(const MenuScene&) = delete;
    MenuScene& operator=(const MenuScene&) = delete;

    // Builds the scene (again: a new menu, as when the master plan is opened anew) and waits
    // until it is on screen. False with the reason in errorString() when it cannot be built.
    bool show();

    [[nodiscard]] QQuickWindow& window() { return window_; }
    [[nodiscard]] BlocScope& holderScope() { return holderScope_; }
    [[nodiscard]] ComPortCommands& link() { return link_; }
    [[nodiscard]] QQuickItem* menu() const;
    [[nodiscard]] QObject* menuState() const;
    [[nodiscard]] QQuickItem* item(const char* objectName) const;
    [[nodiscard]] const QString& errorString() const { return error_; }

    // A tap (press and release) at the centre of the named item, through the window.
    void tap(const char* objectName);
    [[nodiscard]] QPointF centreOf(const char* objectName) const;

    // Runs the event loop until the condition holds or the time is up.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

private:
    QTemporaryDir assets_;
    ComPortCommands link_;
    BlocScope holderScope_;
    QQmlEngine engine_;
    QQuickWindow window_;
    std::unique_ptr<QQuickItem> root_;
    QString error_;
};

} // namespace marlowen::test
