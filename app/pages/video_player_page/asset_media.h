#pragma once

#include <QString>

#include <optional>

namespace marlowen {

// Media shipped in the asset folder is named by URIs such as
// "asset:///assets/video/marlowen.mp4". Resolves one to a file path inside assetsRoot;
// nullopt for another scheme, a host part, an empty path, a backslash, or a path that would
// leave the folder ("asset:///../x").
[[nodiscard]] std::optional<QString> resolveAssetUri(const QString& uri, const QString& assetsRoot);

} // namespace marlowen
