#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace marlowen {

// Where the on-screen keyboard is, for what must stay clear of it, and the rule that a tap
// anywhere but on the focused text field or on the keyboard ends the typing: once the tap has
// been handled, the field loses the focus (it then stores what was typed) and the keyboard
// closes.
class KeyboardArea : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    // The keyboard's top edge in window coordinates while it is shown.
    Q_PROPERTY(qreal top READ top NOTIFY changed)
public:
    // Room left between a panel kept clear and the keyboard's top edge.
    static constexpr qreal kGap{10};

    explicit KeyboardArea(QObject* parent = nullptr);

    [[nodiscard]] bool shown() const noexcept { return shown_; }
    [[nodiscard]] qreal top() const noexcept { return top_; }

    // The top edge for a box of `height` that sits at `restingTop` while no keyboard is shown:
    // moved up just enough to end `gap` above `keyboardTop`, never above the window's top.
    [[nodiscard]] static qreal clearTop(qreal restingTop, qreal height, qreal keyboardTop, qreal gap);
    // The same with the usual gap, for QML (which binds to `shown` and `top`).
    Q_INVOKABLE [[nodiscard]] qreal topAbove(qreal keyboardTop, qreal restingTop, qreal height) const;

    // Follows this keyboard (an InputPanel: its `active` flag and its place) and watches the
    // presses in its window.
    Q_INVOKABLE void watch(QQuickItem* keyboard);

    // Whether a tap at `scenePoint` ends the typing: it lands neither on the focused text
    // field nor on the keyboard.
    [[nodiscard]] bool endsTyping(QQuickWindow& window, QPointF scenePoint) const;
    // The field, if it still has the focus, lets go of it (and stores its text); the
    // keyboard closes.
    static void endTyping(QQuickWindow& window, QQuickItem* field);

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void refresh();

private:
    QPointer<QQuickItem> keyboard_;
    QPointer<QQuickWindow> window_;
    bool shown_{false};
    qreal top_{0};
    // The field being typed in when the press under way landed off it and the keyboard: the
    // press's release ends the typing there.
    QPointer<QQuickItem> typingField_;
};

} // namespace marlowen
