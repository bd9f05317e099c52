/*
 * Broadcasts a lighting change as a reset followed by the new flags, both published within the one
 * call.
 */
#include "pages/main_page/bloc/color_light_cubit.h"

#include "core/developer_log.h"

namespace marlowen {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

ColorLightCubit::ColorLightCubit(QObject* parent)
    : Cubit{QStringLiteral("ColorLightCubit"), ColorLightInitial{}, parent}
{
}

void ColorLightCubit::changeColorLight(bool upOn, bool downOn, qint64 id)
{
    publish(ColorLightInitial{});
    devLog(boolText(upOn));
    devLog(boolText(downOn));
    devLog(QString::number(id));
    // Coming after the reset, this state is a change of alternative even when the flags repeat.
    publish(ColorLightSave{upOn, downOn, id});
}

} // namespace marlowen
