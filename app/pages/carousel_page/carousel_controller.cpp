/*
 * Turns taps into requests for a neighbouring page and records the page the view reports back. A
 * tap leaves currentPage_ alone: it sets requested_, which setCurrentPage clears once the view
 * reports that very page.
 */
#include "pages/carousel_page/carousel_controller.h"

namespace marlowen {

void CarouselController::setCurrentPage(int page)
{
    if (page == currentPage_) {
        return;
    }
    currentPage_ = page;
    // Passing an intermediate page keeps the request: with page 3 requested, a report of 2 leaves
    // the next tap counting from 3.
    if (page == requested_) {
        requested_ = -1;
    }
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
    requestPage(basePage() + 1);
}

void CarouselController::previousPage()
{
    requestPage(basePage() - 1);
}

int CarouselController::basePage() const noexcept
{
    return requested_ >= 0 ? requested_ : currentPage_;
}

void CarouselController::requestPage(int page)
{
    if (page < 0 || page >= pageCount_) {
        return;
    }
    // A slide back to the page shown leaves nothing on its way.
    requested_ = page == currentPage_ ? -1 : page;
    Q_EMIT pageRequested(page);
}

} // namespace marlowen
