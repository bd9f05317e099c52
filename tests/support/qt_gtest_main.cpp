// gtest main for tests that need Qt's application object and event loop.

#include "core/developer_log.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing tests must work without a display.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application{argc, argv};
    // As at start-up; LogCapture installs its handler above this one.
    marlowen::installDeveloperLogHandler();
    return RUN_ALL_TESTS();
}
