#include "services/server_api.h"

#include "core/background.h"
#include "core/developer_log.h"
#include "core/dot_env.h"
#include "core/health_counters.h"
#include "core/load_retry.h"
#include "core/log_text.h"
#include "core/my_http_overrides.h"
#include "models/decode_error.h"
#include "services/backend_health.h"
#include "services/quarter_layout.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <system_error>

namespace marlowen {

namespace {

// Answers from this size on give their memory back to the system once decoded.
constexpr qsizetype kLargeAnswerBytes{qsizetype{4} << 20};
// Redirects followed per request before the request fails.
constexpr int kMaxRedirects{5};

const QString kHousesPath{QStringLiteral("/building_groups")};
const QString kSectionsPath{QStringLiteral("/building_masterplan")};
const QString kFloorsPath{QStringLiteral("/floor_masterplan")};
const QString kFacetsPath{QStringLiteral("/building_group/facets")};

// A time limit as its log line gives it: "20" for 20 s, "0.25" for a test's 250 ms.
QString seconds(std::chrono::milliseconds limit)
{
    return QString::number(static_cast<double>(limit.count()) / 1000.0);
}

std::vector<QueryPair> withConstantPairs(std::vector<QueryPair> pairs)
{
    std::vector<QueryPair> query{
        {QStringLiteral("filter_type"), QStringLiteral("price")},
        {QStringLiteral("complex"), QuarterLayout::kComplexId},
    };
    query.insert(query.end(), std::make_move_iterator(pairs.begin()), std::make_move_iterator(pairs.end()));
    return query;
}

template <class T>
QueryValue orEmpty(const std::optional<T>& value)
{
    if (value) {
        return QueryValue{*value};
    }
    return QueryValue{QString{}};
}

bool isHttpScheme(const QUrl& url)
{
    return url.scheme() == u"http" || url.scheme() == u"https";
}

std::unique_ptr<QNetworkAccessManager> makeHttpClient()
{
    return std::unique_ptr<QNetworkAccessManager>{MyHttpOverrides::global().createHttpClient(nullptr)};
}

} // namespace

NetworkFailure::NetworkFailure(ClientFailure cause)
    : std::runtime_error{"network failure: " + cause.text.toStdString()}, request_{std::move(cause)}
{
}

QString encodeQueryComponent(const QString& text)
{
    static constexpr char kHex[]{"0123456789ABCDEF"};
    const QByteArray bytes{text.toUtf8()};
    QString encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte{static_cast<unsigned char>(c)};
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.'
            || byte == '_' || byte == '~') {
            encoded += QLatin1Char(c);
        } else if (byte == ' ') {
            encoded += u'+';
        } else {
            encoded += u'%';
            encoded += QLatin1Char(kHex[byte >> 4]);
            encoded += QLatin1Char(kHex[byte & 0x0F]);
        }
    }
    return encoded;
}

QString buildQueryText(const std::vector<QueryPair>& pairs)
{
    QString query;
    for (const auto& [key, value] : pairs) {
        if (!query.isEmpty()) {
            query += u'&';
        }
        query += encodeQueryComponent(key);
        query += u'=';
        if (const auto* text{std::get_if<QString>(&value)}) {
            query += encodeQueryComponent(*text);
        } else if (const auto* integer{std::get_if<std::int64_t>(&value)}) {
            query += QString::number(*integer);
        } else {
            query += formatQueryNumber(std::get<double>(value));
        }
    }
    return query;
}

std::vector<QueryPair> filterQueryPairs(const FilterModel& filter)
{
    return {
        {QStringLiteral("room"), createQueryString(filter.rooms)},
        {QStringLiteral("building"), createQueryString(filter.buildings)},
        {QStringLiteral("floor_0"), orEmpty(filter.floorFrom)},
        {QStringLiteral("floor_1"), orEmpty(filter.floorTo)},
        {QStringLiteral("price_0"), orEmpty(filter.minPrice)},
        {QStringLiteral("price_1"), orEmpty(filter.maxPrice)},
        {QStringLiteral("euro"), filter.euro.value_or(false) ? QueryValue{std::int64_t{2}} : QueryValue{QString{}}},
    };
}

std::vector<QueryPair> requestQueryPairs(std::vector<QueryPair> pairs)
{
    return withConstantPairs(std::move(pairs));
}

QString joinAddress(const QString& baseAddress, const QString& path)
{
    const QString address{baseAddress + path};
    const QStringList pieces{address.split(QStringLiteral(":/"))};
    if (pieces.size() != 2) {
        return address;
    }
    QString rest{pieces[1]};
    rest.replace(QStringLiteral("//"), QStringLiteral("/"));
    return pieces[0] + QStringLiteral(":/") + rest;
}

