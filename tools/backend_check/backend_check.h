#pragma once

#include "services/server_api.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QNetworkAccessManager;

namespace marlowen {
class ConverterSvgToPng;
} // namespace marlowen

namespace marlowen::tools {

// The six read operations, in the order a check runs them.
inline constexpr std::string_view kOperations[]{"getHouse", "getSections", "getAllSections", "getApartment", "getApartmentFilter", "getFilterData"};

// Runs the kiosk's six read operations against one back-end, applies the apartment-completion
// rule to the floor answers and optionally fetches and restyles plans, collecting one report
// entry per operation. The report is a JSON document; `renderText` prints it line by line.
class BackendCheck {
public:
    struct Options {
        // Plans to fetch and restyle: nothing for none, -1 for all.
        std::optional<std::int64_t> plans;
    };

    BackendCheck(ServerApi& api, Options options);
    ~BackendCheck();
    BackendCheck(const BackendCheck&) = delete;
    BackendCheck& operator=(const BackendCheck&) = delete;

    QCoro::Task<> run();

    // Records that the step now running got no answer in time, and the steps after it as not run.
    void timedOut(int seconds);

    // {"base_address", "ok", "operations": [...], "plans": {...}}
    [[nodiscard]] nlohmann::ordered_json report() const;
    [[nodiscard]] bool ok() const;

private:
    // What the plan client answered, by request URL.
    struct PlanAnswer {
        std::optional<int> status;
        QString reason;
    };

    QCoro::Task<> checkPlans(const std::vector<InfoApartment>& floors);
    QCoro::Task<nlohmann::ordered_json> checkPlan(QString url);
    // The report entry of a failed operation. For a decoding failure the answer is fetched
    // once more for its fragment: the API client hands out records only.
    QCoro::Task<nlohmann::ordered_json> failureEntry(std::string operation, std::exception_ptr error, QString path,
                                                     std::vector<QueryPair> query);
    [[nodiscard]] nlohmann::ordered_json floorEntry(std::string operation, const std::vector<InfoApartment>& floors,
                                                    const std::optional<std::vector<InfoSection>>& sections) const;

    ServerApi& api_;
    Options options_;
    std::unique_ptr<QNetworkAccessManager> http_;
    std::unique_ptr<ConverterSvgToPng> converter_;
    std::map<QString, PlanAnswer> planAnswers_;
    std::vector<nlohmann::ordered_json> operations_;
    std::optional<nlohmann::ordered_json> plans_;
    // Kept for a report that the time limit cuts short.
    std::string runningStep_;
};

// The report as text: a line per operation, indented lines for the apartments and plans that
// failed.
[[nodiscard]] std::string renderText(const nlohmann::ordered_json& report);

// Lists the apartments that the completion rule rejects (their house number matches no
// section title), each as {"floor_record", "floor", "apartment", "id", "article", "house"}.
[[nodiscard]] nlohmann::ordered_json apartmentsWithoutSection(const std::vector<InfoApartment>& floors,
                                                              const std::vector<InfoSection>& sections);

} // namespace marlowen::tools
