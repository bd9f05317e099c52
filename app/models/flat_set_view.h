#pragma once

#include "models/info_apartment.h"

#include <QMetaType>
#include <QString>

#include <memory>

namespace marlowen {

// A FlatSet as a QML value: cheap to copy (the record is shared, never changed through it),
// so it can travel in route arguments and outlive the list it came from.
class FlatSetView {
    Q_GADGET
    Q_PROPERTY(bool valid READ valid CONSTANT)
    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString bigLayout READ bigLayout CONSTANT)
public:
    FlatSetView() = default;
    explicit FlatSetView(std::shared_ptr<const FlatSet> apartment) : apartment_{std::move(apartment)} {}

    [[nodiscard]] bool valid() const noexcept { return apartment_ != nullptr; }
    [[nodiscard]] qint64 id() const noexcept { return apartment_ ? apartment_->id : 0; }
    [[nodiscard]] QString bigLayout() const { return apartment_ ? apartment_->bigLayout : QString{}; }
    [[nodiscard]] const std::shared_ptr<const FlatSet>& apartment() const noexcept { return apartment_; }

    // Views of equal records are equal, whichever object they share.
    friend bool operator==(const FlatSetView& a, const FlatSetView& b)
    {
        return a.apartment_ == b.apartment_ || (a.apartment_ && b.apartment_ && *a.apartment_ == *b.apartment_);
    }

private:
    std::shared_ptr<const FlatSet> apartment_;
};

} // namespace marlowen

Q_DECLARE_METATYPE(marlowen::FlatSetView)
