#include "pages/carousel_page/carousel_controller.h"

namespace marlowen {

void CarouselController::setCurrentPage(int page)
{
    if (page == currentPage_) {
        return;
    }
    currentPage_ = page;
    Q_EMIT currentPageChanged();
}

void CarouselController::setPageCount(int count)
{
    if (count == pageCount_) {
        return;
    }
    pageCount_ = count;
    Q_EMIT pageCountChanged();
}

void CarouselController::nextPage()
{
    requestPage(currentPage_ + 1);
}

void CarouselController::previousPage()
{
    requestPage(currentPage_ - 1);
}

void CarouselController::requestPage(int page)
{
    if (page < 0 || page >= pageCount_) {
        return;
    }
    Q_EMIT pageRequested(page);
}

} // namespace marlowen
