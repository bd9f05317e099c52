/*
 * Sends the kiosk's back-end requests one after another, optionally fetches and restyles apartment
 * plans, and collects the outcome as JSON. run() drives this: each request passes through attempt
 * and becomes an ok entry or one from failureEntry. Later steps use earlier answers: houses feed
 * getSections, all sections feed the completion check of both floor answers, and the floors supply
 * the plan URLs. runningStep_ names the step under way, so that timedOut can finish the report of
 * a run cut short. report() makes the texts fit for a log, and renderText turns that JSON into
 * lines.
 */
#include "backend_check/backend_check.h"

#include "backend_check/decode_failure.h"
#include "core/log_text.h"
#include "core/my_http_overrides.h"
#include "models/decode_error.h"
#include "models/filter_data_model.h"
#include "models/filter_model.h"
#include "models/info_apartment.h"
#include "models/info_house.h"
#include "models/info_section.h"
#include "pages/apartment_selection_page/bloc/apartment_info_bloc.h"
#include "services/converter_svg_to_png.h"
#include "widgets/image_custom_widget/plan_url.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <pugixml.hpp>
#include <simdjson.h>

#include <algorithm>
#include <set>
#include <sstream>

namespace marlowen::tools {

namespace {

using Json = nlohmann::ordered_json;

// These paths serve failureEntry, which rebuilds a request's URL from them. The first requests go
// through ServerApi, so a path changed there must be changed here too, or the wrong answer is
// quoted.
const QString kHousesPath{QStringLiteral("/building_groups")};
const QString kSectionsPath{QStringLiteral("/building_masterplan")};
const QString kFloorsPath{QStringLiteral("/floor_masterplan")};
const QString kFacetsPath{QStringLiteral("/building_group/facets")};

// After attempt, one of the two is set: the value on success, the error otherwise. Callers test
// value.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
};

// Awaits an operation and keeps its result or its error for the report.
template <class T>
QCoro::Task<Outcome<T>> attempt(QCoro::Task<T> task)
{
    // current_exception keeps the thrown type, which failureEntry later sorts by. Anything not
    // derived from std::exception is not kept and passes on to the awaiting caller.
    Outcome<T> outcome;
    try {
        T value = co_await std::move(task);
        outcome.value = std::move(value);
    } catch (const std::exception&) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

// A reply may still be delivering its signals when the coroutine goes on, so it is left to the
// event loop to delete and not destroyed on the spot.
struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

// received means that the request ended without a network or HTTP error. body and error are filled
// in either case, so received has to be looked at first.
struct RawAnswer {
    bool received{false};
    bool json{false};
    QByteArray body;
    QString error;
};

// Repeats a request outside ServerApi to get at the raw body, which a decode error no longer has.
// The URL is taken by value so that it lives in the coroutine's frame across the await; http must
// outlive the task.
QCoro::Task<RawAnswer> fetchAgain(QNetworkAccessManager& http, QUrl url)
{
    QNetworkRequest request{url};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Gives up when no data moves for 20 seconds. The reply then ends with an error and received
    // stays false.
    request.setTransferTimeout(20000);
    const std::unique_ptr<QNetworkReply, ReplyDeleter> reply{http.get(request)};
    co_await reply.get();
    RawAnswer answer;
    answer.received = reply->error() == QNetworkReply::NoError;
    answer.error = reply->errorString();
    answer.json = isJsonMediaType(reply->rawHeader("Content-Type"));
    answer.body = reply->readAll();
    // Malformed UTF-8 is replaced before decoding, as the API client does.
    if (answer.json && !simdjson::validate_utf8(answer.body.constData(), static_cast<std::size_t>(answer.body.size()))) {
        answer.body = QString::fromUtf8(answer.body).toUtf8();
    }
    co_return answer;
}

Json requestFailure(const ClientFailure& cause)
{
    // A missing status is written as null and not left out; errorText reads null as "no response".
    return {
        {"kind", "request"},
        {"status", cause.status ? Json(*cause.status) : Json{}},
        {"reason", cause.text.toStdString()},
        {"url", cause.url.toString().toStdString()},
    };
}

// Searches the whole tree and not just the root's children, so a style inside defs is found. The
// result is a null node when there is none.
pugi::xml_node firstStyleElement(const pugi::xml_document& document)
{
    return document.find_node([](const pugi::xml_node& node) {
        return node.type() == pugi::node_element && std::string_view{node.name()} == "style";
    });
}

// Which step of the kiosk's restyling rejects a plan: the parse, the style element's absence
// or its rule map. Every step is the converter's own.
std::string restyleFailureKind(const std::string& text)
{
    // Called after restyle has thrown, to find out which step it was: the steps are repeated one
    // by one on the same text, and the first to fail gives the kind.
    pugi::xml_document document;
    try {
        ConverterSvgToPng::parse(document, text);
    } catch (const std::exception&) {
        return "not XML";
    }
    const pugi::xml_node style{firstStyleElement(document)};
    if (!style) {
        return "no style element";
    }
    try {
        (void)ConverterSvgToPng::_getMapStyle(style);
    } catch (const std::exception&) {
        return "rule without brace";
    }
    // The only style element sits in a near-empty pattern, which the restyling drops first.
    return "no style element";
}

// Drops the final s for a count of one: 1 with "houses" gives "1 house", while 0 gives "0 houses".
// This lets the JSON keys of counts double as nouns in the text.
std::string plural(std::int64_t count, const std::string& noun)
{
    if (count == 1 && noun.ends_with('s')) {
        return "1 " + noun.substr(0, noun.size() - 1);
    }
    return std::to_string(count) + " " + noun;
}

// Report entries are built outside the coroutines: GCC 12 mishandles initializer lists in
// coroutine bodies.
Json okEntry(const std::string& operation, Json counts)
{
    return {{"operation", operation}, {"status", "ok"}, {"counts", std::move(counts)}};
}

Json failEntry(const std::string& operation, Json error)
{
    return {{"operation", operation}, {"status", "fail"}, {"error", std::move(error)}};
}

// A list whose elements are all pairs starting with a string becomes a JSON object, so
// count("houses", 3) gives {"houses": 3}.
Json count(const std::string& name, std::size_t value)
{
    return {{name, value}};
}

Json skippedEntry(const std::string& operation, const std::string& reason)
{
    return {{"operation", operation}, {"status", "skipped"}, {"reason", reason}};
}

std::vector<QueryPair> sectionsQuery(std::int64_t houseId)
{
    return {{QStringLiteral("building_group"), houseId}};
}

// per_house is kept beside counts and not in it, because countsText reads every member of counts
// as a number.
Json sectionsEntry(const Json& perHouse, std::size_t total, std::size_t houses)
{
    Json entry = okEntry("getSections", {{"sections", total}, {"houses", houses}});
    entry["per_house"] = perHouse;
    return entry;
}

// An answer without a filter record is still ok: it gives records 0 and leaves out buildings and
// rooms.
Json facetsEntry(const std::optional<FilterDataModel>& facets)
{
    Json counts{{"records", facets ? 1 : 0}};
    if (facets) {
        counts["buildings"] = facets->facets.building.size();
        counts["rooms"] = facets->facets.room.size();
    }
    return okEntry("getFilterData", std::move(counts));
}

Json otherFailure(const char* what)
{
    return {{"kind", "other"}, {"reason", what}};
}

Json plansSkipped(const std::string& reason)
{
    return {{"status", "skipped"}, {"reason", reason}};
}

// A negative requested stands for all plans. svgPlans counts distinct URLs and checked those
// really tried, so 10 requested out of 40 gives checked 10 and svg_plans 40. failures is moved in
// the last element; the braces are evaluated left to right, so empty() and size() still see the
// full list.
Json plansSummary(std::int64_t requested, std::size_t svgPlans, std::size_t pictures, std::size_t checked, Json failures)
{
    return {
        {"status", failures.empty() ? "ok" : "fail"},
        {"requested", requested < 0 ? Json("all") : Json(requested)},
        {"svg_plans", svgPlans},
        {"other_pictures", pictures},
        {"checked", checked},
        {"failed", failures.size()},
        {"failures", std::move(failures)},
    };
}

// The report entry of one plan: null when it restyles, otherwise what failed.
Json planResult(const QString& url, const QString& text, const std::string& fetchError, std::optional<int> status, const QString& reason)
{
    Json failure{{"url", url.toStdString()}};
    // A fetch failed if it threw, if its status is not 200, or if there is neither a status nor
    // any text. Text without a known status goes on to the restyling, as does an empty text with
    // status 200.
    if (!fetchError.empty() || (status && *status != 200) || (!status && text.isEmpty())) {
        if (status && *status != 200) {
            failure["kind"] = "status";
            failure["status"] = *status;
            // An exception's own text comes first; without one the reason is built from the status
            // line, such as "status 404 Not Found".
            failure["reason"] = fetchError.empty() ? "status " + std::to_string(*status) + (reason.isEmpty() ? "" : " " + reason.toStdString())
                                                   : fetchError;
        } else {
            failure["kind"] = "request";
            failure["reason"] = fetchError.empty() ? std::string{"no answer with status 200"} : fetchError;
        }
        return failure;
    }
    const std::string svg{text.toStdString()};
    try {
        (void)ConverterSvgToPng::restyle(svg);
        // Only whether restyle throws matters here. checkPlans takes null for a plan that passed.
        return nullptr;
    } catch (const std::exception& error) {
        failure["kind"] = restyleFailureKind(svg);
        failure["reason"] = error.what();
    }
    return failure;
}

} // namespace

// Lists the apartments that completeApartments cannot match to a section. floor_record and
// apartment are zero-based positions in the answer, while floor is the number the record itself
// gives. Exceptions other than MissingSectionError are not caught.
Json apartmentsWithoutSection(const std::vector<InfoApartment>& floors, const std::vector<InfoSection>& sections)
{
    Json orphans = Json::array();
    // The kiosk's own rule, one apartment at a time: it stops at the first apartment it
    // cannot place, and every such apartment is wanted here.
    std::vector<InfoApartment> probe(1);
    FlatList completed;
    for (std::size_t floorIndex{0}; floorIndex < floors.size(); ++floorIndex) {
        const InfoApartment& floor{floors[floorIndex]};
        probe[0].number = floor.number;
        probe[0].totalFloors = floor.totalFloors;
        for (std::size_t index{0}; index < floor.flatSet.size(); ++index) {
            const std::shared_ptr<FlatSet>& flat{floor.flatSet[index]};
            // The probe is an answer of one floor with one apartment, so an error can only concern
            // this one. It shares the apartment with the caller's list and does not copy it, so a
            // change made through it shows there too.
            probe[0].flatSet = {flat};
            // The completed list is only needed for the call; clearing it keeps results from
            // piling up.
            completed.clear();
            try {
                completeApartments(probe, sections, completed);
            } catch (const MissingSectionError& error) {
                orphans.push_back({
                    {"floor_record", floorIndex},
                    {"floor", floor.number},
                    {"apartment", index},
                    {"id", flat->id},
                    {"article", flat->article.toStdString()},
                    {"house", flat->numberHome.toStdString()},
                    {"reason", error.what()},
                });
            }
        }
    }
    return orphans;
}

BackendCheck::BackendCheck(ServerApi& api, Options options)
    : api_{api}, options_{options}, http_{MyHttpOverrides::global().createHttpClient(nullptr)},
      converter_{std::make_unique<ConverterSvgToPng>()}
{
    // The converter's fetch hands back the empty text for a status other than 200; its HTTP
    // client (a child of the converter) still tells which status it was.
    if (auto* planClient{converter_->findChild<QNetworkAccessManager*>()}) {
        // Files each plan's status under the URL that was asked for; reply->url() could differ
        // after a redirect. checkPlan looks the entry up by the same QUrl text. The converter is
        // the context object, so the connection, which captures this, ends with the converter.
        QObject::connect(planClient, &QNetworkAccessManager::finished, converter_.get(), [this](QNetworkReply* reply) {
            const QVariant status{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute)};
            planAnswers_[reply->request().url().toString()] = {
                status.isValid() ? std::optional{status.toInt()} : std::nullopt,
                reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
            };
        });
    }
}

