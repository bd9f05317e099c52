#pragma once

#include "models/filter_data_model.h"
#include "models/filter_model.h"
#include "models/info_apartment.h"
#include "models/info_house.h"
#include "models/info_section.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <optional>
#include <vector>

namespace marlowen {

// The six reads the screens' holders make of the sales back-end, whatever answers them: the
// HTTP client (ServerApi), a decorator in front of it, or a test's fake. Each read completes
// with its records or fails with an exception (NetworkFailure for a failed request, DecodeError
// for an answer that does not decode); a successful answer without content is the empty list
// (no facets). Reads run on the UI thread and may overlap.
class SalesBackend {
public:
    virtual ~SalesBackend() = default;

    virtual QCoro::Task<std::vector<InfoHouse>> getHouse() = 0;
    virtual QCoro::Task<std::vector<InfoSection>> getSections(std::int64_t houseId) = 0;
    virtual QCoro::Task<std::vector<InfoSection>> getAllSections() = 0;
    virtual QCoro::Task<std::vector<InfoApartment>> getApartment() = 0;
    // The filter is read when the call starts; later changes do not affect the read.
    virtual QCoro::Task<std::vector<InfoApartment>> getApartmentFilter(const FilterModel& filter) = 0;
    virtual QCoro::Task<std::optional<FilterDataModel>> getFilterData() = 0;

protected:
    SalesBackend() = default;
    SalesBackend(const SalesBackend&) = default;
    SalesBackend& operator=(const SalesBackend&) = default;
};

} // namespace marlowen
