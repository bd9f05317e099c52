#pragma once

#include "services/sales_backend.h"

#include <QString>

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace marlowen::test {

// The sales back-end without HTTP, for holder tests: each read answers what the test put in,
// on a later turn of the event loop (as a real answer would), or fails with what the test set
// for it. Records every read by name ("getSections(17)").
class FakeSalesBackend : public SalesBackend {
public:
    std::vector<InfoHouse> houses;
    // By house id; getAllSections answers all of them, in house order.
    std::map<std::int64_t, std::vector<InfoSection>> sections;
    std::vector<InfoApartment> floors;
    // The floors a filtered read answers; without it, all floors.
    std::function<std::vector<InfoApartment>(const FilterModel&)> filteredFloors;
    std::optional<FilterDataModel> facets;

    // Makes the named read ("getHouse", "getSections", ...) fail with this exception until
    // cleared (heal()).
    void fail(const std::string& read, std::exception_ptr error);
    void heal() { failures_.clear(); }

    [[nodiscard]] const std::vector<std::string>& reads() const noexcept { return reads_; }
    [[nodiscard]] int readsOf(const std::string& read) const;

    QCoro::Task<std::vector<InfoHouse>> getHouse() override;
    QCoro::Task<std::vector<InfoSection>> getSections(std::int64_t houseId) override;
    QCoro::Task<std::vector<InfoSection>> getAllSections() override;
    QCoro::Task<std::vector<InfoApartment>> getApartment() override;
    QCoro::Task<std::vector<InfoApartment>> getApartmentFilter(const FilterModel& filter) override;
    QCoro::Task<std::optional<FilterDataModel>> getFilterData() override;

private:
    // Records the read and throws its failure, if one is set.
    void start(const std::string& read, const std::string& call);

    std::map<std::string, std::exception_ptr> failures_;
    std::vector<std::string> reads_;
};

} // namespace marlowen::test
