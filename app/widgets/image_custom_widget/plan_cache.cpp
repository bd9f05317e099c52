#include "widgets/image_custom_widget/plan_cache.h"

#include "services/converter_svg_to_png.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QCryptographicHash>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace marlowen {

namespace {

std::atomic_int planJobs{0};

PlanLoads* sessionLoads{nullptr};

} // namespace

QThreadPool& planWorkers()
{
    static QThreadPool* pool{[] {
        auto* made{new QThreadPool};
        made->setMaxThreadCount(2);
        // Threads that came and went (Qt's default ends them after 30 s idle) would each set
        // up an allocation arena and a font map anew.
        made->setExpiryTimeout(-1);
        // Work still queued or running when the application closes down ends before the
        // application does.
        qAddPostRoutine([] { planWorkers().waitForDone(); });
        return made;
    }()};
    return *pool;
}

namespace detail {

void planJobStarts()
{
    ++planJobs;
}

void planJobEnds()
{
    if (--planJobs == 0) {
        // A plan job frees most of what it allocated (the parse of a large plan, rasters of
        // every size) on threads whose glibc arenas keep freed pages for themselves: give them
        // back once no job is left, or they stay resident for good.
#if defined(__GLIBC__)
        (void)malloc_trim(0);
#endif
    }
}

} // namespace detail

QByteArray planDigest(const QString& fetched)
{
    return QCryptographicHash::hash(QStringView{fetched}.toUtf8(), QCryptographicHash::Sha256);
}

PlanOutcome preparePlan(const QString& fetched, const QString& url)
{
    PlanOutcome outcome;
    try {
        const std::string text{ConverterSvgToPng::restyle(fetched.toStdString())};
        std::string why;
        outcome.drawing = PlanDrawing::fromSvgText(text, &why, url.toStdString());
        if (!outcome.drawing) {
            outcome.error = QStringLiteral("the SVG renderer rejected the plan %1: %2").arg(url, QString::fromStdString(why));
            return outcome;
        }
        outcome.svgText = QString::fromStdString(text);
    } catch (const std::exception& error) {
        outcome.error = QString::fromUtf8(error.what());
    }
    return outcome;
}

PlanLoads::PlanLoads(std::unique_ptr<ConverterSvgToPng> converter, QObject* parent) : QObject{parent}, converter_{std::move(converter)} {}

PlanLoads::~PlanLoads()
{
    // Fetches in flight end now, as failures, while the loads they finish are still here.
    converter_.reset();
}

PlanLoads& PlanLoads::session()
{
    if (sessionLoads == nullptr) {
        sessionLoads = new PlanLoads{std::make_unique<ConverterSvgToPng>()};
        // Its HTTP client goes with the application.
        qAddPostRoutine([] {
            delete sessionLoads;
            sessionLoads = nullptr;
        });
    }
    return *sessionLoads;
}

QCoro::Task<PlanOutcome> PlanLoads::load(QString url, KnownPlan known)
{
    // Requesters that know different versions of the plan (or none) need answers of their own.
    const QString key{known.isEmpty() ? url
                                      : url + QStringLiteral("\n") + QString::fromLatin1(known.validators.etag + '\n' + known.validators.lastModified + '\n' + known.digest.toHex())};
    QFuture<PlanOutcome> future{underway_.value(key)};
    if (!underway_.contains(key)) {
        auto promise{std::make_shared<QPromise<PlanOutcome>>()};
        promise->start();
        future = promise->future();
        underway_.insert(key, future);
        [](QPointer<PlanLoads> loads, QString address, QString key, KnownPlan known, std::shared_ptr<QPromise<PlanOutcome>> done) -> QCoro::Task<> {
            PlanOutcome outcome;
            try {
                FetchedPlan fetched = co_await loads->converter_->fetchPlan(address, known.validators);
                if (fetched.notModified) {
                    outcome.unchanged = true;
                    outcome.known = known;
                } else {
                    // Made outside the co_await: GCC 12 destroys captures made inside one twice.
                    QFuture<PlanOutcome> prepared{onPlanWorkers([fetched, address, known] {
                        // Without validators the text itself tells whether the plan changed.
                        QByteArray digest{planDigest(fetched.text)};
                        if (!known.digest.isEmpty() && digest == known.digest) {
                            PlanOutcome same;
                            same.unchanged = true;
                            same.known = {fetched.validators, std::move(digest)};
                            return same;
                        }
                        PlanOutcome made{preparePlan(fetched.text, address)};
                        made.known = {fetched.validators, std::move(digest)};
                        return made;
                    })};
                    outcome = co_await prepared;
                }
            } catch (const std::exception& error) {
                outcome.error = QString::fromUtf8(error.what());
            }
            // The loads may have gone while the plan was on a worker.
            if (loads) {
                loads->underway_.remove(key);
            }
            done->addResult(std::move(outcome));
            done->finish();
        }(this, url, key, std::move(known), std::move(promise));
    }
    PlanOutcome outcome = co_await future;
    co_return outcome;
}

PlanCache& PlanCache::session()
{
    static PlanCache cache;
    static const bool clearedWithApplication{[] {
        // Drawings go with the application, not with the process.
        qAddPostRoutine([] { PlanCache::session().clear(); });
        return true;
    }()};
    (void)clearedWithApplication;
    return cache;
}

std::shared_ptr<PlanDrawing> PlanCache::find(const QString& url)
{
    auto found{entry(url)};
    return found ? std::move(found->drawing) : nullptr;
}

std::optional<PlanCache::Entry> PlanCache::entry(const QString& url)
{
    const auto found{std::find_if(entries_.begin(), entries_.end(), [&url](const auto& entry) { return entry.first == url; })};
    if (found == entries_.end()) {
        return std::nullopt;
    }
    entries_.splice(entries_.begin(), entries_, found);
    return entries_.front().second;
}

void PlanCache::insert(const QString& url, std::shared_ptr<PlanDrawing> drawing, KnownPlan known)
{
    const auto found{std::find_if(entries_.begin(), entries_.end(), [&url](const auto& entry) { return entry.first == url; })};
    bool renewed{true};
    if (found != entries_.end()) {
        renewed = found->second.drawing != drawing;
        entries_.erase(found);
    }
    entries_.emplace_front(url, Entry{std::move(drawing), std::move(known)});
    while (entries_.size() > kCapacity) {
        entries_.pop_back();
    }
    if (renewed) {
        Q_EMIT notifier_.stored(url);
    }
}

void PlanCache::clear()
{
    entries_.clear();
}

} // namespace marlowen
