#pragma once

// Drawing a restyled plan with librsvg, and the messages that carry that work between the kiosk
// and the plan renderer program (marlowen-plan-renderer) that does it. Plain C++ without Qt:
// the renderer links this and librsvg only.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct _RsvgHandle;

namespace marlowen {

// One job for a renderer: measure a plan (its own size) or rasterise it at a size.
struct PlanJob {
    enum class Kind : std::uint32_t { Measure = 1,
                                      Raster = 2 };
    Kind kind{Kind::Measure};
    // The kiosk's number for the drawing: a renderer keeps a few parsed plans by it.
    std::uint64_t drawing{0};
    std::uint32_t width{0};
    std::uint32_t height{0};
    std::string text; // the restyled SVG text
};

// A renderer's answer. `pixels` is premultiplied ARGB32 in native byte order, width * 4 bytes a
// row (cairo's and Qt's layout), for a raster that drew.
struct PlanAnswer {
    enum class Status : std::uint32_t {
        Drawn = 0,
        Rejected = 1,    // librsvg refused the text, or it has no size; `message` says why
        OutOfMemory = 2, // an allocation failed against the renderer's memory limit
    };
    Status status{Status::Drawn};
    std::uint32_t width{0};
    std::uint32_t height{0};
    std::string message;
    std::vector<std::uint8_t> pixels;
};

namespace plan_wire {

constexpr std::uint32_t kJobMagic{0x4D504A31};    // "MPJ1"
constexpr std::uint32_t kAnswerMagic{0x4D504131}; // "MPA1"
// Bounds either side checks before it allocates for what the other sent.
constexpr std::uint64_t kMaxTextBytes{64U << 20U};
constexpr std::uint32_t kMaxSide{16384};
constexpr std::uint32_t kMaxMessageBytes{4096};

struct JobHeader {
    std::uint32_t magic;
    std::uint32_t kind;
    std::uint64_t drawing;
    std::uint32_t width;
    std::uint32_t height;
    std::uint64_t textBytes;
};

struct AnswerHeader {
    std::uint32_t magic;
    std::uint32_t status;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t messageBytes;
    std::uint32_t reserved;
    std::uint64_t pixelBytes;
};

} // namespace plan_wire

// Parses and draws plans, keeping the last few parsed documents by the kiosk's drawing number
// so that the rasters of one plan at several sizes parse it once. The renderer program's
// entry point (and the fuzz target's): nothing here reads files or the network, since librsvg
// is given the text alone, with no base file or URL.
class PlanRenderer {
public:
    static constexpr std::size_t kKeptDocuments{4};

    PlanRenderer();
    ~PlanRenderer();
    PlanRenderer(const PlanRenderer&) = delete;
    PlanRenderer& operator=(const PlanRenderer&) = delete;

    [[nodiscard]] PlanAnswer handle(const PlanJob& job);

private:
    struct Document;
    [[nodiscard]] std::shared_ptr<Document> document(const PlanJob& job, std::string* why);

    std::list<std::pair<std::uint64_t, std::shared_ptr<Document>>> kept_; // most recent first
};

} // namespace marlowen