// Defined here because destroying converter_ needs the complete ConverterSvgToPng type.
BackendCheck::~BackendCheck() = default;

// Turns an exception into a report entry, choosing the kind by its type. Network and other
// failures are complete at once; a decode error needs the answer again to show where it went
// wrong.
QCoro::Task<Json> BackendCheck::failureEntry(std::string operation, std::exception_ptr error, QString path,
                                             std::vector<QueryPair> query)
{
    Json entry = failEntry(operation, nullptr);
    std::optional<DecodeError> decodeError;
    try {
        std::rethrow_exception(error);
    } catch (const DecodeError& failure) {
        // Copied out because a coroutine may not co_await inside a catch handler; the second fetch
        // happens after the try block.
        decodeError = failure;
    } catch (const NetworkFailure& failure) {
        entry["error"] = requestFailure(failure.cause());
    } catch (const std::exception& failure) {
        entry["error"] = otherFailure(failure.what());
    }
    if (!decodeError) {
        co_return entry;
    }
    // The text is already percent-encoded, and fromEncoded reads it that way.
    const QUrl url{QUrl::fromEncoded((joinAddress(api_.baseAddress(), path) + u'?' + buildQueryText(requestQueryPairs(std::move(query)))).toUtf8())};
    const RawAnswer answer = co_await fetchAgain(*http_, url);
    const std::string body{answer.body.toStdString()};
    const std::optional<Json> value{answer.received ? answerValue(body, answer.json) : std::nullopt};
    // The quoted part comes from the second answer, which can differ from the first if the
    // back-end's data changed in between. Without a second answer the description works from the
    // decode error alone.
    DecodeFailure failure{describeDecodeFailure(*decodeError, value ? &*value : nullptr, answer.received ? std::string_view{body} : std::string_view{})};
    if (!answer.received) {
        failure.fragment = "(not available: fetching the answer again failed: " + answer.error.toStdString() + ")";
    }
    entry["error"] = toJson(failure);
    co_return entry;
}

