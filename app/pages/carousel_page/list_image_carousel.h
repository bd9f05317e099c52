#pragma once

#include <QString>
#include <QStringList>

namespace marlowen {

// The two fixed gallery picture lists, as asset keys in display order.
class ListImageCarousel {
public:
    static constexpr auto kArchitectureTitle = "Архитектура";

    ListImageCarousel();

    // "assets/carousel/architecture/architecture_1.png" .. _13
    [[nodiscard]] const QStringList& architecture() const noexcept { return architecture_; }
    // "assets/carousel/landscaping/landscaping_1.png" .. _12
    [[nodiscard]] const QStringList& landscaping() const noexcept { return landscaping_; }

    // The architecture list for exactly "Архитектура", the landscaping list for any other title.
    [[nodiscard]] const QStringList& forTitle(const QString& title) const;

private:
    QStringList architecture_;
    QStringList landscaping_;
};

} // namespace marlowen
