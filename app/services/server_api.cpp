#include "services/server_api.h"

#include "core/developer_log.h"
#include "core/dot_env.h"
#include "core/my_http_overrides.h"
#include "models/decode_error.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <system_error>

namespace marlowen {

namespace {

// The quarter's identifier on the back-end; every request names it.
constexpr std::int64_t kComplexId{127};
// Redirects followed per request before the request fails.
constexpr int kMaxRedirects{5};

const QString kHousesPath{QStringLiteral("/building_groups")};
const QString kSectionsPath{QStringLiteral("/building_masterplan")};
const QString kFloorsPath{QStringLiteral("/floor_masterplan")};
const QString kFacetsPath{QStringLiteral("/building_group/facets")};

std::vector<QueryPair> withConstantPairs(std::vector<QueryPair> pairs)
{
    std::vector<QueryPair> query{
        {QStringLiteral("filter_type"), QStringLiteral("price")},
        {QStringLiteral("complex"), kComplexId},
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

QString formatQueryNumber(double value)
{
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    // Fixed notation, shortest digits that read back to the same value (at most 309 digits
    // before the point and 1074 after it, so 1100 characters always suffice).
    char buffer[1100];
    const auto [end, error]{std::to_chars(std::begin(buffer), std::end(buffer), value, std::chars_format::fixed)};
    if (error != std::errc{}) {
        return {};
    }
    QString text{QString::fromLatin1(buffer, end - buffer)};
    if (!text.contains(u'.')) {
        text += QStringLiteral(".0");
    }
    return text;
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
    const QString baseAddress{environment.value(u"BASE_URL", QString{}) + QStringLiteral("/api")};
    const QUrl url{baseAddress};
    if (!url.isValid() || url.host().isEmpty() || !isHttpScheme(url)) {
        throw InvalidBaseAddressError{"invalid base address \"" + baseAddress.toStdString()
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

void ServerApi::raise(ClientFailure failure)
{
    devLog(bracketed(failure.text));
    throw NetworkFailure{std::move(failure)};
}

QCoro::Task<ServerApi::Answer> ServerApi::send(QString path, std::vector<QueryPair> query)
{
    const QString address{joinAddress(baseAddress_, path) + u'?' + buildQueryText(withConstantPairs(std::move(query)))};
    const QUrl url{QUrl::fromEncoded(address.toUtf8())};

    QNetworkRequest request{url};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // Qt follows redirects to http and https only, and never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(0);

    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply{http_->get(request)};
    co_await reply.get();

    const QVariant statusAttribute{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute)};
    const std::optional<int> status{statusAttribute.isValid() ? std::optional{statusAttribute.toInt()} : std::nullopt};
    const QString prefix{QStringLiteral("GET %1: ").arg(reply->url().toString())};
    // Connection-level failures (refused, closed, timed out, TLS, proxy, too many redirects)
    // come without a usable status, whatever the status attribute holds.
    const QNetworkReply::NetworkError error{reply->error()};
    if (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) {
        raise({prefix + reply->errorString(), url, std::nullopt});
    }
    if (status && (*status < 200 || *status > 299)) {
        const QString reason{reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()};
        raise({prefix + QStringLiteral("HTTP status %1 %2").arg(*status).arg(reason).trimmed(), url, status});
    }
    if (error != QNetworkReply::NoError || !status) {
        raise({prefix + reply->errorString(), url, status});
    }
    co_return Answer{*status, isJsonMediaType(reply->rawHeader("Content-Type")), reply->readAll()};
}

template <class Result, class Decode>
QCoro::Task<Result> ServerApi::request(QString path, std::vector<QueryPair> query, Decode decode)
{
    const Answer answer{co_await send(path, std::move(query))};
    if (answer.status != 200) {
        co_return Result{};
    }
    if (!answer.json) {
        // Not JSON: the text itself, as a JSON string, is what the decoder gets.
        co_return decode(nlohmann::ordered_json(QString::fromUtf8(answer.body).toStdString()).dump());
    }
    if (answer.body.isEmpty()) {
        // An empty JSON body has no value: the decoder gets null.
        co_return decode(std::string_view{"null"});
    }
    QByteArray body{answer.body};
    if (!simdjson::validate_utf8(body.constData(), static_cast<std::size_t>(body.size()))) {
        body = QString::fromUtf8(body).toUtf8();
    }
    std::optional<Result> result;
    QString syntaxError;
    try {
        result.emplace(decode(std::string_view{body.constData(), static_cast<std::size_t>(body.size())}));
    } catch (const DecodeError& error) {
        if (error.kind() != DecodeError::Kind::Syntax) {
            throw;
        }
        syntaxError = QString::fromStdString(error.what());
    }
    if (!result) {
        // A body that claims to be JSON and is not fails in the client, not in the decoder.
        const QUrl url{joinAddress(baseAddress_, path)};
        raise({QStringLiteral("GET %1: the JSON body does not parse (%2)").arg(url.toString(), syntaxError), url, answer.status});
    }
    co_return std::move(*result);
}

QCoro::Task<std::vector<InfoHouse>> ServerApi::getHouse()
{
    return request<std::vector<InfoHouse>>(kHousesPath, {}, [](std::string_view text) { return infoHouseFromJson(text); });
}

QCoro::Task<std::vector<InfoSection>> ServerApi::getSections(std::int64_t houseId)
{
    return request<std::vector<InfoSection>>(kSectionsPath, {{QStringLiteral("building_group"), houseId}},
                                             [](std::string_view text) { return infoSectionFromJson(text); });
}

QCoro::Task<std::vector<InfoSection>> ServerApi::getAllSections()
{
    return request<std::vector<InfoSection>>(kSectionsPath, {}, [](std::string_view text) { return infoSectionFromJson(text); });
}

QCoro::Task<std::vector<InfoApartment>> ServerApi::getApartment()
{
    return request<std::vector<InfoApartment>>(kFloorsPath, {}, [](std::string_view text) { return infoApartmentFromJson(text); });
}

QCoro::Task<std::vector<InfoApartment>> ServerApi::getApartmentFilter(const FilterModel& filter)
{
    return request<std::vector<InfoApartment>>(kFloorsPath, filterQueryPairs(filter),
                                               [](std::string_view text) { return infoApartmentFromJson(text); });
}

QCoro::Task<std::optional<FilterDataModel>> ServerApi::getFilterData()
{
    return request<std::optional<FilterDataModel>>(kFacetsPath, {}, [](std::string_view text) {
        return std::optional<FilterDataModel>{filterDataModelFromJson(text)};
    });
}

} // namespace marlowen
