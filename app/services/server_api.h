#pragma once

#include "services/number_text.h"
#include "services/sales_backend.h"

#include <QCoro/QCoroTask>
#include <QSharedPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class QNetworkAccessManager;

namespace marlowen {

class DotEnv;

// BASE_URL is absent or not an absolute http(s) address with a host.
class InvalidBaseAddressError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The API client was asked for before the environment file was loaded.
class NotInitialisedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// What the HTTP client reported: connection refused or lost, TLS, a body that claims to be
// JSON and is not, or a status outside 200 to 299.
struct ClientFailure {
    QString text;
    QUrl url;
    // The HTTP status when a response arrived.
    std::optional<int> status;
};

// The otherwise empty request description that carries the client's failure as its data.
struct RequestDescription {
    std::optional<ClientFailure> data;
};

// A failed request as the callers see it. It is always of kind "unknown" with no message and
// no response, so it carries none of those; the cause travels in the request description.
class NetworkFailure : public std::runtime_error {
public:
    explicit NetworkFailure(ClientFailure cause);

    [[nodiscard]] const RequestDescription& requestOptions() const noexcept { return request_; }
    [[nodiscard]] const ClientFailure& cause() const { return *request_.data; }

private:
    RequestDescription request_;
};

// One query value: text is percent-encoded, numbers are written as they are.
using QueryValue = std::variant<QString, std::int64_t, double>;
using QueryPair = std::pair<QString, QueryValue>;

// Form encoding of a query key or text value: A-Z a-z 0-9 - . _ ~ stay, a space becomes "+",
// every other character is written as its UTF-8 bytes in upper-case %XX.
[[nodiscard]] QString encodeQueryComponent(const QString& text);
// "key=value" items joined by "&" (without the leading "?").
[[nodiscard]] QString buildQueryText(const std::vector<QueryPair>& pairs);
// The seven pairs of the filtered floor query, in their order; absent choices are empty text.
[[nodiscard]] std::vector<QueryPair> filterQueryPairs(const FilterModel& filter);
// The query of one request: the two pairs every request starts with, then `pairs`.
[[nodiscard]] std::vector<QueryPair> requestQueryPairs(std::vector<QueryPair> pairs);
// Base address + path with every "//" after the scheme collapsed, when the text splits at
// ":/" into exactly two pieces.
[[nodiscard]] QString joinAddress(const QString& baseAddress, const QString& path);
// "application/json", "text/json" or any "+json" subtype, parameters ignored.
[[nodiscard]] bool isJsonMediaType(const QByteArray& contentType);

// The only client of the sales back-end: six read operations, each one GET under
// BASE_URL + "/api". No caching, retries or merging: every call is one request. A failed
// request is logged as "[--- <text> ---]" (not when started under QuietFailures: a loader's
// retry) and raised as NetworkFailure; a decoding failure (DecodeError) reaches the caller
// unchanged and unlogged.
class ServerApi : public SalesBackend {
public:
    // Bounds on every request. An answer over the size limit or over kMaxAnswerRecords, and a
    // request over a time limit, fail like a failed request, with a log line naming the limit.
    static constexpr qint64 kMaxAnswerBytes{qint64{64} << 20};
    // From the moment a connection is opened for the request until the request is sent.
    static constexpr std::chrono::seconds kConnectLimit{20};
    // From the moment the request is sent until the last byte of the answer.
    static constexpr std::chrono::seconds kAnswerLimit{30};

    // The process-wide instance. The first call makes it from the loaded environment; later
    // calls return it. Throws NotInitialisedError when there is neither an instance nor an
    // environment, InvalidBaseAddressError for a bad BASE_URL.
    static ServerApi& instance(const DotEnv* environment = nullptr);

    // A separate client made the same way as the process-wide one (tests put it in front of a
    // loopback server).
    [[nodiscard]] static std::unique_ptr<ServerApi> fromEnvironment(const DotEnv& environment);
    // The same with other time limits, for tests that cannot wait the real ones out.
    [[nodiscard]] static std::unique_ptr<ServerApi> fromEnvironment(const DotEnv& environment, std::chrono::milliseconds connectLimit,
                                                                    std::chrono::milliseconds answerLimit);

    ~ServerApi() override;
    ServerApi(const ServerApi&) = delete;
    ServerApi& operator=(const ServerApi&) = delete;

    // BASE_URL + "/api".
    [[nodiscard]] const QString& baseAddress() const noexcept { return baseAddress_; }

    QCoro::Task<std::vector<InfoHouse>> getHouse() override;
    QCoro::Task<std::vector<InfoSection>> getSections(std::int64_t houseId) override;
    QCoro::Task<std::vector<InfoSection>> getAllSections() override;
    QCoro::Task<std::vector<InfoApartment>> getApartment() override;
    // The filter is read when the call starts; later changes do not affect this request.
    QCoro::Task<std::vector<InfoApartment>> getApartmentFilter(const FilterModel& filter) override;
    // No result for a successful status other than 200.
    QCoro::Task<std::optional<FilterDataModel>> getFilterData() override;

private:
    explicit ServerApi(QString baseAddress);
    [[nodiscard]] static std::unique_ptr<ServerApi> _internal(const DotEnv& environment);

    // The body of a response, as the decoders get it.
    struct Answer {
        int status{0};
        bool json{false};
        // Followed by at least kAnswerPadding bytes of capacity, so that it parses in place.
        QByteArray body;
        // Or the buffer Qt filled itself with the announced number of bytes.
        QSharedPointer<char> filled;
        qsizetype filledSize{0};
        // The answer's URL as log lines show it.
        QString where;
    };
    static constexpr qsizetype kAnswerPadding{64};

    QCoro::Task<Answer> send(QString path, std::vector<QueryPair> query, bool quiet);
    template <class Result, class Decode>
    QCoro::Task<Result> request(QString path, std::vector<QueryPair> query, Decode decode);

    template <class Decode>
    static auto decodeBody(const Answer& answer, const Decode& decode);
    // Logs the failure, unless the read was started quietly (QuietFailures), and throws it.
    [[noreturn]] static void raise(ClientFailure failure, bool quiet = false);

    static ServerApi* _serverApi;

    QString baseAddress_;
    std::unique_ptr<QNetworkAccessManager> http_;
    std::chrono::milliseconds connectLimit_{kConnectLimit};
    std::chrono::milliseconds answerLimit_{kAnswerLimit};
};

} // namespace marlowen
