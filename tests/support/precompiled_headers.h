// Headers that most test programs pull in, compiled once for all of them (every test target
// reuses the one precompiled copy). Only library headers belong here, never the kiosk's own.
// QtTest stays out: its headers read QT_TESTCASE_SOURCEDIR, which Qt defines per test folder,
// and a precompiled header only serves sources with the same definitions.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QObject>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
