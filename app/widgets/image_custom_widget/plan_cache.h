#pragma once

#include "services/plan_drawing.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <list>
#include <memory>
#include <utility>

class QThreadPool;

namespace marlowen {

class ConverterSvgToPng;

// The threads that restyle, parse and rasterise plans, so that a large plan never holds up a
// frame. Two, for the life of the application: each thread's allocation arena and font map
// are made once, and freed memory is given back to the system whenever they fall idle.
// Waited for when the application closes down.
[[nodiscard]] QThreadPool& planWorkers();

namespace detail {
// Counts plan jobs queued or running; the last one to end gives freed memory back.
void planJobStarts();
void planJobEnds();
} // namespace detail

// Runs `work` on planWorkers().
template <class Work>
[[nodiscard]] auto onPlanWorkers(Work work)
{
    detail::planJobStarts();
    return QtConcurrent::run(&planWorkers(), [work = std::move(work)]() mutable {
        struct Ends {
            ~Ends() { detail::planJobEnds(); }
        } ends;
        return work();
    });
}

// A plan fetched, restyled and parsed for drawing, or why it could not be.
struct PlanOutcome {
    QString svgText; // the restyled text
    std::shared_ptr<PlanDrawing> drawing;
    QString error; // set when drawing is null
};

// Fetches plans and prepares them on planWorkers(). Requests for a URL whose load is already
// underway wait for that load instead of starting another: the list's cards ask for the same
// few plans at once while it scrolls. Each requester still gets the outcome for itself.
class PlanLoads : public QObject {
    Q_OBJECT
public:
    explicit PlanLoads(std::unique_ptr<ConverterSvgToPng> converter, QObject* parent = nullptr);
    ~PlanLoads() override;

    // The application's loads, with the default network limits.
    [[nodiscard]] static PlanLoads& session();

    [[nodiscard]] QCoro::Task<PlanOutcome> load(QString url);
    [[nodiscard]] int underway() const noexcept { return static_cast<int>(underway_.size()); }

private:
    std::unique_ptr<ConverterSvgToPng> converter_;
    QHash<QString, QFuture<PlanOutcome>> underway_;
};

// Restyles and parses a fetched plan (the work of a plan job before any rasterisation); `url`
// names the plan in the renderer's failure.
[[nodiscard]] PlanOutcome preparePlan(const QString& fetched, const QString& url);

// The plans drawn in this session, by URL, for the views that share them (the apartment
// cards' thumbnails and plans and the details screen): a card scrolled back into view or
// opened again shows its plan without fetching and restyling it again. Bounded: the least
// recently used plan goes first. Only the UI thread touches it.
class PlanCache {
public:
    static constexpr std::size_t kCapacity{128};

    [[nodiscard]] static PlanCache& session();

    [[nodiscard]] std::shared_ptr<PlanDrawing> find(const QString& url);
    void insert(const QString& url, std::shared_ptr<PlanDrawing> drawing);
    void clear();
    [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }

private:
    std::list<std::pair<QString, std::shared_ptr<PlanDrawing>>> entries_; // most recent first
};

} // namespace marlowen
