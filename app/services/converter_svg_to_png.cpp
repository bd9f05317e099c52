#include "services/converter_svg_to_png.h"

#include "core/my_http_overrides.h"
#include "services/xml_entities.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace marlowen {

namespace {

constexpr std::string_view kWhiteSpace{" \t\n\r\f\v"};

std::string_view trimmed(std::string_view text)
{
    const std::size_t first{text.find_first_not_of(kWhiteSpace)};
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last{text.find_last_not_of(kWhiteSpace)};
    return text.substr(first, last - first + 1);
}

std::size_t childCount(const pugi::xml_node& node)
{
    std::size_t count{0};
    for (pugi::xml_node child{node.first_child()}; child && count < 2; child = child.next_sibling()) {
        ++count;
    }
    return count;
}

// One rule of a style text, viewed in place: the selector as written and its declarations.
struct Rule {
    std::string_view selector;
    std::string_view declarations;
};

// Length in UTF-16 units of UTF-8 text, as the rule texts were measured where they were written.
std::size_t utf16Length(std::string_view text)
{
    std::size_t units{0};
    for (const char c : text) {
        const auto byte{static_cast<unsigned char>(c)};
        units += (byte & 0xC0U) != 0x80U ? 1 : 0; // one per code point
        units += byte >= 0xF0U ? 1 : 0;           // and a surrogate pair's second half
    }
    return units;
}

// The first "{" or "}" at or after `from`, or the text's size. (find_first_of calls memchr
// once per character: it showed up in profiles of whole restylings.)
std::size_t findBrace(std::string_view text, std::size_t from)
{
    while (from < text.size() && text[from] != '{' && text[from] != '}') {
        ++from;
    }
    return from;
}

// The rules of a style element's text, in order: the pieces between tab characters, each
// "selector{declarations}". Throws PlanError on a piece without a brace.
template <typename Take>
void forEachRule(std::string_view text, Take&& take)
{
    const std::string_view all{trimmed(text)};
    std::size_t start{0};
    while (start <= all.size()) {
        const std::size_t tab{std::min(all.find('\t', start), all.size())};
        const std::string_view raw{all.substr(start, tab - start)};
        start = tab + 1;
        if (raw.size() < 2 || (raw.size() < 8 && utf16Length(raw) < 2)) {
            continue;
        }
        const std::string_view piece{trimmed(raw)};
        const std::size_t open{findBrace(piece, 0)};
        if (open == piece.size()) {
            throw PlanError{"style rule without a brace: \"" + std::string{piece} + '"'};
        }
        take(piece.substr(0, open), piece.substr(open + 1, findBrace(piece, open + 1) - open - 1));
    }
}

// The rules a rewrite looks classes up in, viewed in place in the style text (which must stay
// alive meanwhile). Only ".name" selectors can match a class; they are kept without the dot,
// sorted, the last rule of each selector winning. A plan has a few dozen rules at most: a small
// array (scanned when short, searched by halves otherwise) beats building a hash map of owned
// strings on every restyling.
class RuleTable {
public:
    explicit RuleTable(std::string_view styleText)
    {
        rules_.reserve(32);
        forEachRule(styleText, [this](std::string_view selector, std::string_view declarations) {
            if (!selector.empty() && selector.front() == '.') {
                rules_.push_back(Rule{selector.substr(1), declarations});
            }
        });
        std::stable_sort(rules_.begin(), rules_.end(), [](const Rule& a, const Rule& b) { return a.selector < b.selector; });
        // Of equal selectors (now adjacent, in text order) the last one stays.
        std::size_t kept{0};
        for (std::size_t i{0}; i < rules_.size(); ++i) {
            if (i + 1 == rules_.size() || rules_[i + 1].selector != rules_[i].selector) {
                rules_[kept++] = rules_[i];
            }
        }
        rules_.resize(kept);
    }

