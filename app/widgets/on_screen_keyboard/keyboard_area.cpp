#include "widgets/on_screen_keyboard/keyboard_area.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QPointerEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace marlowen {

namespace {
bool covers(const QQuickItem& item, QPointF scenePoint)
{
    return item.contains(item.mapFromScene(scenePoint));
}
} // namespace

KeyboardArea::KeyboardArea(QObject* parent) : QObject{parent} {}

qreal KeyboardArea::clearTop(qreal restingTop, qreal height, qreal keyboardTop, qreal gap)
{
    return std::max<qreal>(0, std::min(restingTop, keyboardTop - gap - height));
}

qreal KeyboardArea::topAbove(qreal keyboardTop, qreal restingTop, qreal height) const
{
    return clearTop(restingTop, height, keyboardTop, kGap);
}

void KeyboardArea::watch(QQuickItem* keyboard)
{
    if (keyboard_ != nullptr) {
        disconnect(keyboard_, nullptr, this, nullptr);
    }
    keyboard_ = keyboard;
    window_ = keyboard != nullptr ? keyboard->window() : nullptr;
    if (keyboard != nullptr) {
        // InputPanel's own notifications, by name: its type is Qt's QML, not ours.
        connect(keyboard, SIGNAL(activeChanged()), this, SLOT(refresh()));
        connect(keyboard, &QQuickItem::yChanged, this, &KeyboardArea::refresh);
        connect(keyboard, &QQuickItem::visibleChanged, this, &KeyboardArea::refresh);
        connect(keyboard, &QQuickItem::windowChanged, this, [this](QQuickWindow* window) { window_ = window; });
    }
    // Before any filter of the window's own: the keyboard's input context filters the
    // window's presses too, and may keep some of them.
    QCoreApplication::instance()->removeEventFilter(this);
    QCoreApplication::instance()->installEventFilter(this);
    refresh();
}

void KeyboardArea::refresh()
{
    const bool shown = keyboard_ != nullptr && keyboard_->isVisible() && keyboard_->property("active").toBool();
    const qreal top = shown ? keyboard_->mapToScene(QPointF{0, 0}).y() : 0;
    if (shown != shown_ || !qFuzzyCompare(top + 1, top_ + 1)) {
        shown_ = shown;
        top_ = top;
        Q_EMIT changed();
    }
}

bool KeyboardArea::endsTyping(QQuickWindow& window, QPointF scenePoint) const
{
    QQuickItem* focused = window.activeFocusItem();
    if (focused == nullptr || !focused->flags().testFlag(QQuickItem::ItemAcceptsInputMethod) || covers(*focused, scenePoint)) {
        return false;
    }
    return keyboard_ == nullptr || !keyboard_->isVisible() || !covers(*keyboard_, scenePoint);
}

void KeyboardArea::endTyping(QQuickWindow& window, QQuickItem* field)
{
    // A tap on another field has given it the focus: typing goes on there.
    if (field == nullptr || window.activeFocusItem() != field) {
        return;
    }
    // The field's focus scope (the panel) takes the focus back: the field stores its text
    // as on any focus loss.
    field->setFocus(false, Qt::MouseFocusReason);
    QGuiApplication::inputMethod()->hide();
}

bool KeyboardArea::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QQuickWindow*>(watched);
    if (window == nullptr || window != window_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin: {
        const auto* press = static_cast<QPointerEvent*>(event);
        const bool ends = !press->points().isEmpty() && endsTyping(*window, press->points().constFirst().scenePosition());
        typingField_ = ends ? window->activeFocusItem() : nullptr;
        break;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (typingField_ != nullptr) {
            // Once the tap has done what it does where it landed: the panel may move when the
            // keyboard goes, and a button under the finger must still get its release.
            QMetaObject::invokeMethod(
                this, [target = QPointer<QQuickWindow>{window}, field = typingField_] {
                    if (target != nullptr) {
                        endTyping(*target, field);
                    }
                },
                Qt::QueuedConnection);
            typingField_ = nullptr;
        }
        break;
    default:
        break;
    }
    // The event goes on to what is under it.
    return false;
}

} // namespace marlowen