bool isJsonMediaType(const QByteArray& contentType)
{
    const QByteArray mediaType{contentType.split(';').constFirst().trimmed().toLower()};
    if (mediaType == "application/json" || mediaType == "text/json") {
        return true;
    }
    const qsizetype slash{mediaType.indexOf('/')};
    return slash > 0 && mediaType.indexOf('/', slash + 1) < 0 && mediaType.sliced(slash + 1).endsWith("+json");
}

ServerApi* ServerApi::_serverApi{nullptr};

ServerApi::ServerApi(QString baseAddress) : baseAddress_{std::move(baseAddress)}, http_{makeHttpClient()} {}

ServerApi::~ServerApi() = default;

std::unique_ptr<ServerApi> ServerApi::_internal(const DotEnv& environment)
{
    if (environment.value(u"BASE_URL", QString{}).trimmed().isEmpty()) {
        throw InvalidBaseAddressError{"BASE_URL is missing: the settings must name the sales back-end, e.g. BASE_URL=https://sales.example.org"};
    }
    const QString baseAddress{environment.value(u"BASE_URL", QString{}) + QStringLiteral("/api")};
    const QUrl url{baseAddress};
    if (!url.isValid() || url.host().isEmpty() || !isHttpScheme(url)) {
        throw InvalidBaseAddressError{"invalid base address \"" + logSafe(baseAddress).toStdString()
                                      + "\": BASE_URL must be an absolute http or https address with a host"};
    }
    return std::unique_ptr<ServerApi>{new ServerApi{baseAddress}};
}

ServerApi& ServerApi::instance(const DotEnv* environment)
{
    if (_serverApi == nullptr) {
        if (environment == nullptr) {
            throw NotInitialisedError{"ServerApi: the environment file is not loaded"};
        }
        // Lives for the whole run, like the event loop it works on.
        _serverApi = _internal(*environment).release();
    }
    return *_serverApi;
}

std::unique_ptr<ServerApi> ServerApi::fromEnvironment(const DotEnv& environment)
{
    return _internal(environment);
}

std::unique_ptr<ServerApi> ServerApi::fromEnvironment(const DotEnv& environment, std::chrono::milliseconds connectLimit,
                                                      std::chrono::milliseconds answerLimit)
{
    auto api{_internal(environment)};
    api->connectLimit_ = connectLimit;
    api->answerLimit_ = answerLimit;
    return api;
}

void ServerApi::raise(ClientFailure failure, bool quiet)
{
    BackendHealth::global().failed();
    if (!quiet) {
        devLog(bracketed(failure.text));
    }
    throw NetworkFailure{std::move(failure)};
}

