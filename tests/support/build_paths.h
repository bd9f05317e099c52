#pragma once

#include <QString>

// Folders of the build tree the tests run from. They differ between the normal and the sanitized
// tree, so only build_paths.cpp is compiled with them: every other test source compiles alike in
// both trees and comes from the compiler cache in the second (tests/CMakeLists.txt).
namespace marlowen::test {

// The runnable program folder: marlowen, bin/, lib/, data/.
[[nodiscard]] QString programDir();

// The program folder's data/ui_assets.
[[nodiscard]] QString assetDir();

// Where UI tests save the screenshots they take for a person to look at.
[[nodiscard]] QString screenshotDir();

} // namespace marlowen::test
