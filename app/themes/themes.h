/*
 * Exposes text roles and scheme colours to QML as constant, read-only properties of two
 * singletons. A text role reaches QML as a TextStyle value built by a static getter, and a colour
 * is read out of the one ColorScheme that LightTheme::colorScheme() returns. Neither singleton
 * adds data of its own, and the properties have no change signal, so their values must stay the
 * same for the whole run.
 */
#pragma once

#include "themes/material_color.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace marlowen {

// One role of the text theme. No font family: the platform's default font is used.
struct TextStyle {
    // Q_GADGET ends in a private section, so the public: below is required: with private fields
    // TextStyle would stop being an aggregate and style() could not brace-initialise it.
    Q_GADGET
    QML_VALUE_TYPE(textStyle)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(int size MEMBER size CONSTANT)
    Q_PROPERTY(int weight MEMBER weight CONSTANT)
public:
    // Declaration order matters: style() fills the fields by position, and swapping the two ints
    // would still compile.
    QColor color;
    int size{14};
    // On Qt 6's font weight scale, where 400 is normal and 700 bold.
    int weight{400};

    bool operator==(const TextStyle&) const = default;
};

// The eight text roles of the application's theme.
class TextTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(marlowen::TextStyle displayLarge READ displayLarge CONSTANT)
    Q_PROPERTY(marlowen::TextStyle displayMedium READ displayMedium CONSTANT)
    Q_PROPERTY(marlowen::TextStyle titleLarge READ titleLarge CONSTANT)
    Q_PROPERTY(marlowen::TextStyle titleMedium READ titleMedium CONSTANT)
    Q_PROPERTY(marlowen::TextStyle titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(marlowen::TextStyle labelLarge READ labelLarge CONSTANT)
    Q_PROPERTY(marlowen::TextStyle labelMedium READ labelMedium CONSTANT)
    Q_PROPERTY(marlowen::TextStyle labelSmall READ labelSmall CONSTANT)
public:
    // Callable without arguments, as the QML engine needs to create a singleton that has no static
    // create().
    explicit TextTheme(QObject* parent = nullptr) : QObject{parent} {}

    [[nodiscard]] static TextStyle displayLarge();
    [[nodiscard]] static TextStyle displayMedium();
    [[nodiscard]] static TextStyle titleLarge();
    [[nodiscard]] static TextStyle titleMedium();
    [[nodiscard]] static TextStyle titleSmall();
    [[nodiscard]] static TextStyle labelLarge();
    [[nodiscard]] static TextStyle labelMedium();
    [[nodiscard]] static TextStyle labelSmall();
};

// The application's only theme: light Material 3, colour scheme from the seed
// scaffoldBackground by the tonal-spot rule, for controls that set no colour of their own.
class LightTheme : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LightTheme)
    QML_SINGLETON
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor onPrimary READ onPrimary CONSTANT)
    Q_PROPERTY(QColor primaryContainer READ primaryContainer CONSTANT)
    Q_PROPERTY(QColor secondary READ secondary CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor onSurface READ onSurface CONSTANT)
    Q_PROPERTY(QColor surfaceVariant READ surfaceVariant CONSTANT)
    Q_PROPERTY(QColor onSurfaceVariant READ onSurfaceVariant CONSTANT)
    Q_PROPERTY(QColor outline READ outline CONSTANT)
    Q_PROPERTY(QColor background READ background CONSTANT)
public:
    explicit LightTheme(QObject* parent = nullptr) : QObject{parent} {}

    // The reference stays valid until static objects are destroyed at exit; each getter below
    // reads through it.
    [[nodiscard]] static const ColorScheme& colorScheme();

    // A role of the scheme becomes a property only with both a getter here and a Q_PROPERTY above;
    // error, for one, has neither.
    [[nodiscard]] QColor primary() const { return colorScheme().primary; }
    [[nodiscard]] QColor onPrimary() const { return colorScheme().onPrimary; }
    [[nodiscard]] QColor primaryContainer() const { return colorScheme().primaryContainer; }
    [[nodiscard]] QColor secondary() const { return colorScheme().secondary; }
    [[nodiscard]] QColor surface() const { return colorScheme().surface; }
    [[nodiscard]] QColor onSurface() const { return colorScheme().onSurface; }
    [[nodiscard]] QColor surfaceVariant() const { return colorScheme().surfaceVariant; }
    [[nodiscard]] QColor onSurfaceVariant() const { return colorScheme().onSurfaceVariant; }
    [[nodiscard]] QColor outline() const { return colorScheme().outline; }
    [[nodiscard]] QColor background() const { return colorScheme().background; }
};

} // namespace marlowen
