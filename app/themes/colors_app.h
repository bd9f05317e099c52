/*
 * Offers a fixed set of colours twice: to C++ as compile-time QRgb constants and to QML as the
 * QColor properties of a singleton. Each property field is built from its constant, so changing
 * the constant changes both.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace marlowen {

// The six named colours every screen refers to.
class ColorsApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor accentColor MEMBER accentColorValue CONSTANT)
    Q_PROPERTY(QColor accentButtonColor MEMBER accentButtonColorValue CONSTANT)
    Q_PROPERTY(QColor scaffoldBackground MEMBER scaffoldBackgroundValue CONSTANT)
    Q_PROPERTY(QColor colorIconMenuButton MEMBER colorIconMenuButtonValue CONSTANT)
    Q_PROPERTY(QColor itemLabelColor MEMBER itemLabelColorValue CONSTANT)
    Q_PROPERTY(QColor colorTitle MEMBER colorTitleValue CONSTANT)
public:
    // Written as 0xAARRGGBB; the leading FF makes the colour opaque.
    static constexpr QRgb accentColor = 0xFF00B351;
    static constexpr QRgb accentButtonColor = 0xFFFE4815;
    static constexpr QRgb scaffoldBackground = 0xFFF6F8FC;
    static constexpr QRgb colorIconMenuButton = 0xFF1D7029;
    static constexpr QRgb itemLabelColor = 0xFFF5F5F5;
    static constexpr QRgb colorTitle = 0xFF21242D;

    explicit ColorsApp(QObject* parent = nullptr) : QObject{parent} {}

private:
    // The Value suffix is needed because the constant already has the property's name. fromRgba
    // keeps the alpha byte, which fromRgb would ignore.
    QColor accentColorValue{QColor::fromRgba(accentColor)};
    QColor accentButtonColorValue{QColor::fromRgba(accentButtonColor)};
    QColor scaffoldBackgroundValue{QColor::fromRgba(scaffoldBackground)};
    QColor colorIconMenuButtonValue{QColor::fromRgba(colorIconMenuButton)};
    QColor itemLabelColorValue{QColor::fromRgba(itemLabelColor)};
    QColor colorTitleValue{QColor::fromRgba(colorTitle)};
};

} // namespace marlowen
