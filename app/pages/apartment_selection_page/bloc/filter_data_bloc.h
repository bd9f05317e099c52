#pragma once

#include "core/bloc.h"
#include "core/load_retry.h"
#include "models/filter_data_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <variant>

namespace marlowen {

class SalesBackend;
class ScreenPresence;

struct RequestFilterData {
    bool operator==(const RequestFilterData&) const = default;
};
using FilterDataEvent = std::variant<RequestFilterData>;

struct FilterDataInitial {
    bool operator==(const FilterDataInitial&) const = default;
};
struct FilterDataLoading {
    bool operator==(const FilterDataLoading&) const = default;
};
struct FilterDataLoaded {
    FilterDataModel data;
    bool operator==(const FilterDataLoaded&) const = default;
};
using FilterDataState = std::variant<FilterDataInitial, FilterDataLoading, FilterDataLoaded>;

// Fetches the filter facets for the filter panel. No result or a failure leaves it loading;
// after a failure the facets are asked for again while the selection screen is shown
// (LoadRetry).
class FilterDataBloc : public Bloc<FilterDataEvent, FilterDataState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through Blocs")
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
public:
    // Without a presence a failed load is not sent again.
    explicit FilterDataBloc(SalesBackend& api, ScreenPresence* presence = nullptr, QObject* parent = nullptr);

    Q_INVOKABLE void requestFilterData() { add(RequestFilterData{}); }

    [[nodiscard]] bool loaded() const { return std::holds_alternative<FilterDataLoaded>(state()); }
    // The loaded facets; null in every other state.
    [[nodiscard]] const Facets* facets() const;
    [[nodiscard]] LoadRetry& retry() noexcept { return retry_; }

protected:
    QCoro::Task<> handle(FilterDataEvent event) override;

private:
    QCoro::Task<> load(bool retrying);

    SalesBackend& api_;
    // Counts loads and retries: only the latest one's failure schedules a retry.
    std::uint64_t loads_{0};
    LoadRetry retry_;
};

} // namespace marlowen
