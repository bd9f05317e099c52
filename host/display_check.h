#pragma once

#include <QString>

namespace marlowen::host {

// Why no window can be opened on this machine, or an empty text when one can. Qt aborts the
// process when its platform cannot connect to a display; the host asks first and exits cleanly.
[[nodiscard]] QString displayProblem();

} // namespace marlowen::host
