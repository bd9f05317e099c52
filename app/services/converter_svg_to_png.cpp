#include "services/converter_svg_to_png.h"

#include "core/my_http_overrides.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace marlowen {

namespace {

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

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

// Looks up "." + className; `key` is a buffer reused across lookups.
const std::string* rule(const ConverterSvgToPng::StyleMap& map, std::string_view className, std::string& key)
{
    key.assign(1, '.');
    key += className;
    const auto found{map.find(key)};
    return found != map.end() ? &found->second : nullptr;
}

void setStyle(pugi::xml_node& element, const std::string* declarations)
{
    if (declarations == nullptr) {
        element.remove_attribute("style");
        return;
    }
    pugi::xml_attribute style{element.attribute("style")};
    if (!style) {
        style = element.append_attribute("style");
    }
    style.set_value(declarations->c_str());
}

// Scratch texts shared by one rewrite.
struct Scratch {
    std::string key;
    std::string joined;
};

// A group child's class value: one class takes its rule; two or more take the rules of the
// first two joined by one space. A class without a rule contributes nothing.
void restyleGroupChild(pugi::xml_node& child, const pugi::xml_attribute& classAttribute, const ConverterSvgToPng::StyleMap& map, Scratch& scratch)
{
    const std::string_view value{classAttribute.value()};
    const std::size_t space{value.find(' ')};
    if (space == std::string_view::npos) {
        setStyle(child, rule(map, value, scratch.key));
    } else {
        const std::string_view rest{value.substr(space + 1)};
        const std::string* first{rule(map, value.substr(0, space), scratch.key)};
        const std::string* next{rule(map, rest.substr(0, rest.find(' ')), scratch.key)};
        if (first != nullptr && next != nullptr) {
            scratch.joined.assign(*first);
            scratch.joined += ' ';
            scratch.joined += *next;
            setStyle(child, &scratch.joined);
        } else {
            setStyle(child, first != nullptr ? first : next);
        }
    }
    child.remove_attribute(classAttribute);
}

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
    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply{http_->get(request)};

    // One timer: the connect limit until the request is on the wire, then the receive limit,
    // restarted by every piece of the answer.
    struct Watch {
        bool sent{false};
        QString timedOut;
    };
    const auto watch{std::make_shared<Watch>()};
    auto* timer{new QTimer{reply.get()}};
    timer->setSingleShot(true);
    const Limits limits{limits_};
    connect(reply.get(), &QNetworkReply::requestSent, timer, [timer, watch, limits] {
        watch->sent = true;
        timer->start(limits.receive);
    });
    connect(reply.get(), &QNetworkReply::downloadProgress, timer, [timer, limits] { timer->start(limits.receive); });
    connect(timer, &QTimer::timeout, reply.get(), [watch, limits, replyPtr = reply.get()] {
        watch->timedOut = watch->sent ? QStringLiteral("no answer within %1 ms").arg(limits.receive.count())
                                      : QStringLiteral("no connection within %1 ms").arg(limits.connect.count());
        replyPtr->abort();
    });
    timer->start(limits_.connect);

    co_await reply.get();
    timer->stop();

    if (!watch->timedOut.isEmpty()) {
        throw PlanError{failedRequest(address, watch->timedOut).toStdString()};
    }
    if (reply->error() != QNetworkReply::NoError) {
        throw PlanError{failedRequest(address, reply->errorString()).toStdString()};
    }
    const QVariant status{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute)};
    if (!status.isValid() || status.toInt() != 200) {
        co_return QString{};
    }
    co_return QString::fromUtf8(reply->readAll());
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
    pugi::xml_document document;
    parse(document, svgText);
    _getNewXmlDocument(document);
    StringWriter writer;
    writer.text.reserve(svgText.size() + svgText.size() / 4);
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return std::move(writer.text);
}

void ConverterSvgToPng::_getNewXmlDocument(pugi::xml_document& document)
{
    // One walk finds what the steps need. Whether a pattern goes depends only on its own child
    // count, which nothing before it in document order changes, so it is decided on the way;
    // nothing inside a pattern that goes, or inside the style element that goes, is looked at
    // again (the later steps would not find it in the document).
    std::vector<pugi::xml_node> doomed;
    std::vector<pugi::xml_node> groups;
    pugi::xml_node style;
    for (pugi::xml_node node{document.first_child()}; node;) {
        bool descend{node.type() == pugi::node_element};
        if (descend) {
            const std::string_view name{node.name()};
            if (name == "pattern" && childCount(node) <= 1) {
                doomed.push_back(node);
                descend = false;
            } else if (name == "style" && !style) {
                style = node;
                descend = false;
            } else if (name == "g") {
                groups.push_back(node);
            }
        }
        if (descend && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
        }
        if (node) {
            node = node.next_sibling();
        }
    }

    // 1. Near-empty patterns leave the drawing.
    for (pugi::xml_node& pattern : doomed) {
        pattern.parent().remove_child(pattern);
    }

    // 2. The first style element becomes the rule map and leaves the drawing.
    if (!style) {
        throw PlanError{"the SVG has no style element"};
    }
    const StyleMap map{_getMapStyle(style)};
    style.parent().remove_child(style);

    // 3. Direct children of every group, nested groups included.
    Scratch scratch;
    for (const pugi::xml_node& group : groups) {
        for (pugi::xml_node child{group.first_child()}; child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            if (const pugi::xml_attribute classAttribute{child.attribute("class")}) {
                restyleGroupChild(child, classAttribute, map, scratch);
            }
        }
    }

    // 4. Children of the document's first node: the root's children only when the text
    // starts with the root element itself.
    for (pugi::xml_node child{document.first_child().first_child()}; child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        const pugi::xml_attribute classAttribute{child.attribute("class")};
        if (!classAttribute) {
            continue;
        }
        setStyle(child, rule(map, classAttribute.value(), scratch.key));
        child.remove_attribute(classAttribute);
    }
}

ConverterSvgToPng::StyleMap ConverterSvgToPng::_getMapStyle(const pugi::xml_node& styleElement)
{
    // The usual style element holds one text node: read it in place.
    std::string joined;
    std::string_view text;
    const pugi::xml_node only{styleElement.first_child()};
    if (only && !only.next_sibling() && (only.type() == pugi::node_pcdata || only.type() == pugi::node_cdata)) {
        text = only.value();
    } else {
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
        text = joined;
    }

    StyleMap map;
    map.reserve(16);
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
        const std::size_t open{piece.find_first_of("{}")};
        if (open == std::string_view::npos) {
            throw PlanError{"style rule without a brace: \"" + std::string{piece} + '"'};
        }
        const std::string_view rest{piece.substr(open + 1)};
        const std::string_view value{rest.substr(0, std::min(rest.find_first_of("{}"), rest.size()))};
        map.insert_or_assign(std::string{piece.substr(0, open)}, std::string{value});
    }
    return map;
}

} // namespace marlowen
