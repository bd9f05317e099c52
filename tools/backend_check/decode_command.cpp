/*
 * Decodes one saved answer and turns the outcome into an exit code and text for two output
 * streams. The text goes through the decoder for its kind, and the resulting records are written
 * back to JSON, counted or wrapped in a status document. When a decoder rejects the text, the same
 * text is parsed again as plain JSON so that the message can quote the offending value.
 */
#include "backend_check/decode_command.h"

#include "backend_check/decode_failure.h"
#include "core/log_text.h"
#include "models/decode_error.h"
#include "models/filter_data_model.h"
#include "models/info_apartment.h"
#include "models/info_house.h"
#include "models/info_section.h"
#include "services/quarter_layout.h"

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>

namespace marlowen::tools {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kExitOk{0};
constexpr int kExitFailed{1};

// Outside text may hold bytes that are not UTF-8: they are written as U+FFFD, never thrown.
std::string dump(const Json& value)
{
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
}

// Gives an array for every kind, so that callers can count records alike. A facets answer becomes
// an array of one, and any kind not named in the branches is decoded as facets.
Json decodeRecords(std::string_view kind, const std::string& text)
{
    Json records = Json::array();
    if (kind == "houses") {
        for (const InfoHouse& house : placed(infoHouseFromJson(text))) {
            records.push_back(house.toJson());
        }
    } else if (kind == "sections") {
        for (const InfoSection& section : placed(infoSectionFromJson(text))) {
            records.push_back(section.toJson());
        }
    } else if (kind == "floors") {
        for (const InfoApartment& floor : infoApartmentFromJson(text)) {
            records.push_back(floor.toJson());
        }
    } else {
        records.push_back(filterDataModelFromJson(text).toJson());
    }
    return records;
}

// With RecordsAsJson the message goes to err, so out stays empty instead of mixing prose into
// JSON. Report uses only `error`, the other modes only `line`.
DecodeCommandResult failed(std::string_view kind, DecodeOutput output, const Json& error, const std::string& line)
{
    DecodeCommandResult result{kExitFailed, {}, {}};
    if (output == DecodeOutput::Report) {
        result.out = dump(Json{{"kind", std::string{kind}}, {"ok", false}, {"error", error}});
    } else {
        (output == DecodeOutput::RecordsAsJson ? result.err : result.out) = escapeControls(line) + '\n';
    }
    return result;
}

} // namespace

DecodeCommandResult runDecode(std::string_view kind, const std::string& text, DecodeOutput output)
{
    try {
        Json records;
        // The inner try singles out DecodeError, which carries a path into the answer. Anything
        // else, including an exception thrown while the failure is being described, reaches the
        // outer handlers.
        try {
            records = decodeRecords(kind, text);
        } catch (const DecodeError& error) {
            // Empty when the text is not JSON; the null pointer passed on then makes the fragment
            // come from the raw text.
            const std::optional<Json> answer{answerValue(text, true)};
            const DecodeFailure failure{describeDecodeFailure(error, answer ? &*answer : nullptr, text)};
            return failed(kind, output, toJson(failure), "decode error, " + describe(failure));
        }
        DecodeCommandResult result{kExitOk, {}, {}};
        if (output == DecodeOutput::RecordsAsJson) {
            // The facets answer is one object; the others are arrays of records.
            result.out = dump(kind == "facets" ? records[0] : records);
        } else if (output == DecodeOutput::Report) {
            result.out = dump(Json{{"kind", std::string{kind}}, {"ok", true}, {"records", records.size()}});
        } else {
            result.out = "ok " + std::to_string(records.size()) + (records.size() == 1 ? " record\n" : " records\n");
        }
        return result;
    } catch (const std::exception& error) {
        // Not a decoder's verdict but a failure all the same: the operator learns what it was.
        const std::string what{error.what()};
        return failed(kind, output, Json{{"kind", "error"}, {"reason", what}}, "error, " + what);
    } catch (...) {
        return failed(kind, output, Json{{"kind", "error"}, {"reason", "unknown error"}}, "error, unknown error");
    }
}

} // namespace marlowen::tools