// Counts floors and apartments, then tests whether the apartments can be joined to the sections.
// sections is empty when getAllSections failed; the entry then stays ok and says that completion
// was not checked.
Json BackendCheck::floorEntry(std::string operation, const std::vector<InfoApartment>& floors,
                              const std::optional<std::vector<InfoSection>>& sections) const
{
    std::size_t apartments{0};
    for (const InfoApartment& floor : floors) {
        apartments += floor.flatSet.size();
    }
    Json entry{{"operation", operation}, {"status", "ok"}, {"counts", {{"floors", floors.size()}, {"apartments", apartments}}}};
    if (!sections) {
        entry["completion"] = "not checked: getAllSections failed";
        return entry;
    }
    // The request itself succeeded, so counts stays beside the error. With 2 orphans among 96
    // apartments the line reads "FAIL, 12 floors, 96 apartments; 2 apartments of 96 match no
    // section title (the load would fail)".
    Json orphans = apartmentsWithoutSection(floors, *sections);
    if (!orphans.empty()) {
        entry["status"] = "fail";
        entry["error"] = {
            {"kind", "completion"},
            {"reason", plural(static_cast<std::int64_t>(orphans.size()), "apartments") + " of " + std::to_string(apartments) + " match no section title (the load would fail)"},
        };
        entry["orphans"] = std::move(orphans);
    }
    return entry;
}

