#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

class QNetworkAccessManager;

namespace pugi {
class xml_document;
class xml_node;
} // namespace pugi

namespace marlowen {

// A plan could not be fetched or rewritten; the text is what the log shows.
class PlanError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a plan's answer said about its version (its ETag and Last-Modified headers, as sent),
// given back on the next fetch to ask whether the plan changed since.
struct PlanValidators {
    QByteArray etag;
    QByteArray lastModified;
    [[nodiscard]] bool isEmpty() const noexcept { return etag.isEmpty() && lastModified.isEmpty(); }
    bool operator==(const PlanValidators&) const = default;
};

// One plan fetch: the text and its validators, or word that the plan is unchanged.
struct FetchedPlan {
    // The back-end answered 304 to a conditional fetch: the plan held is current.
    bool notModified{false};
    QString text;
    PlanValidators validators;
};

// Fetches an Illustrator-style SVG floor plan and rewrites its CSS class rules into inline
// `style` attributes, because the SVG renderer ignores the class rules of a `style` element.
// The result is SVG text; nothing is rasterised here.
class ConverterSvgToPng : public QObject {
    Q_OBJECT
public:
    // Selector text (".st0") to its declarations ("fill:#FFFFFF;").
    using StyleMap = std::unordered_map<std::string, std::string>;

    struct Limits {
        std::chrono::milliseconds connect{20000};
        // For the whole body, from the request on the wire to its last byte.
        std::chrono::milliseconds receive{10000};
    };

    // Bounds on a plan from outside, past which it fails like any plan that cannot be restyled:
    // a real plan is tens of kB with a few thousand elements.
    static constexpr std::size_t kMaxBytes{8U << 20U};
    static constexpr std::size_t kMaxElements{200000};
    // What the entities of a design-tool DOCTYPE may add to the text in all.
    static constexpr std::size_t kMaxEntityExpansion{1U << 20U};

    explicit ConverterSvgToPng(QObject* parent = nullptr);
    ConverterSvgToPng(Limits limits, QObject* parent);
    ~ConverterSvgToPng() override;

    // Fetch, parse, rewrite, print. Throws PlanError (or std::exception) on any failure.
    [[nodiscard]] QCoro::Task<QString> getStringSvgImage(QString url);

    // GET of an absolute http or https URL: the body for status 200, the empty text for any
    // other status the client delivers. Failed requests, other schemes and a body over
    // kMaxBytes throw PlanError.
    [[nodiscard]] QCoro::Task<QString> _loadStringSvgUrl(QString url);
    // The same fetch, conditional when `known` holds validators (If-None-Match,
    // If-Modified-Since): a 304 gives notModified, any other answer as above with the
    // answer's validators.
    [[nodiscard]] QCoro::Task<FetchedPlan> fetchPlan(QString url, PlanValidators known = {});

    // Parse, rewrite and print compactly: the synchronous half of getStringSvgImage. Internal
    // entities are expanded first (services/xml_entities.h); a text over kMaxBytes or a
    // document over kMaxElements fails.
    [[nodiscard]] static std::string restyle(std::string_view svgText);

    // The parse options that keep every node the rewrite looks at (top-level white space and
    // comments, white-space text inside elements). Throws PlanError on text that is not
    // well-formed XML with exactly one root element.
    static void parse(pugi::xml_document& document, std::string_view svgText);

    // Rewrites the parsed document in place: patterns, style rules, groups, top level.
    static void _getNewXmlDocument(pugi::xml_document& document);

    // The rule map of a `style` element: rules are the tab-separated pieces of its text.
    [[nodiscard]] static StyleMap _getMapStyle(const pugi::xml_node& styleElement);

private:
    QNetworkAccessManager* http_{nullptr};
    Limits limits_;
};

} // namespace marlowen
