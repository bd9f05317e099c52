/*
 * Keeps the picture list in step with the title, and the index inside that list. Both setTitle and
 * onPageChanged clamp the index, with 0 as the floor when the list is empty.
 */
#include "pages/carousel_page/carousel_state.h"

#include "pages/carousel_page/list_image_carousel.h"

#include <algorithm>

namespace marlowen {

CarouselState::CarouselState(QObject* parent) : QObject{parent}, controller_{new CarouselController(this)}
{
    images_ = ListImageCarousel{}.forTitle(title_);
}

void CarouselState::setTitle(const QString& title)
{
    if (title == title_) {
        return;
    }
    title_ = title;
    images_ = ListImageCarousel{}.forTitle(title_);
    // The new list may end before the old index: 12, the last of 13 pictures, becomes 11 when
    // there are 12.
    index_ = std::min(index_, std::max(0, static_cast<int>(images_.size()) - 1));
    Q_EMIT titleChanged();
    Q_EMIT shownChanged();
}

QString CarouselState::counterText() const
{
    return QStringLiteral("%1 / %2").arg(index_ + 1).arg(images_.size());
}

void CarouselState::onPageChanged(int index)
{
    const int clamped = std::clamp(index, 0, std::max(0, static_cast<int>(images_.size()) - 1));
    if (clamped == index_) {
        return;
    }
    index_ = clamped;
    Q_EMIT shownChanged();
}

} // namespace marlowen
