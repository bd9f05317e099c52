/*
 * Turns menu taps into light commands and keeps the flags in step with all-lights commands. A tap
 * passes its group's flag to the write-port cubit through send(), then flips it; the cubit's
 * allLightsSwitched signal comes back to followAllLights(), which sets the three flags together.
 * Both cubits are held weakly and may be absent, so they are checked for null before a call.
 */
#include "widgets/animated_menu_widget/animated_menu_state.h"

#include "pages/main_page/bloc/color_light_cubit.h"
#include "services/write_port_command_cubit.h"

namespace marlowen {

AnimatedMenuState::AnimatedMenuState(QObject* parent)
    : QObject{parent}
{
}

void AnimatedMenuState::setWritePortCommandCubit(WritePortCommandCubit* cubit)
{
    // Setting the same cubit again changes nothing, so followAllLights() is not connected twice.
    if (writePortCommandCubit_ != cubit) {
        if (writePortCommandCubit_ != nullptr) {
            // Without this the replaced cubit, if still alive, would go on setting the flags.
            disconnect(writePortCommandCubit_, nullptr, this, nullptr);
        }
        writePortCommandCubit_ = cubit;
        if (cubit != nullptr) {
            connect(cubit, &WritePortCommandCubit::allLightsSwitched, this, &AnimatedMenuState::followAllLights);
        }
        Q_EMIT holdersChanged();
    }
}

void AnimatedMenuState::setColorLightCubit(ColorLightCubit* cubit)
{
    if (colorLightCubit_ != cubit) {
        colorLightCubit_ = cubit;
        Q_EMIT holdersChanged();
    }
}

QString AnimatedMenuState::title() const
{
    return expanded_ ? QStringLiteral("Освещение") : QString{};
}

QString AnimatedMenuState::residentialLabel() const
{
    return QStringLiteral("Жилые здания");
}

QString AnimatedMenuState::commercialLabel() const
{
    return expanded_ ? QStringLiteral("Коммерческие здания") : QStringLiteral("Ком. здания");
}

QString AnimatedMenuState::socialLabel() const
{
    return expanded_ ? QStringLiteral("Социальные объекты") : QStringLiteral("Соц. объекты");
}

QString AnimatedMenuState::arrowAsset() const
{
    // The arrow points the way the panel will move.
    return expanded_ ? QStringLiteral("assets/image/right-arrow.png") : QStringLiteral("assets/image/left-arrow.png");
}

void AnimatedMenuState::send(bool on, qint64 channel)
{
    if (writePortCommandCubit_ != nullptr) {
        writePortCommandCubit_->writeCommandUpInPort(on, channel);
    }
}

void AnimatedMenuState::tapResidential()
{
    // Sent before the flip: from false, the first tap sends false and leaves true, the second
    // sends true.
    send(residentialFlag_, kResidentialChannel);
    if (colorLightCubit_ != nullptr) {
        colorLightCubit_->changeColorLight(false, false, ColorLightCubit::kEveryOverlay);
    }
    residentialFlag_ = !residentialFlag_;
    Q_EMIT flagsChanged();
}

void AnimatedMenuState::tapCommercial()
{
    send(commercialFlag_, kCommercialChannel);
    commercialFlag_ = !commercialFlag_;
    Q_EMIT flagsChanged();
}

void AnimatedMenuState::tapSocial()
{
    send(socialFlag_, kSocialChannel);
    socialFlag_ = !socialFlag_;
    Q_EMIT flagsChanged();
}

void AnimatedMenuState::followAllLights(bool on)
{
    // A group that is on gets the off digit next, and the other way round.
    const bool next = !on;
    // One signal covers the three flags: with on true and flags true, false, false, they all
    // become false; if they are already false, nothing is emitted.
    if (residentialFlag_ != next || commercialFlag_ != next || socialFlag_ != next) {
        residentialFlag_ = commercialFlag_ = socialFlag_ = next;
        Q_EMIT flagsChanged();
    }
}

void AnimatedMenuState::toggleExpanded()
{
    expanded_ = !expanded_;
    // Also refreshes the title, labels and arrow, whose properties share this signal.
    Q_EMIT expandedChanged();
}

} // namespace marlowen