    // The declarations of ".className", or nothing.
    [[nodiscard]] std::optional<std::string_view> find(std::string_view className) const
    {
        if (rules_.size() <= kLinear) {
            // Class names are a few characters (st0 ... st12): compared here from their end, where
            // they differ, without a library call each.
            for (const Rule& rule : rules_) {
                if (rule.selector.size() == className.size() && std::equal(className.rbegin(), className.rend(), rule.selector.rbegin())) {
                    return rule.declarations;
                }
            }
            return std::nullopt;
        }
        const auto found{std::lower_bound(rules_.begin(), rules_.end(), className,
                                          [](const Rule& rule, std::string_view name) { return rule.selector < name; })};
        if (found == rules_.end() || found->selector != className) {
            return std::nullopt;
        }
        return found->declarations;
    }

private:
    static constexpr std::size_t kLinear{24};
    std::vector<Rule> rules_;
};

// An element's "class" and "style" attributes, found in one pass over its attributes (a lookup
// by name compares every attribute's name; plan elements carry several).
struct ClassAndStyle {
    pugi::xml_attribute classAttribute;
    pugi::xml_attribute style;
};

ClassAndStyle classAndStyle(const pugi::xml_node& element)
{
    ClassAndStyle found;
    for (pugi::xml_attribute attribute{element.first_attribute()}; attribute; attribute = attribute.next_attribute()) {
        const char* name{attribute.name()};
        if (name[0] == 'c' && !found.classAttribute && std::strcmp(name, "class") == 0) {
            found.classAttribute = attribute;
        } else if (name[0] == 's' && !found.style && std::strcmp(name, "style") == 0) {
            found.style = attribute;
        }
    }
    return found;
}

// Sets the element's style to the declarations (replacing its own), or removes it when there
// are none; then removes the class attribute.
void applyRule(pugi::xml_node& element, const ClassAndStyle& attributes, std::optional<std::string_view> declarations)
{
    if (!declarations) {
        if (attributes.style) {
            element.remove_attribute(attributes.style);
        }
    } else {
        pugi::xml_attribute style{attributes.style ? attributes.style : element.append_attribute("style")};
        style.set_value(declarations->data(), declarations->size());
    }
    element.remove_attribute(attributes.classAttribute);
}

// A group child's class value: one class takes its rule; two or more take the rules of the
// first two joined by one space. A class without a rule contributes nothing.
void restyleGroupChild(pugi::xml_node& child, const ClassAndStyle& attributes, const RuleTable& rules, std::string& joined)
{
    const std::string_view value{attributes.classAttribute.value()};
    const std::size_t space{value.find(' ')};
    if (space == std::string_view::npos) {
        applyRule(child, attributes, rules.find(value));
        return;
    }
    const std::string_view rest{value.substr(space + 1)};
    const std::optional<std::string_view> first{rules.find(value.substr(0, space))};
    const std::optional<std::string_view> next{rules.find(rest.substr(0, rest.find(' ')))};
    if (first && next) {
        joined.assign(*first);
        joined += ' ';
        joined += *next;
        applyRule(child, attributes, joined);
    } else {
        applyRule(child, attributes, first ? first : next);
    }
}

// The elements inside `top`, not counting it.
std::size_t elementsBelow(const pugi::xml_node& top)
{
    std::size_t elements{0};
    for (pugi::xml_node node{top.first_child()}; node;) {
        if (node.type() == pugi::node_element) {
            ++elements;
        }
        if (const pugi::xml_node child{node.first_child()}) {
            node = child;
            continue;
        }
        while (node != top && !node.next_sibling()) {
            node = node.parent();
        }
        node = node == top ? pugi::xml_node{} : node.next_sibling();
    }
    return elements;
}

// The inner text of a style element: its text and CDATA descendants joined in order. The usual
// element holds one text node, read in place; otherwise the text is joined into `joined`.
std::string_view styleText(const pugi::xml_node& styleElement, std::string& joined)
{
    const pugi::xml_node only{styleElement.first_child()};
    if (only && !only.next_sibling() && (only.type() == pugi::node_pcdata || only.type() == pugi::node_cdata)) {
        return only.value();
    }
    for (pugi::xml_node node{only}; node;) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            joined += node.value();
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling() && node != styleElement) {
            node = node.parent();
        }
        if (!node || node == styleElement) {
            break;
        }
        node = node.next_sibling();
    }
    return joined;
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

QString failedRequest(const QUrl& url, const QString& cause)
{
    return QStringLiteral("GET %1: %2").arg(url.toString(), cause);
}

} // namespace

ConverterSvgToPng::ConverterSvgToPng(QObject* parent) : ConverterSvgToPng{Limits{}, parent} {}

ConverterSvgToPng::ConverterSvgToPng(Limits limits, QObject* parent)
    : QObject{parent}, http_{MyHttpOverrides::global().createHttpClient(this)}, limits_{limits}
{
}

ConverterSvgToPng::~ConverterSvgToPng()
{
    // Requests in flight end now, as failures, rather than leaving their awaiters hanging
    // on replies that the client deletes with itself.
    const auto replies{http_->findChildren<QNetworkReply*>()};
    for (QNetworkReply* reply : replies) {
        reply->abort();
    }
}

QCoro::Task<QString> ConverterSvgToPng::getStringSvgImage(QString url)
{
    // Awaited into a plain variable: GCC 12 mishandles co_await inside a braced initialiser.
    const QString text = co_await _loadStringSvgUrl(std::move(url));
    co_return QString::fromStdString(restyle(text.toStdString()));
}