// Awaits each step before starting the next. runningStep_ must be set ahead of the step's await
// and must match its name in kOperations, because timedOut may be called while the step is
// waiting. A failed step adds its entry and the run goes on.
QCoro::Task<> BackendCheck::run()
{
    // The steps below run in the order of kOperations.
    runningStep_ = "getHouse";
    const Outcome<std::vector<InfoHouse>> houses = co_await attempt(api_.getHouse());
    if (houses.value) {
        operations_.push_back(okEntry("getHouse", count("houses", houses.value->size())));
    } else {
        Json entry = co_await failureEntry("getHouse", houses.error, kHousesPath, {});
        operations_.push_back(std::move(entry));
    }

    // Each house's sections, as the section screen asks for them.
    runningStep_ = "getSections";
    // An empty list of houses is a valid answer: this step is then skipped, which ok() does not
    // count as a failure.
    if (!houses.value || houses.value->empty()) {
        operations_.push_back(skippedEntry("getSections", "no house to ask for"));
    } else {
        Json perHouse = Json::object();
        std::size_t total{0};
        std::optional<Json> failed;
        // The first house that fails ends the loop. Its entry, with the house id added, stands for
        // the whole operation, and the counts gathered so far are dropped.
        for (const InfoHouse& house : *houses.value) {
            const Outcome<std::vector<InfoSection>> sections = co_await attempt(api_.getSections(house.id));
            if (!sections.value) {
                Json entry = co_await failureEntry("getSections", sections.error, kSectionsPath, sectionsQuery(house.id));
                entry["house"] = house.id;
                failed = std::move(entry);
                break;
            }
            // JSON object keys are strings, hence to_string. Should two houses share an id,
            // per_house keeps the last count while total includes both.
            perHouse[std::to_string(house.id)] = sections.value->size();
            total += sections.value->size();
        }
        if (failed) {
            operations_.push_back(std::move(*failed));
        } else {
            operations_.push_back(sectionsEntry(perHouse, total, houses.value->size()));
        }
    }

    runningStep_ = "getAllSections";
    const Outcome<std::vector<InfoSection>> sections = co_await attempt(api_.getAllSections());
    if (sections.value) {
        operations_.push_back(okEntry("getAllSections", count("sections", sections.value->size())));
    } else {
        Json entry = co_await failureEntry("getAllSections", sections.error, kSectionsPath, {});
        operations_.push_back(std::move(entry));
    }

    runningStep_ = "getApartment";
    const Outcome<std::vector<InfoApartment>> floors = co_await attempt(api_.getApartment());
    if (floors.value) {
        operations_.push_back(floorEntry("getApartment", *floors.value, sections.value));
    } else {
        Json entry = co_await failureEntry("getApartment", floors.error, kFloorsPath, {});
        operations_.push_back(std::move(entry));
    }

    // The filtered query with nothing chosen, as the filter panel first sends it.
    runningStep_ = "getApartmentFilter";
    // Named so that the request and, on failure, the rebuilt query come from the same filter.
    const FilterModel filter{};
    const Outcome<std::vector<InfoApartment>> filtered = co_await attempt(api_.getApartmentFilter(filter));
    if (filtered.value) {
        operations_.push_back(floorEntry("getApartmentFilter", *filtered.value, sections.value));
    } else {
        Json entry = co_await failureEntry("getApartmentFilter", filtered.error, kFloorsPath, filterQueryPairs(filter));
        operations_.push_back(std::move(entry));
    }

    runningStep_ = "getFilterData";
    const Outcome<std::optional<FilterDataModel>> facets = co_await attempt(api_.getFilterData());
    // Two optionals are nested here: the outer one tells whether the call succeeded, the inner one
    // whether the answer held a record.
    if (facets.value) {
        operations_.push_back(facetsEntry(*facets.value));
    } else {
        Json entry = co_await failureEntry("getFilterData", facets.error, kFacetsPath, {});
        operations_.push_back(std::move(entry));
    }

    // Without the plans option plans_ stays unset, and the report has no plans part.
    if (options_.plans) {
        runningStep_ = "plans";
        // The unfiltered floors are preferred, with the filtered ones as a stand-by. The pointer
        // leads into this coroutine's own outcomes, which stay alive while checkPlans is awaited.
        const std::vector<InfoApartment>* source{floors.value ? &*floors.value : filtered.value ? &*filtered.value
                                                                                                : nullptr};
        if (source == nullptr) {
            plans_ = plansSkipped("no floor answer to take plan URLs from");
        } else {
            co_await checkPlans(*source);
        }
    }
    runningStep_.clear();
}

