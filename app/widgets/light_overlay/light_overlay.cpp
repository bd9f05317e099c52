/*
 * Turns a tap or long press on an overlay into a flipped toggle, a published highlight and a port
 * command, in that order. Highlights come back through the cubit's stateChanged, and
 * applyCurrentLight() copies those that concern this overlay into its record. The record and the
 * two cubits may be set in any order and are held weakly, so each step checks that what it needs
 * is still there.
 */
#include "widgets/light_overlay/light_overlay.h"

#include "core/state_holder.h"
#include "pages/main_page/bloc/color_light_cubit.h"
#include "services/write_port_command_cubit.h"
#include "widgets/light_overlay/light_record.h"

#include <exception>

namespace marlowen {

LightOverlay::LightOverlay(QObject* parent) : QObject{parent} {}

void LightOverlay::setRecord(LightRecord* record)
{
    if (record_ == record) {
        return;
    }
    record_ = record;
    Q_EMIT recordChanged();
    applyCurrentLight();
}

void LightOverlay::setColorLight(ColorLightCubit* cubit)
{
    if (colorLight_ == cubit) {
        return;
    }
    // Drop the old cubit's connection first, or its changes would keep calling applyCurrentLight()
    // after the swap.
    QObject::disconnect(lightConnection_);
    colorLight_ = cubit;
    if (cubit != nullptr) {
        lightConnection_ = connect(cubit, &StateHolder::stateChanged, this, &LightOverlay::applyCurrentLight);
    }
    Q_EMIT colorLightChanged();
    // An overlay built after a change applies the holder's current state at once.
    applyCurrentLight();
}

void LightOverlay::setWritePort(WritePortCommandCubit* cubit)
{
    if (writePort_ == cubit) {
        return;
    }
    writePort_ = cubit;
    Q_EMIT writePortChanged();
}

void LightOverlay::applyCurrentLight()
{
    if (record_.isNull() || colorLight_.isNull()) {
        return;
    }
    const auto* save = std::get_if<ColorLightSave>(&colorLight_->state());
    if (save == nullptr) {
        return;
    }
    if (save->id == ColorLightCubit::kEveryOverlay) {
        // A highlight for every overlay also clears both toggles, so the next tap starts from off
        // and publishes up as true, whatever light was shown before.
        up_ = false;
        down_ = false;
        record_->setLight(save->upOn, save->downOn);
    } else if (save->id == record_->recordId()) {
        record_->setLight(save->upOn, save->downOn);
    }
}

void LightOverlay::tap()
{
    if (record_.isNull()) {
        return;
    }
    // With up off and down on, a tap publishes (true, true) but sends only the up command; down_
    // is left alone.
    up_ = !up_;
    if (colorLight_) {
        colorLight_->changeColorLight(up_, down_, record_->recordId());
    }
    sendCommand(true);
}

void LightOverlay::longPress()
{
    if (record_.isNull()) {
        return;
    }
    down_ = !down_;
    if (colorLight_) {
        colorLight_->changeColorLight(up_, down_, record_->recordId());
    }
    sendCommand(false);
}

void LightOverlay::sendCommand(bool up)
{
    if (writePort_.isNull() || record_.isNull()) {
        return;
    }
    qint64 number = 0;
    try {
        number = record_->lightNumber();
    } catch (const std::exception&) {
        // The tint has changed; without a number there is no command to send.
        StateHolder::reportUnhandledError(up ? QStringLiteral("tap") : QStringLiteral("long press"), std::current_exception());
        return;
    }
    if (up) {
        writePort_->writeCommandUpInPort(up_, number);
    } else {
        writePort_->writeCommandDownInPort(down_, number);
    }
}

} // namespace marlowen
