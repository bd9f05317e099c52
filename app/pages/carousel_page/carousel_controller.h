#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace marlowen {

// Moves a carousel by one page at a time. The view tells it the page shown and the number of
// pages; the controller asks the view to animate to the neighbour, and does nothing at the
// ends of the list (the pages do not wrap around). While a slide runs, a further tap counts
// from the page the slide goes to, so every tap moves one page however quickly they come.
class CarouselController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int pageCount READ pageCount WRITE setPageCount NOTIFY pageCountChanged)
    Q_PROPERTY(int pageAnimationMs READ pageAnimationMs CONSTANT)
public:
    // One page in this time, at constant speed.
    static constexpr int kPageAnimationMs = 300;

    explicit CarouselController(QObject* parent = nullptr) : QObject{parent} {}

    [[nodiscard]] int currentPage() const noexcept { return currentPage_; }
    void setCurrentPage(int page);
    [[nodiscard]] int pageCount() const noexcept { return pageCount_; }
    void setPageCount(int count);
    [[nodiscard]] static int pageAnimationMs() { return kPageAnimationMs; }

    Q_INVOKABLE void nextPage();
    Q_INVOKABLE void previousPage();
    // The visitor took over (a drag): the page asked for last no longer counts.
    Q_INVOKABLE void abandonRequest() { requested_ = -1; }

Q_SIGNALS:
    void currentPageChanged();
    void pageCountChanged();
    // The view animates to this page over pageAnimationMs.
    void pageRequested(int page);

private:
    // Where the next tap counts from: the page on its way, else the page shown.
    [[nodiscard]] int basePage() const noexcept;
    void requestPage(int page);

    int currentPage_{0};
    int pageCount_{0};
    // The page the running slide goes to; -1 when none is on its way.
    int requested_{-1};
};

} // namespace marlowen