QCoro::Task<> BackendCheck::checkPlans(const std::vector<InfoApartment>& floors)
{
    // The plans the apartment cards show, each once, in answer order. Only ".svg" URLs are
    // restyled; the kiosk shows any other as an ordinary picture.
    std::vector<QString> urls;
    std::set<QString> seen;
    std::size_t pictures{0};
    for (const InfoApartment& floor : floors) {
        for (const std::shared_ptr<FlatSet>& flat : floor.flatSet) {
            if (!isSvgPlanUrl(flat->bigLayout)) {
                // Counts apartments and not distinct pictures: one picture shared by 3 apartments
                // adds 3, while an SVG plan shared by 3 is listed once.
                ++pictures;
            } else if (seen.insert(flat->bigLayout).second) {
                urls.push_back(flat->bigLayout);
            }
        }
    }
    // With 40 distinct plans, a negative option checks 40, an option of 10 checks 10 and one of 50
    // checks 40. An option of 0 checks none, and the summary is then ok.
    const std::size_t wanted{*options_.plans < 0 ? urls.size() : std::min(urls.size(), static_cast<std::size_t>(*options_.plans))};
    Json failures = Json::array();
    for (std::size_t index{0}; index < wanted; ++index) {
        // The URL goes into the step name so that a timeout can say which plan was being checked.
        // timedOut recognises it by the leading "plan", as it does "plans".
        runningStep_ = "plan " + urls[index].toStdString();
        Json result = co_await checkPlan(urls[index]);
        if (!result.is_null()) {
            failures.push_back(std::move(result));
        }
    }
    plans_ = plansSummary(*options_.plans, urls.size(), pictures, wanted, std::move(failures));
}

