// Draws every picture the kiosk's demo content names (plans, building stencils, icons, gallery)
// into <asset-root>/assets/. Runs at build time on the offscreen platform, so no display is needed;
// all randomness is seeded, so every run writes the same pictures.
#include "demo_assets/gallery/gallery.h"
#include "demo_assets/site_plan/brand_icons.h"
#include "demo_assets/site_plan/overlay_stencil.h"
#include "demo_assets/site_plan/site_geometry.h"
#include "demo_assets/site_plan/site_plan_renderer.h"
#if __has_include("marlowen_version.h")
#include "marlowen_version.h"
#else
// --version hands this to printf as %s, so it has to be a plain C string.
#define MARLOWEN_VERSION "(standalone build)"
#endif

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <QStringList>
#include <QThread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using marlowen::demo::SiteGeometry;

// One picture still to be made: queuing it draws nothing, the pixels appear when a worker in
// Writer::run() calls draw.
struct Job {
    // Path below the Writer's root, folders included; the filter is matched against this whole
    // text.
    QString file{};
    // Called on a worker thread while other jobs are drawing, so whatever it captures by reference
    // must live until run() returns and be readable by several threads at once.
    std::function<QImage()> draw{};
};

// Collects jobs on the main thread, then draws and encodes them in parallel. The order is
// setFilter(), add(), run(): the filter is applied as jobs are added, so setting it later would
// not remove what is already queued.
class Writer {
public:
    explicit Writer(QString root) : root_{std::move(root)} {}

    // Limits the run to files whose name contains `filter` (for work on a single picture).
    void setFilter(QString filter) { filter_ = std::move(filter); }

    // Queues a picture unless the filter excludes it. The match is a case-sensitive substring
    // test: "gp_1" keeps gen_plans/gp_1.png but also gp_16.png, gp_17.png and gp_146.png.
    void add(const QString& relative, std::function<QImage()> draw)
    {
        if (!filter_.isEmpty() && !relative.contains(filter_)) {
            return;
        }
        jobs_.push_back(Job{.file = relative, .draw = std::move(draw)});
    }

    // Runs every job on all cores; returns the files that could not be written.
    [[nodiscard]] QStringList run()
    {
        // Index of the next unclaimed job. The atomic increment gives each index to exactly one
        // worker, so jobs_ needs no lock as long as nobody adds to it during the run.
        std::atomic<std::size_t> next{0};
        std::mutex lock;
        QStringList failures;
        // Capturing by reference is sound here because every thread is joined before run() returns
        // and these locals go away.
        auto worker = [&]() {
            // Workers pull jobs one at a time instead of getting a fixed share, so a slow picture
            // holds up one thread while the others go on. With 3 jobs, the worker that draws index
            // 3 from the counter stops.
            for (std::size_t i = next++; i < jobs_.size(); i = next++) {
                const QString path{root_ + QLatin1Char('/') + jobs_[i].file};
                // Several workers may ask for the same folder at once; mkpath also succeeds when
                // the folder already exists. Its result is not checked, since a missing folder
                // shows up as a failed write below.
                QDir{}.mkpath(QFileInfo{path}.path());
                const QImage image{jobs_[i].draw()};
                QImageWriter png{path, "png"};
                // Light compression: files a little larger, written several times faster.
                png.setQuality(70);
                // A null image means the drawing itself failed; it is reported the same way as a
                // file that cannot be written, and the worker carries on with the next job.
                if (image.isNull() || !png.write(image)) {
                    // Only the shared failure list needs the lock. Its order follows whichever
                    // worker fails first, not the order of add().
                    const std::lock_guard guard{lock};
                    failures.push_back(path);
                }
            }
        };
        // The cores this process may use (respects CPU affinity, unlike hardware_concurrency).
        const int count{std::max(1, QThread::idealThreadCount())};
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) {
            threads.emplace_back(worker);
        }
        // Joining also makes the workers' additions to failures visible here, so the list can be
        // returned without the lock.
        for (auto& thread : threads) {
            thread.join();
        }
        return failures;
    }

    // Counts the jobs that passed the filter.
    [[nodiscard]] std::size_t size() const { return jobs_.size(); }

