#pragma once

#include "services/converter_svg_to_png.h"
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
#include <optional>
#include <utility>

class QThreadPool;

namespace marlowen {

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

// What a view already holds of a plan, so that a fetch can say it is unchanged: the answer's
// validators and a digest of the text as fetched.
struct KnownPlan {
    PlanValidators validators;
    QByteArray digest;
    [[nodiscard]] bool isEmpty() const noexcept { return validators.isEmpty() && digest.isEmpty(); }
};

// The digest KnownPlan keeps of a fetched text.
[[nodiscard]] QByteArray planDigest(const QString& fetched);

// A plan fetched, restyled and parsed for drawing, or why it could not be.
struct PlanOutcome {
    QString svgText; // the restyled text
    std::shared_ptr<PlanDrawing> drawing;
    QString error; // set when drawing is null and the plan is not unchanged
    // The plan is the one the requester knows (a 304, or the same text): nothing was prepared.
    bool unchanged{false};
    // Of the fetched plan, for its next revalidation.
    KnownPlan known;
};

// Fetches plans and prepares them on planWorkers(). Requests for a URL whose load is already
// underway (with the same knowledge of the plan) wait for that load instead of starting
// another: the list's cards ask for the same few plans at once while it scrolls. Each
// requester still gets the outcome for itself. A requester that knows the plan asks
// conditionally and gets `unchanged` for a 304 or for the very text it knows.
class PlanLoads : public QObject {
    Q_OBJECT
public:
    explicit PlanLoads(std::unique_ptr<ConverterSvgToPng> converter, QObject* parent = nullptr);
    ~PlanLoads() override;

    // The application's loads, with the default network limits.
    [[nodiscard]] static PlanLoads& session();

    [[nodiscard]] QCoro::Task<PlanOutcome> load(QString url, KnownPlan known = {});
    [[nodiscard]] int underway() const noexcept { return static_cast<int>(underway_.size()); }

private:
    std::unique_ptr<ConverterSvgToPng> converter_;
    QHash<QString, QFuture<PlanOutcome>> underway_;
};

// Restyles and parses a fetched plan (the work of a plan job before any rasterisation); `url`
// names the plan in the renderer's failure.
[[nodiscard]] PlanOutcome preparePlan(const QString& fetched, const QString& url);

// Tells the shared views when PlanCache holds a new drawing of a URL.
class PlanCacheNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void stored(const QString& url);
};

// The plans drawn in this session, by URL, for the views that share them (the apartment
// cards' thumbnails and plans and the details screen): a card scrolled back into view or
// opened again shows its plan at once, and asks the back-end whether it changed (with the
// answer's validators; without any the plan is fetched again and compared). A plan replaced
// on the back-end replaces the drawing in every view of it. Bounded: the least recently used
// plan goes first. Only the UI thread touches it.
class PlanCache {
public:
    static constexpr std::size_t kCapacity{128};

    struct Entry {
        std::shared_ptr<PlanDrawing> drawing;
        KnownPlan known;
    };

    [[nodiscard]] static PlanCache& session();

    [[nodiscard]] std::shared_ptr<PlanDrawing> find(const QString& url);
    [[nodiscard]] std::optional<Entry> entry(const QString& url);
    // Announced through notifier() when the drawing is a new one.
    void insert(const QString& url, std::shared_ptr<PlanDrawing> drawing, KnownPlan known = {});
    void clear();
    [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }
    [[nodiscard]] PlanCacheNotifier& notifier() noexcept { return notifier_; }

private:
    std::list<std::pair<QString, Entry>> entries_; // most recent first
    PlanCacheNotifier notifier_;
};

} // namespace marlowen
