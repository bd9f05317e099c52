/*
 * Answers sales reads from values held in memory. Each read yields to the event loop, then start()
 * logs it and throws any failure set for its name, and only then is the answer taken from the
 * public fields, so changes made before the coroutine resumes still count.
 */
#include "support/fake_sales_backend.h"

#include <QCoro/QCoroTimer>

#include <algorithm>
#include <chrono>

namespace marlowen::test {

namespace {
// One turn of the event loop: an answer never arrives within the call.
QCoro::Task<> later()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds{0});
}
} // namespace

// Keyed by the bare read name, so a failure for "getSections" hits every house; a second call for
// the same name replaces the first.
void FakeSalesBackend::fail(const std::string& read, std::exception_ptr error)
{
    failures_[read] = std::move(error);
}

int FakeSalesBackend::readsOf(const std::string& read) const
{
    // Matches by prefix: "getSections" counts the reads of every house, "getSections(17)" those of
    // house 17.
    return static_cast<int>(std::count_if(reads_.begin(), reads_.end(), [&](const std::string& call) { return call.rfind(read, 0) == 0; }));
}

void FakeSalesBackend::start(const std::string& read, const std::string& call)
{
    // Recorded before the throw, so failed reads are counted too.
    reads_.push_back(call);
    if (const auto found{failures_.find(read)}; found != failures_.end()) {
        std::rethrow_exception(found->second);
    }
}

QCoro::Task<std::vector<InfoHouse>> FakeSalesBackend::getHouse()
{
    co_await later();
    start("getHouse", "getHouse");
    co_return houses;
}

QCoro::Task<std::vector<InfoSection>> FakeSalesBackend::getSections(std::int64_t houseId)
{
    co_await later();
    start("getSections", "getSections(" + std::to_string(houseId) + ")");
    const auto found{sections.find(houseId)};
    co_return found != sections.end() ? found->second : std::vector<InfoSection>{};
}

QCoro::Task<std::vector<InfoSection>> FakeSalesBackend::getAllSections()
{
    co_await later();
    start("getAllSections", "getAllSections");
    std::vector<InfoSection> all;
    for (const auto& [house, ofHouse] : sections) {
        all.insert(all.end(), ofHouse.begin(), ofHouse.end());
    }
    co_return all;
}

QCoro::Task<std::vector<InfoApartment>> FakeSalesBackend::getApartment()
{
    co_await later();
    start("getApartment", "getApartment");
    co_return floors;
}

QCoro::Task<std::vector<InfoApartment>> FakeSalesBackend::getApartmentFilter(const FilterModel& filter)
{
    // The filter as it is when the read starts.
    const FilterModel asked{filter};
    // `filter` is a reference and the caller may change or destroy it during this wait; only the
    // copy is used afterwards.
    co_await later();
    start("getApartmentFilter", "getApartmentFilter");
    co_return filteredFloors ? filteredFloors(asked) : floors;
}

QCoro::Task<std::optional<FilterDataModel>> FakeSalesBackend::getFilterData()
{
    co_await later();
    start("getFilterData", "getFilterData");
    co_return facets;
}

} // namespace marlowen::test
