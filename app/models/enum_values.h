#pragma once

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace marlowen {

// A two-way map between an enumeration and its JSON texts.
template <class T>
class EnumValues {
public:
    using TextMap = std::map<std::string, T, std::less<>>;

    explicit EnumValues(TextMap map) : map_{std::move(map)} {}

    // JSON text (UTF-8) to value.
    [[nodiscard]] const TextMap& map() const noexcept { return map_; }

    // Value to JSON text, built from map() each time it is asked for.
    [[nodiscard]] std::map<T, std::string> reverse() const
    {
        std::map<T, std::string> swapped;
        for (const auto& [text, value] : map_) {
            swapped.emplace(value, text);
        }
        return swapped;
    }

    [[nodiscard]] std::optional<T> value(std::string_view text) const
    {
        const auto it{map_.find(text)};
        return it == map_.end() ? std::nullopt : std::optional<T>{it->second};
    }

private:
    TextMap map_;
};

} // namespace marlowen
