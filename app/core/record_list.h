#pragma once

#include <QList>
#include <QObject>

#include <utility>

namespace marlowen {

// The QObject records a holder shows QML for its current list. A new list replaces the
// records together with the state that holds it; the old records are deleted only once QML
// has let go of them (deleteLater), since delegates may still read them this frame.
template <class Record>
class RecordList {
public:
    RecordList() = default;
    ~RecordList() { qDeleteAll(items_); }
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    [[nodiscard]] const QList<Record*>& items() const noexcept { return items_; }
    [[nodiscard]] qsizetype size() const noexcept { return items_.size(); }

    // Makes one Record(value, owner) per value, then runs publish() so QML sees the new
    // records and the new state at once, then lets the old records go.
    template <class Values, class Publish>
    void replace(const Values& values, QObject* owner, Publish&& publish)
    {
        QList<Record*> previous = std::exchange(items_, {});
        items_.reserve(static_cast<qsizetype>(std::size(values)));
        for (const auto& value : values) {
            items_ << new Record(value, owner);
        }
        std::forward<Publish>(publish)();
        for (Record* record : previous) {
            record->deleteLater();
        }
    }

private:
    QList<Record*> items_;
};

} // namespace marlowen
