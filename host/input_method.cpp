/*
 * Picks Qt's on-screen keyboard through the environment; a variable set but empty is kept too.
 */
#include "input_method.h"

#include <QByteArray>
#include <QtGlobal>

namespace marlowen::host {

void chooseOnScreenKeyboard()
{
    if (!qEnvironmentVariableIsSet("QT_IM_MODULE")) {
        qputenv("QT_IM_MODULE", QByteArrayLiteral("qtvirtualkeyboard"));
    }
}

} // namespace marlowen::host