// Fetches one plan through the converter, as the text to restyle, and joins it with the status
// recorded by the handler set up in the constructor.
QCoro::Task<Json> BackendCheck::checkPlan(QString url)
{
    QString text;
    std::string fetchError;
    try {
        QString fetched = co_await converter_->_loadStringSvgUrl(url);
        text = std::move(fetched);
    } catch (const std::exception& error) {
        fetchError = error.what();
    }
    // The key must be made as the handler makes it, through QUrl::toString, since the raw text may
    // be written differently. If nothing was recorded, planResult gets no status and goes by the
    // text and the exception.
    const auto answer{planAnswers_.find(QUrl{url}.toString())};
    const bool answered{answer != planAnswers_.end()};
    co_return planResult(url, text, fetchError, answered ? answer->second.status : std::nullopt, answered ? answer->second.reason : QString{});
}

// Completes the report of a run that was cut short: the running step is marked as failed with kind
// timeout, and the steps after it as not_run. Entries already collected stay as they are.
void BackendCheck::timedOut(int seconds)
{
    const std::string reason{"no answer within " + std::to_string(seconds) + " s"};
    // Plans come last, so by now each operation has its entry and only plans_ is left to fill.
    if (runningStep_.starts_with("plan")) {
        plans_ = Json{{"status", "fail"}, {"reason", reason + " (" + runningStep_ + ")"}};
        return;
    }
    if (!runningStep_.empty()) {
        operations_.push_back({{"operation", runningStep_}, {"status", "fail"}, {"error", {{"kind", "timeout"}, {"reason", reason}}}});
    }
    // Every operation gets its line: those after the one cut short are listed as not run.
    const std::string notRun{"the time limit ran out first"};
    const auto running = std::find(std::begin(kOperations), std::end(kOperations), runningStep_);
    // Starts just after the running step, so a timeout in getAllSections adds getApartment and
    // what follows it. If the name is not in kOperations, as when it is empty, the list is gone
    // through from its beginning.
    for (auto next = running == std::end(kOperations) ? std::begin(kOperations) : running + 1; next != std::end(kOperations); ++next) {
        operations_.push_back({{"operation", *next}, {"status", "not_run"}, {"reason", notRun}});
    }
    if (options_.plans) {
        plans_ = Json{{"status", "not_run"}, {"reason", notRun}};
    }
}

bool BackendCheck::ok() const
{
    // Only "fail" counts against the run; "skipped" and "not_run" do not.
    for (const Json& entry : operations_) {
        if (entry["status"] == "fail") {
            return false;
        }
    }
    return !plans_ || (*plans_)["status"] != "fail";
}

namespace {

// Every text of the report quotes the back-end or the settings: URLs lose their user info and
// control characters become visible escapes, in the JSON form and the lines made from it.
void makeLogSafe(Json& value)
{
    // Changes the strings in place and goes down through arrays and objects. Object keys, numbers
    // and nulls are left as they are.
    if (value.is_string()) {
        value = logSafe(QString::fromStdString(value.get<std::string>())).toStdString();
    } else if (value.is_structured()) {
        for (Json& element : value) {
            makeLogSafe(element);
        }
    }
}

} // namespace

Json BackendCheck::report() const
{
    // operations_ and plans_ are copied into a new object, so the escaping below does not touch
    // the collected entries and report() can be called again.
    Json report{{"base_address", api_.baseAddress().toStdString()}, {"ok", ok()}, {"operations", operations_}};
    if (plans_) {
        report["plans"] = *plans_;
    }
    makeLogSafe(report);
    return report;
}

