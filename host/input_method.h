#pragma once

namespace marlowen::host {

// The kiosk has no keyboard: text fields are typed on Qt's on-screen keyboard. Qt reads
// QT_IM_MODULE once, when the application object is created, so this runs before it. A value
// set from outside (a developer's desktop input method) is kept.
void chooseOnScreenKeyboard();

} // namespace marlowen::host
