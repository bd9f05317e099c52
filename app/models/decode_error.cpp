#include "models/decode_error.h"

#include "core/log_text.h"

#include <utility>

namespace marlowen {

namespace {
std::string describe(const std::string& path, const std::string& reason)
{
    return path.empty() ? reason : path + ": " + reason;
}
} // namespace

DecodeError::DecodeError(Kind kind, std::string path, std::string reason)
    // Reasons quote the answer: a NUL would cut what() short, a line feed would split a log line.
    : std::runtime_error{describe(path, escapeControls(reason))}, kind_{kind}, path_{std::move(path)}, reason_{escapeControls(reason)}
{
}

} // namespace marlowen
