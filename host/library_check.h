#pragma once

#include <QString>

namespace marlowen::host {

// Why the shared library at `path` cannot be loaded safely, or an empty text when its file is
// whole. A library cut short (an interrupted copy or update) maps without complaint and then
// kills the process with SIGBUS at the first touch of a missing page, so its headers are checked
// against the file's size before it is loaded. Only ELF files are checked; elsewhere the
// loader's own checks apply.
[[nodiscard]] QString libraryFileProblem(const QString& path);

} // namespace marlowen::host
