/*
 * Runs a single-shot timer that input on the window keeps restarting, and puts the kiosk back to
 * its start when the timer runs out. The event filter only observes; restart() alone decides
 * whether the timer runs, from the configured seconds and the hold. returnNow() resets the filter,
 * closes popups and cards, replaces the route and then starts the wait again, so an untouched
 * kiosk returns once per interval.
 */
#include "idle_return.h"

#include "core/bloc_scope.h"
#include "core/developer_log.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "pages/main_page/bloc/show_info_card_bloc.h"
#include "pages/section_page/bloc/show_section_info_card_bloc.h"
#include "routers/router.h"

#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace marlowen {

namespace {
template <class CardHolder>
void closeCardOf(CardHolder& holder)
{
    const qint64 shown = holder.shownId();
    // A negative id means that no card is open; sending the event then would be a tap on no
    // marker.
    if (shown >= 0) {
        // The tap on the open card's marker: it closes.
        holder.add(ShowInfoEvent{true, shown});
    }
}
} // namespace

int IdleReturn::secondsFrom(const std::optional<QString>& setting, QString* problem)
{
    if (!setting || setting->trimmed().isEmpty()) {
        return kDefaultSeconds;
    }
    bool whole = false;
    const int seconds = setting->trimmed().toInt(&whole);
    // " 90 " gives 90 and "0" gives 0, while "90s", "1.5" and "-5" report a problem and give 180.
    if (!whole || seconds < 0) {
        if (problem != nullptr) {
            *problem = QStringLiteral("%1=%2 is not a number of seconds; %3 s are used").arg(QLatin1String{kSettingKey}, *setting).arg(kDefaultSeconds);
        }
        return kDefaultSeconds;
    }
    return seconds;
}

IdleReturn::IdleReturn(QQuickWindow& window, AppRouter& router, BlocScope& holders, int seconds, QObject* parent)
    : QObject{parent}, window_{&window}, router_{router}, holders_{holders}, seconds_{seconds}
{
    timer_.setSingleShot(true);
    timer_.setInterval(std::chrono::seconds{seconds});
    connect(&timer_, &QTimer::timeout, this, &IdleReturn::returnNow);
    window.installEventFilter(this);
    restart();
}

void IdleReturn::setHeld(bool held)
{
    held_ = held;
    restart();
}

void IdleReturn::restart()
{
    // start() on a running timer begins the full interval anew, which is how a touch extends the
    // wait.
    if (seconds_ > 0 && !held_) {
        timer_.start();
    } else {
        timer_.stop();
    }
}

bool IdleReturn::eventFilter(QObject* /*watched*/, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        restart();
        break;
    default:
        break;
    }
    // False passes the event on, so the touch still reaches the item under it.
    return false;
}

void IdleReturn::returnNow()
{
    // The method is public and can be called without the timer, so the hold is checked here too.
    if (held_) {
        return;
    }
    // The choices first: a filter panel that closes below reloads with them.
    holders_.get<ApartmentInfoBloc>().resetFilter();
    closeDialogs();
    closeCards();
    router_.replaceAll(QStringLiteral("MainRoute"));
    devLog(QStringLiteral("Idle for %1 s: back to the master plan").arg(seconds_));
    // The timer fires once per start; without this the next return would wait for a touch.
    restart();
    Q_EMIT returned();
}

void IdleReturn::closeDialogs()
{
    if (window_ == nullptr) {
        return;
    }
    // Popups (dialogs, drop-down lists) are Qt Quick's own type, known here by name: each
    // shows its item in the window's overlay layer, and that item belongs to the popup.
    QList<QPointer<QObject>> open;
    // The popups are collected first and closed afterwards, because closing one can change the
    // child lists being walked. The QPointers turn null if closing one popup deletes another.
    for (QQuickItem* layer : window_->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay")) {
            continue;
        }
        for (QQuickItem* shown : layer->childItems()) {
            QObject* popup = shown->parent();
            if (popup != nullptr && popup->inherits("QQuickPopup") && popup->property("opened").toBool()) {
                open.append(popup);
            }
        }
    }
    for (const QPointer<QObject>& popup : open) {
        if (popup != nullptr) {
            // Called by name through the meta-object, since the popup's class is not available
            // here.
            QMetaObject::invokeMethod(popup, "close");
        }
    }
}

void IdleReturn::closeCards()
{
    closeCardOf(holders_.get<ShowInfoCardBloc>());
    closeCardOf(holders_.get<ShowSectionInfoCardBloc>());
}

} // namespace marlowen
