/*
 * Turns the folder macros this source is compiled with into QStrings, fixed at compile time.
 */
#include "support/build_paths.h"

namespace marlowen::test {

QString programDir()
{
    return QStringLiteral(MARLOWEN_PROGRAM_DIR);
}

QString assetDir()
{
    return QStringLiteral(MARLOWEN_ASSET_DIR);
}

QString screenshotDir()
{
    return QStringLiteral(MARLOWEN_SCREENSHOT_DIR);
}

} // namespace marlowen::test
