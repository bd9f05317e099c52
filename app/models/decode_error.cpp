#include "models/decode_error.h"

#include <utility>

namespace marlowen {

namespace {
std::string describe(const std::string& path, const std::string& reason)
{
    return path.empty() ? reason : path + ": " + reason;
}
} // namespace

DecodeError::DecodeError(Kind kind, std::string path, std::string reason)
    : std::runtime_error{describe(path, reason)}, kind_{kind}, path_{std::move(path)}, reason_{std::move(reason)}
{
}

} // namespace marlowen