QCoro::Task<ServerApi::Answer> ServerApi::send(QString path, std::vector<QueryPair> query, bool quiet)
{
    const QString address{joinAddress(baseAddress_, path) + u'?' + buildQueryText(withConstantPairs(std::move(query)))};
    const QUrl url{QUrl::fromEncoded(address.toUtf8())};

    QNetworkRequest request{url};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // Qt follows redirects to http and https only, and never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Qt's transfer timeout also runs while a request waits for one of the six connections per
    // server, so behind stalled answers it would fail requests that never had their chance. The
    // limits below run only while a request has a connection of its own.
    request.setTransferTimeout(0);
    // An answer with a Content-Length up to the limit goes into one buffer that Qt's network
    // thread fills; without it every few kilobytes travel to this thread as a queued chunk,
    // and tens of megabytes of them hold up frames for hundreds of milliseconds.
    request.setAttribute(QNetworkRequest::MaximumDownloadBufferSizeAttribute, kMaxAnswerBytes);

    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply{http_->get(request)};
    QByteArray body;
    // Why the client ended the request itself, if it did.
    QString stopped;
    QTimer connectLimit;
    QTimer answerLimit;
    connectLimit.setSingleShot(true);
    answerLimit.setSingleShot(true);
    const auto stop{[&](const QString& why) {
        if (stopped.isEmpty()) {
            stopped = why;
            // Queued: aborting finishes the reply, which would resume this coroutine and end
            // its frame from inside one of these handlers.
            QMetaObject::invokeMethod(reply.get(), &QNetworkReply::abort, Qt::QueuedConnection);
        }
    }};
    const auto drain{[&] {
        if (reply->attribute(QNetworkRequest::DownloadBufferAttribute).isValid()) {
            return; // Qt's network thread fills one buffer of the announced size: read it at the end
        }
        if (!stopped.isEmpty()) {
            (void)reply->readAll();
            return;
        }
        // Straight into the answer's own buffer: no chunk is copied twice.
        const qint64 available{reply->bytesAvailable()};
        if (available > 0) {
            const qsizetype before{body.size()};
            body.resize(before + static_cast<qsizetype>(std::min(available, kMaxAnswerBytes + 1)));
            const qint64 read{reply->read(body.data() + before, body.size() - before)};
            body.resize(before + static_cast<qsizetype>(std::max<qint64>(read, 0)));
        }
        if (body.size() > kMaxAnswerBytes) {
            stop(QStringLiteral("the answer is over the limit of %1 MB").arg(kMaxAnswerBytes >> 20));
        }
    }};
    // The timers are the context of every connection: they go with this frame.
    QObject::connect(reply.get(), &QNetworkReply::socketStartedConnecting, &connectLimit, [&] {
        if (!answerLimit.isActive()) {
            connectLimit.start(connectLimit_);
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::requestSent, &connectLimit, [&] {
        connectLimit.stop();
        if (!answerLimit.isActive()) {
            answerLimit.start(answerLimit_);
        }
    });
    QObject::connect(&connectLimit, &QTimer::timeout, &connectLimit,
                     [&] { stop(QStringLiteral("no connection within %1 s").arg(seconds(connectLimit_))); });
    QObject::connect(&answerLimit, &QTimer::timeout, &answerLimit,
                     [&] { stop(QStringLiteral("no complete answer within %1 s").arg(seconds(answerLimit_))); });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &connectLimit, [&] {
        const QVariant length{reply->header(QNetworkRequest::ContentLengthHeader)};
        if (length.isValid() && length.toLongLong() > kMaxAnswerBytes) {
            stop(QStringLiteral("the answer is over the limit of %1 MB (%2 bytes announced)").arg(kMaxAnswerBytes >> 20).arg(length.toLongLong()));
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &connectLimit, drain);
    co_await reply.get();
    if (stopped.isEmpty()) {
        drain();
    }

    const QVariant statusAttribute{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute)};
    const std::optional<int> status{statusAttribute.isValid() ? std::optional{statusAttribute.toInt()} : std::nullopt};
    const QString prefix{QStringLiteral("GET %1: ").arg(displayUrl(reply->url()))};
    if (!stopped.isEmpty()) {
        raise({prefix + stopped, url, std::nullopt}, quiet);
    }
    // Connection-level failures (refused, closed, timed out, TLS, proxy, too many redirects)
    // come without a usable status, whatever the status attribute holds.
    const QNetworkReply::NetworkError error{reply->error()};
    if (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) {
        raise({prefix + reply->errorString(), url, std::nullopt}, quiet);
    }
    if (status && (*status < 200 || *status > 299)) {
        const QString reason{reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()};
        raise({prefix + QStringLiteral("HTTP status %1 %2").arg(*status).arg(reason).trimmed(), url, status}, quiet);
    }
    if (error != QNetworkReply::NoError || !status) {
        raise({prefix + reply->errorString(), url, status}, quiet);
    }
    Answer answer{*status, isJsonMediaType(reply->rawHeader("Content-Type")), std::move(body), {}, 0, displayUrl(reply->url())};
    if (const QVariant buffer{reply->attribute(QNetworkRequest::DownloadBufferAttribute)}; buffer.isValid()) {
        // Handed to the decoding thread as it is; copying tens of megabytes here costs frames.
        answer.filled = buffer.value<QSharedPointer<char>>();
        answer.filledSize = static_cast<qsizetype>(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    }
    co_return answer;
}

namespace {

// What decoding an answer on a worker thread gives back to the UI thread.
template <class Result>
struct Decoded {
    std::optional<Result> result;
    // The decoder's failure, passed on to the caller as it is.
    std::exception_ptr error;
    // A body that claims to be JSON and is not, or one over the record limit: the client's failure.
    QString clientFailure;
};

} // namespace

template <class Result, class Decode>
QCoro::Task<Result> ServerApi::request(QString path, std::vector<QueryPair> query, Decode decode)
{
    HealthCounters::Load load{healthCounters()};
    // Read before the first wait: the scope covers only the call.
    const bool quiet{QuietFailures::active()};
    Answer answer{co_await send(path, std::move(query), quiet)};
    if (answer.status != 200) {
        load.answered();
        BackendHealth::global().answered();
        co_return Result{};
    }
    const QString where{answer.where};
    const QUrl url{joinAddress(baseAddress_, path)};
    // Decoding a large answer takes as long as many frames: it runs on a worker thread, and
    // the body is handed over, so the text exists once and goes when the decode ends.
    auto body{std::make_shared<Answer>(std::move(answer))};
    auto work{[body, decode] {
        Decoded<Result> out;
        if (body->filled) {
            // One copy, into a buffer with the parser's padding; Qt's goes with the reply.
            body->body.reserve(body->filledSize + kAnswerPadding);
            body->body.append(body->filled.get(), body->filledSize);
            body->filled.reset();
        }
        try {
            out.result.emplace(decodeBody(*body, decode));
        } catch (const DecodeError& error) {
            if (error.kind() == DecodeError::Kind::Syntax) {
                out.clientFailure = QStringLiteral("the JSON body does not parse (%1)").arg(QString::fromStdString(error.what()));
            } else if (error.kind() == DecodeError::Kind::Limit) {
                out.clientFailure = QStringLiteral("the answer holds %1").arg(QString::fromStdString(error.reason()));
            } else {
                out.error = std::current_exception();
            }
        } catch (...) {
            out.error = std::current_exception();
        }
        const bool large{body->body.size() > kLargeAnswerBytes};
        body->body = QByteArray{};
        if (large) {
            returnFreedMemory();
        }
        return out;
    }};
    // Awaited into a plain variable: GCC 12 mishandles co_await inside a braced initialiser.
    Decoded<Result> decoded = co_await inBackground(std::move(work));
    if (!decoded.clientFailure.isEmpty()) {
        raise({QStringLiteral("GET %1: %2").arg(where, decoded.clientFailure), url, 200}, quiet);
    }
    if (decoded.error) {
        BackendHealth::global().failed();
        std::rethrow_exception(decoded.error);
    }
    load.answered();
    BackendHealth::global().answered();
    co_return std::move(*decoded.result);
}

template <class Decode>
auto ServerApi::decodeBody(const Answer& answer, const Decode& decode)
{
    if (!answer.json) {
        // Not JSON: the text itself, as a JSON string, is what the decoder gets.
        return decode(nlohmann::ordered_json(QString::fromUtf8(answer.body).toStdString()).dump(), TextPadding::None);
    }
    if (answer.body.isEmpty()) {
        // An empty JSON body has no value: the decoder gets null.
        return decode(std::string_view{"null"}, TextPadding::None);
    }
    const std::string_view text{answer.body.constData(), static_cast<std::size_t>(answer.body.size())};
    if (!simdjson::validate_utf8(text.data(), text.size())) {
        const QByteArray repaired{QString::fromUtf8(answer.body).toUtf8()};
        return decode(std::string_view{repaired.constData(), static_cast<std::size_t>(repaired.size())}, TextPadding::None);
    }
    return decode(text, answer.body.capacity() - answer.body.size() >= kAnswerPadding ? TextPadding::Padded : TextPadding::None);
}

QCoro::Task<std::vector<InfoHouse>> ServerApi::getHouse()
{
    return request<std::vector<InfoHouse>>(kHousesPath, {}, [](std::string_view text, TextPadding padding) { return placed(infoHouseFromJson(text, padding)); });
}

QCoro::Task<std::vector<InfoSection>> ServerApi::getSections(std::int64_t houseId)
{
    return request<std::vector<InfoSection>>(kSectionsPath, {{QStringLiteral("building_group"), houseId}},
                                             [](std::string_view text, TextPadding padding) { return placed(infoSectionFromJson(text, padding)); });
}

QCoro::Task<std::vector<InfoSection>> ServerApi::getAllSections()
{
    return request<std::vector<InfoSection>>(kSectionsPath, {}, [](std::string_view text, TextPadding padding) { return placed(infoSectionFromJson(text, padding)); });
}

QCoro::Task<std::vector<InfoApartment>> ServerApi::getApartment()
{
    return request<std::vector<InfoApartment>>(kFloorsPath, {}, [](std::string_view text, TextPadding padding) { return infoApartmentFromJson(text, padding); });
}

QCoro::Task<std::vector<InfoApartment>> ServerApi::getApartmentFilter(const FilterModel& filter)
{
    return request<std::vector<InfoApartment>>(kFloorsPath, filterQueryPairs(filter),
                                               [](std::string_view text, TextPadding padding) { return infoApartmentFromJson(text, padding); });
}

QCoro::Task<std::optional<FilterDataModel>> ServerApi::getFilterData()
{
    return request<std::optional<FilterDataModel>>(kFacetsPath, {}, [](std::string_view text, TextPadding padding) {
        return std::optional<FilterDataModel>{filterDataModelFromJson(text, padding)};
    });
}

} // namespace marlowen
