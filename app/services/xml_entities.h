#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace marlowen {

// Design-tool exports declare entities in the internal subset of their DOCTYPE and use them
// for namespaces and styles (xmlns="&ns_svg;", fill="&st1fill;"). pugixml reads such a
// reference as plain text, so the text is expanded before it is parsed: every reference to
// an internal general entity, in content and attribute values (not in comments, CDATA or
// processing instructions), by its replacement text. The DOCTYPE stays, without its internal
// subset.
//
// Nothing is ever loaded: a reference to an external entity (SYSTEM or PUBLIC) fails, and
// parameter entities are not read. The replacement texts together may add at most
// `expansionLimit` bytes, so nested entities (a billion laughs) fail instead of growing.
//
// Returns nothing when the text declares no internal entity (it is parsed as it is). Throws
// PlanError on a reference to an external entity, an entity that refers to itself, an
// expansion over the limit or a DOCTYPE that cannot be read.
[[nodiscard]] std::optional<std::string> expandInternalEntities(std::string_view text, std::size_t expansionLimit);

} // namespace marlowen
