/*
 * Builds both key lists in the constructor by numbering the files from 1, and picks between them
 * by exact title.
 */
#include "pages/carousel_page/list_image_carousel.h"

namespace marlowen {

namespace {
QStringList numbered(const QString& prefix, int count)
{
    QStringList keys;
    for (int n = 1; n <= count; ++n) {
        keys << prefix + QString::number(n) + QStringLiteral(".png");
    }
    return keys;
}
} // namespace

ListImageCarousel::ListImageCarousel()
    : architecture_{numbered(QStringLiteral("assets/carousel/architecture/architecture_"), 13)},
      landscaping_{numbered(QStringLiteral("assets/carousel/landscaping/landscaping_"), 12)}
{
}

// The reference points into this object, so a caller using a temporary must copy the list within
// the same statement.
const QStringList& ListImageCarousel::forTitle(const QString& title) const
{
    return title == QString::fromUtf8(kArchitectureTitle) ? architecture_ : landscaping_;
}

} // namespace marlowen