QCoro::Task<QString> ConverterSvgToPng::_loadStringSvgUrl(QString url)
{
    FetchedPlan fetched = co_await fetchPlan(std::move(url));
    co_return std::move(fetched.text);
}

QCoro::Task<FetchedPlan> ConverterSvgToPng::fetchPlan(QString url, PlanValidators known)
{
    const QUrl address{url};
    const QString scheme{address.scheme()};
    // Plan URLs come from the back-end's records: never let one read a local file or any
    // other resource behind a non-HTTP scheme.
    if (!address.isValid() || (scheme != u"http" && scheme != u"https") || address.host().isEmpty()) {
        throw PlanError{failedRequest(address, QStringLiteral("only absolute http and https plan URLs are fetched")).toStdString()};
    }

    QNetworkRequest request{address};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(0); // the two limits below replace Qt's single inactivity limit
    if (!known.etag.isEmpty()) {
        request.setRawHeader("If-None-Match", known.etag);
    }
    if (!known.lastModified.isEmpty()) {
        request.setRawHeader("If-Modified-Since", known.lastModified);
    }
    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply{http_->get(request)};

    // The connect limit until the request is on the wire, then the receive limit for the whole
    // body: an answer trickled a byte at a time ends like one that never comes.
    struct Watch {
        bool sent{false};
        QString failure;
    };
    const auto watch{std::make_shared<Watch>()};
    auto* timer{new QTimer{reply.get()}};
    timer->setSingleShot(true);
    const Limits limits{limits_};
    connect(reply.get(), &QNetworkReply::requestSent, timer, [timer, watch, limits] {
        if (!watch->sent) {
            watch->sent = true;
            timer->start(limits.receive);
        }
    });
    connect(timer, &QTimer::timeout, reply.get(), [watch, limits, replyPtr = reply.get()] {
        watch->failure = watch->sent ? QStringLiteral("the answer did not arrive within %1 ms").arg(limits.receive.count())
                                     : QStringLiteral("no connection within %1 ms").arg(limits.connect.count());
        replyPtr->abort();
    });
    // A body too large for a plan is not received to its end (nor kept).
    const auto tooLarge{[watch, replyPtr = reply.get()](qint64 bytes) {
        if (bytes > static_cast<qint64>(kMaxBytes) && watch->failure.isEmpty()) {
            watch->failure = QStringLiteral("the plan is larger than %1 bytes").arg(kMaxBytes);
            replyPtr->abort();
        }
    }};
    connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), [tooLarge, replyPtr = reply.get()] {
        tooLarge(replyPtr->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    connect(reply.get(), &QNetworkReply::downloadProgress, reply.get(), [tooLarge](qint64 received, qint64) { tooLarge(received); });
    // What has arrived, decompressed: a small compressed answer may unpack to far more.
    connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [tooLarge, replyPtr = reply.get()] { tooLarge(replyPtr->bytesAvailable()); });
    timer->start(limits_.connect);

    co_await reply.get();
    timer->stop();

    if (!watch->failure.isEmpty()) {
        throw PlanError{failedRequest(address, watch->failure).toStdString()};
    }
    if (reply->error() != QNetworkReply::NoError) {
        throw PlanError{failedRequest(address, reply->errorString()).toStdString()};
    }
    const QVariant status{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute)};
    FetchedPlan fetched;
    if (status.isValid() && status.toInt() == 304 && !known.isEmpty()) {
        fetched.notModified = true;
        fetched.validators = known;
        co_return fetched;
    }
    if (!status.isValid() || status.toInt() != 200) {
        co_return fetched;
    }
    fetched.text = QString::fromUtf8(reply->readAll());
    fetched.validators = {reply->rawHeader("ETag"), reply->rawHeader("Last-Modified")};
    co_return fetched;
}

void ConverterSvgToPng::parse(pugi::xml_document& document, std::string_view svgText)
{
    // A fragment parse keeps the white space between top-level nodes, which decides what the
    // document's first child is; well-formedness at the top level is checked below instead.
    constexpr unsigned options{pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_pi
                               | pugi::parse_comments | pugi::parse_ws_pcdata | pugi::parse_fragment};
    const pugi::xml_parse_result result{document.load_buffer(svgText.data(), svgText.size(), options, pugi::encoding_utf8)};
    if (!result) {
        throw PlanError{"invalid SVG text at offset " + std::to_string(result.offset) + ": " + result.description()};
    }
    int roots{0};
    for (const pugi::xml_node& node : document.children()) {
        if (node.type() == pugi::node_element) {
            ++roots;
        } else if (node.type() == pugi::node_cdata || (node.type() == pugi::node_pcdata && !trimmed(node.value()).empty())) {
            throw PlanError{"invalid SVG text: character data outside the root element"};
        }
    }
    if (roots != 1) {
        throw PlanError{roots == 0 ? "invalid SVG text: no root element" : "invalid SVG text: more than one root element"};
    }
}

