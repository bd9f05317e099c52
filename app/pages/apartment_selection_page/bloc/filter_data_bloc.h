#pragma once

#include "core/bloc.h"
#include "models/filter_data_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <variant>

namespace marlowen {

class ServerApi;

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

// Fetches the filter facets for the filter panel. No result or a failure leaves it loading.
class FilterDataBloc : public Bloc<FilterDataEvent, FilterDataState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through Blocs")
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
public:
    explicit FilterDataBloc(ServerApi& api, QObject* parent = nullptr);

    Q_INVOKABLE void requestFilterData() { add(RequestFilterData{}); }

    [[nodiscard]] bool loaded() const { return std::holds_alternative<FilterDataLoaded>(state()); }
    // The loaded facets; null in every other state.
    [[nodiscard]] const Facets* facets() const;

protected:
    QCoro::Task<> handle(FilterDataEvent event) override;

private:
    ServerApi& api_;
};

} // namespace marlowen
