#pragma once

#include <stdexcept>
#include <string>

namespace marlowen {

// Raised when a back-end answer does not have the form its record expects. Decoding is all or
// nothing: the error ends the whole answer, and names where it stopped, for example
// `InfoApartment[3].flat_set[0].type.layout_type: unknown text "Двусторонняя"`.
class DecodeError : public std::runtime_error {
public:
    enum class Kind {
        // The text is not JSON at all.
        Syntax,
        // Valid JSON of the wrong form: a missing key, a wrong kind, an unknown enumeration
        // text, an id without a placement row.
        Shape,
        // More records than an answer may hold (kMaxAnswerRecords).
        Limit,
    };

    DecodeError(Kind kind, std::string path, std::string reason);

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    // Where decoding stopped ("InfoHouse[2].studio__number"); empty for the top level.
    [[nodiscard]] const std::string& path() const noexcept { return path_; }
    [[nodiscard]] const std::string& reason() const noexcept { return reason_; }

private:
    Kind kind_{Kind::Shape};
    std::string path_;
    std::string reason_;
};

} // namespace marlowen