std::string ConverterSvgToPng::restyle(std::string_view svgText)
{
    if (svgText.size() > kMaxBytes) {
        throw PlanError{"the plan is larger than " + std::to_string(kMaxBytes) + " bytes"};
    }
    const std::optional<std::string> expanded{expandInternalEntities(svgText, kMaxEntityExpansion)};
    if (expanded) {
        svgText = *expanded;
    }
    pugi::xml_document document;
    parse(document, svgText);
    // The element count is bounded by the rewrite's own walk, before it changes anything.
    _getNewXmlDocument(document);
    StringWriter writer;
    writer.text.reserve(svgText.size() + svgText.size() / 4);
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(writer.text);
}

void ConverterSvgToPng::_getNewXmlDocument(pugi::xml_document& document)
{
    // Every element counts towards kMaxElements, those inside a subtree the walk passes over
    // too; the walk is the only one over the whole document (each step of it is a call into
    // pugixml, and on a small plan the walks were a fifth of the restyling).
    std::size_t elements{0};
    const auto count = [&elements](std::size_t more) {
        elements += more;
        if (elements > kMaxElements) {
            throw PlanError{"the plan has more than " + std::to_string(kMaxElements) + " elements"};
        }
    };
    // One walk finds what the steps need. Whether a pattern goes depends only on its own child
    // count, which nothing before it in document order changes, so it is decided on the way;
    // nothing inside a pattern that goes, or inside the style element that goes, is looked at
    // again (the later steps would not find it in the document).
    std::vector<pugi::xml_node> doomed;
    std::vector<pugi::xml_node> groups;
    pugi::xml_node style;
    groups.reserve(32);
    for (pugi::xml_node node{document.first_child()}; node;) {
        bool descend{node.type() == pugi::node_element};
        if (descend) {
            count(1);
            // Compared in place: a name is NUL-terminated, and most names are not these three.
            const char* name{node.name()};
            if (name[0] == 'g' && name[1] == '\0') {
                groups.push_back(node);
            } else if (name[0] == 'p' && std::strcmp(name, "pattern") == 0 && childCount(node) <= 1) {
                doomed.push_back(node);
                descend = false;
            } else if (name[0] == 's' && !style && std::strcmp(name, "style") == 0) {
                style = node;
                descend = false;
            }
            if (!descend) {
                count(elementsBelow(node));
            }
        }
        if (descend) {
            if (const pugi::xml_node child{node.first_child()}) {
                node = child;
                continue;
            }
        }
        for (pugi::xml_node next{node.next_sibling()};; next = node.next_sibling()) {
            if (next) {
                node = next;
                break;
            }
            node = node.parent();
            if (!node) {
                break;
            }
        }
    }

    // 1. Near-empty patterns leave the drawing.
    for (pugi::xml_node& pattern : doomed) {
        pattern.parent().remove_child(pattern);
    }

    // 2. The first style element gives the rules. It leaves the drawing once the rules have been
    // applied (they are read in place in its text); until then steps 3 and 4 pass it over, as
    // if it were gone already.
    if (!style) {
        throw PlanError{"the SVG has no style element"};
    }
    std::string joined;
    const RuleTable rules{styleText(style, joined)};

    // 3. Direct children of every group, nested groups included.
    std::string scratch;
    for (const pugi::xml_node& group : groups) {
        for (pugi::xml_node child{group.first_child()}; child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element || child == style) {
                continue;
            }
            if (const ClassAndStyle attributes{classAndStyle(child)}; attributes.classAttribute) {
                restyleGroupChild(child, attributes, rules, scratch);
            }
        }
    }

    // 4. Children of the document's first node: the root's children only when the text
    // starts with the root element itself.
    pugi::xml_node first{document.first_child()};
    if (first == style) {
        first = first.next_sibling();
    }
    for (pugi::xml_node child{first.first_child()}; child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || child == style) {
            continue;
        }
        if (const ClassAndStyle attributes{classAndStyle(child)}; attributes.classAttribute) {
            applyRule(child, attributes, rules.find(attributes.classAttribute.value()));
        }
    }

    style.parent().remove_child(style);
}

ConverterSvgToPng::StyleMap ConverterSvgToPng::_getMapStyle(const pugi::xml_node& styleElement)
{
    std::string joined;
    StyleMap map;
    map.reserve(16);
    forEachRule(styleText(styleElement, joined), [&map](std::string_view selector, std::string_view declarations) {
        map.insert_or_assign(std::string{selector}, std::string{declarations});
    });
    return map;
}

} // namespace marlowen