namespace {

// Gives, for example, "12 floors, 1 apartment". The order is that of insertion, which ordered_json
// keeps.
std::string countsText(const Json& counts)
{
    std::string text;
    for (const auto& item : counts.items()) {
        text += (text.empty() ? "" : ", ") + plural(item.value().get<std::int64_t>(), item.key());
    }
    return text;
}

std::string errorText(const Json& error)
{
    const std::string kind{error.value("kind", "")};
    if (kind == "decode") {
        // Rebuilt from the JSON so that describe() supplies the wording, while the texts are the
        // ones report() has already made log safe. A null record leaves failure.record unset.
        DecodeFailure failure;
        if (!error["record"].is_null()) {
            failure.record = error["record"].get<std::int64_t>();
        }
        failure.key = error.value("key", "");
        failure.reason = error.value("reason", "");
        failure.fragment = error.value("fragment", "");
        return "decode error, " + describe(failure);
    }
    if (kind == "request") {
        const std::string status{error["status"].is_null() ? "no response" : "status " + std::to_string(error["status"].get<int>())};
        return "request failed, " + status + ": " + error.value("reason", "");
    }
    if (kind == "timeout") {
        return error.value("reason", "");
    }
    return error.value("reason", "");
}

} // namespace

// Works from the JSON alone, so the text and the JSON form cannot disagree. It expects the layout
// that report() builds.
std::string renderText(const Json& report)
{
    std::ostringstream out;
    out << "base address " << report.value("base_address", "") << '\n';
    for (const Json& entry : report["operations"]) {
        out << entry.value("operation", "") << ": ";
        const std::string status{entry.value("status", "")};
        if (status == "skipped" || status == "not_run") {
            out << (status == "skipped" ? "skipped, " : "not run, ") << entry.value("reason", "") << '\n';
            continue;
        }
        if (status == "ok") {
            out << "ok";
        } else {
            out << "FAIL";
        }
        if (entry.contains("counts")) {
            out << ", " << countsText(entry["counts"]);
        }
        if (entry.contains("house")) {
            out << ", house " << entry["house"].get<std::int64_t>();
        }
        if (entry.contains("error")) {
            // The separator depends on what came before: a failure after counts follows a
            // semicolon, while one without them reads "FAIL request failed, status 500: ...".
            out << (entry.contains("counts") ? "; " : " ") << errorText(entry["error"]);
        }
        if (entry.contains("completion")) {
            out << "; completion " << entry["completion"].get<std::string>();
        }
        out << '\n';
        for (const Json& orphan : entry.value("orphans", Json::array())) {
            // dump() puts the texts in quotes, so an empty article or house still shows, as "".
            out << "  floor record " << orphan["floor_record"].get<std::int64_t>() << " (floor " << orphan["floor"].get<std::int64_t>()
                << "), apartment " << orphan["apartment"].get<std::int64_t>() << ": id " << orphan["id"].get<std::int64_t>()
                << ", article " << orphan["article"].dump() << ", house " << orphan["house"].dump() << '\n';
        }
    }
    if (report.contains("plans")) {
        const Json& plans{report["plans"]};
        const std::string status{plans.value("status", "")};
        out << "plans: ";
        // Only plansSummary writes checked; skipped, timed-out and not-run plans have just a
        // status and a reason and take the branch below. A full line reads "plans: FAIL, 10 of 40
        // SVG plans checked, 2 failed".
        if (plans.contains("checked")) {
            const auto checked{plans["checked"].get<std::int64_t>()};
            const auto failed{plans["failed"].get<std::int64_t>()};
            out << (status == "ok" ? "ok, " : "FAIL, ") << checked << " of " << plural(plans["svg_plans"].get<std::int64_t>(), "SVG plans")
                << " checked";
            if (failed > 0) {
                out << ", " << failed << " failed";
            }
            out << '\n';
            for (const Json& failure : plans["failures"]) {
                out << "  " << failure.value("url", "") << ": " << failure.value("kind", "");
                // A failed plan has a status only when its kind is "status", which gives "status
                // 404" after the URL.
                if (failure.contains("status")) {
                    out << ' ' << failure["status"].get<int>();
                }
                out << ": " << failure.value("reason", "") << '\n';
            }
        } else {
            out << (status == "fail" ? "FAIL, " : status == "not_run" ? "not run, "
                                                                      : "skipped, ")
                << plans.value("reason", "") << '\n';
        }
    }
    return out.str();
}

} // namespace marlowen::tools