private:
    QString root_;
    QString filter_;
    std::vector<Job> jobs_;
};

constexpr const char* kHelp{
    "Usage: marlowen-demo-assets ASSET_ROOT [--title-card FILE.png] [--only NAME_PART]\n"
    "\n"
    "Draws every picture of the kiosk's demo content (master plan, house plans and their\n"
    "overlays, icons, galleries) into ASSET_ROOT/assets/. Seeded: every run writes the same\n"
    "pictures. The build runs it for the program folder; the video is cut from its pictures\n"
    "by make_video.sh.\n"
    "\n"
    "Options:\n"
    "  --title-card FILE.png  also draw the video's title card into FILE.png\n"
    "  --only NAME_PART       draw only the pictures whose path contains NAME_PART\n"
    "  -h, --help             this text\n"
    "  --version              the version\n"
    "\n"
    "Exit status: 0 every picture written, 1 a picture could not be written, 2 bad arguments.\n"};

// Prints the problem and returns the status for bad arguments, so that main() can write "return
// usageError(...)".
int usageError(const QString& problem)
{
    std::fprintf(stderr, "marlowen-demo-assets: %s (see --help)\n", qPrintable(problem));
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    // Pictures are drawn on large canvases one after another; keeping freed canvases in the heap
    // instead of returning them to the system saves most of the page faulting.
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // A 1600 x 900 canvas at 4 bytes a pixel takes 5,760,000 bytes, well under the 32 MiB
    // threshold above, so it comes from the heap. Free memory at the top of the heap is handed
    // back only once it exceeds this 512 MiB.
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args << QString::fromLocal8Bit(argv[i]);
    }
    // Help and version are looked for anywhere in the list before parsing, so they work without
    // ASSET_ROOT and need no QGuiApplication.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (args.contains(QLatin1String("--version"))) {
        std::printf("marlowen-demo-assets %s\n", MARLOWEN_VERSION);
        return 0;
    }
    QString root;
    QString titleCard;
    QString only;
    while (!args.isEmpty()) {
        const QString option{args.takeFirst()};
        if (option == QLatin1String("--title-card") || option == QLatin1String("--only")) {
            // The option itself has been taken off the list already, so an empty list means its
            // value is missing.
            if (args.isEmpty()) {
                return usageError(option + QStringLiteral(" needs a value"));
            }
            (option == QLatin1String("--only") ? only : titleCard) = args.takeFirst();
        } else if (option.startsWith(QLatin1Char('-'))) {
            return usageError(QStringLiteral("unknown argument \"%1\"").arg(option));
        } else if (!root.isEmpty()) {
            return usageError(QStringLiteral("one ASSET_ROOT only, got \"%1\" as well").arg(option));
        } else {
            root = QDir{option}.absolutePath();
        }
    }
    if (root.isEmpty()) {
        return usageError(QStringLiteral("ASSET_ROOT is required"));
    }
    // Must come before the QGuiApplication below, which picks its platform plugin while it is
    // constructed. It replaces any value set by the caller.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app{argc, argv};

    QElapsedTimer timer;
    timer.start();

    // Checked before anything is queued: if the tables disagree with themselves, the program ends
    // with status 1 and no picture is touched.
    const auto problems{SiteGeometry::validate()};
    if (!problems.empty()) {
        for (const auto& problem : problems) {
            std::fprintf(stderr, "marlowen-demo-assets: %s\n", qPrintable(problem));
        }
        return 1;
    }

    const QString assets{root + QStringLiteral("/assets")};
    Writer writer{assets};
    writer.setFilter(only);

    // The jobs below refer to this object and to the gallery, so both stay in main() until
    // writer.run() has finished.
    const marlowen::demo::SitePlanRenderer plans;
    writer.add(QStringLiteral("gen_plans/gp_1.png"), [&plans] { return plans.renderMasterPlan(); });
    // houses() returns a table that lives as long as the program, so the jobs may keep references
    // to its houses and sections.
    for (const auto& house : SiteGeometry::houses()) {
        writer.add(QStringLiteral("gen_plans/gp_%1.png").arg(house.id),
                   [&plans, &house] { return plans.renderHousePlan(house); });
        writer.add(QStringLiteral("objects/polygon_%1.png").arg(house.id),
                   [&house] { return marlowen::demo::renderStencil(SiteGeometry::sitePaths(house), house.overlayTopLeft); });
        // House stencils use master-plan pixels through sitePaths(), while section stencils use
        // the house plan's own pixels; each is paired with the overlay corner from the same
        // coordinate system.
        for (const auto& section : house.sections) {
            writer.add(QStringLiteral("objects/section_%1.png").arg(section.id), [&section] {
                return marlowen::demo::renderStencil({SiteGeometry::sectionPath(section)}, section.overlayTopLeft);
            });
        }
    }

    const marlowen::demo::Gallery gallery{plans};
    using marlowen::demo::Gallery;
    // The about screen's tiles are 915 x 610 with the caption in the space below the picture.
    constexpr QSize kCover{915, 520};
    constexpr QSize kPicture{1600, 900};
    constexpr QSize kVideoSize{1280, 720};
    writer.add(QStringLiteral("carousel/architecture_main.png"), [&gallery] { return gallery.architectureCover(kCover); });
    writer.add(QStringLiteral("carousel/landscaping_main.png"), [&gallery] { return gallery.landscapingCover(kCover); });
    // Gallery pictures are numbered from 1 to the count inclusive. The number is captured by
    // value, because the loop variable is gone by the time the job runs.
    for (int i = 1; i <= Gallery::kArchitectureCount; ++i) {
        writer.add(QStringLiteral("carousel/architecture/architecture_%1.png").arg(i),
                   [&gallery, i] { return gallery.architecture(i, kPicture); });
    }
    for (int i = 1; i <= Gallery::kLandscapingCount; ++i) {
        writer.add(QStringLiteral("carousel/landscaping/landscaping_%1.png").arg(i),
                   [&gallery, i] { return gallery.landscaping(i, kPicture); });
    }

    writer.add(QStringLiteral("image/logo.png"), [] { return marlowen::demo::drawLogo(); });
    writer.add(QStringLiteral("image/menu.png"), [] { return marlowen::demo::drawMenuIcon(); });
    writer.add(QStringLiteral("image/metro_icon.png"), [] { return marlowen::demo::drawMetroIcon(); });
    writer.add(QStringLiteral("image/left-arrow.png"), [] { return marlowen::demo::drawArrow(false); });
    writer.add(QStringLiteral("image/right-arrow.png"), [] { return marlowen::demo::drawArrow(true); });

    QStringList failures{writer.run()};
    if (!titleCard.isEmpty()) {
        // The video's title card sits over the master plan just written.
        QImage plan{assets + QStringLiteral("/gen_plans/gp_1.png")};
        // The file can be missing when --only left it out or its write failed; the plan is then
        // drawn again in memory.
        if (plan.isNull()) {
            plan = plans.renderMasterPlan();
        }
        QDir{}.mkpath(QFileInfo{titleCard}.path());
        // The card is drawn after run() because it reads a finished plan. It is not a Writer job,
        // so --only does not affect it and the count printed below does not include it.
        if (!marlowen::demo::drawTitleCard(plan, kVideoSize).save(titleCard, "PNG")) {
            failures.push_back(titleCard);
        }
    }
    for (const auto& failure : failures) {
        std::fprintf(stderr, "marlowen-demo-assets: cannot write %s\n", qPrintable(failure));
    }
    std::printf("marlowen-demo-assets: %zu pictures in %s (%lld ms)\n", writer.size(), qPrintable(assets),
                static_cast<long long>(timer.elapsed()));
    return failures.isEmpty() ? 0 : 1;
}
