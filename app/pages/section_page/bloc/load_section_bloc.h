#pragma once

#include "core/bloc.h"
#include "core/load_retry.h"
#include "core/record_list.h"
#include "models/info_section.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <variant>
#include <vector>

namespace marlowen {

class SalesBackend;
class SectionRecord;
class ScreenPresence;

} // namespace marlowen
Q_MOC_INCLUDE("pages/section_page/section_record.h")
namespace marlowen {

struct QueryLoadSectionEvent {
    std::int64_t houseId{0};
    bool operator==(const QueryLoadSectionEvent&) const = default;
};
using LoadSectionEvent = std::variant<QueryLoadSectionEvent>;

struct LoadSectionInitial {
    bool operator==(const LoadSectionInitial&) const = default;
};
struct LoadedSectionState {
    std::vector<InfoSection> sections;
    bool operator==(const LoadedSectionState&) const = default;
};
using LoadSectionState = std::variant<LoadSectionInitial, LoadedSectionState>;

// Loads the sections of one house. A failed load is not handled here: it is reported as an
// unhandled error of the holder, which stays in LoadSectionInitial. While the section screen
// is shown the failed load is sent again (LoadRetry) until the sections arrive.
class LoadSectionBloc : public Bloc<LoadSectionEvent, LoadSectionState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through Blocs")
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(QVariantList sections READ sectionsForQml NOTIFY stateChanged)
public:
    // Without a presence a failed load is not sent again.
    explicit LoadSectionBloc(SalesBackend& api, ScreenPresence* presence = nullptr, QObject* parent = nullptr);
    ~LoadSectionBloc() override; // out of line: SectionRecord is complete only there

    Q_INVOKABLE void queryLoadSection(qint64 houseId) { add(QueryLoadSectionEvent{houseId}); }

    [[nodiscard]] bool loaded() const { return std::holds_alternative<LoadedSectionState>(state()); }
    [[nodiscard]] QList<SectionRecord*> sections() const { return loaded() ? records_.items() : QList<SectionRecord*>{}; }
    [[nodiscard]] LoadRetry& retry() noexcept { return retry_; }
    // The same as a plain list for QML: Qt 6.4's qmllint cannot read a list of record pointers.
    [[nodiscard]] QVariantList sectionsForQml() const;

protected:
    QCoro::Task<> handle(LoadSectionEvent event) override;

private:
    QCoro::Task<> retryLoad();
    void publishSections(std::vector<InfoSection> sections);

    SalesBackend& api_;
    RecordList<SectionRecord> records_;
    std::int64_t houseId_{0}; // of the latest load
    // Counts loads and retries: only the latest one's failure schedules a retry.
    std::uint64_t loads_{0};
    LoadRetry retry_;
};

} // namespace marlowen
