#pragma once

#include "core/bloc.h"

#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <variant>

namespace marlowen {

// A marker was tapped: isShow tells whether its card was shown at the moment of the tap.
struct ShowInfoEvent {
    bool isShow{false};
    std::int64_t id{0};
    bool operator==(const ShowInfoEvent&) const = default;
};
using ShowInfoCardEvent = std::variant<ShowInfoEvent>;

struct ShowInfoCardInitial {
    bool operator==(const ShowInfoCardInitial&) const = default;
};
struct ShowInfoState {
    std::int64_t id{0};
    bool isShow{false};
    bool operator==(const ShowInfoState&) const = default;
};
using ShowInfoCardState = std::variant<ShowInfoCardInitial, ShowInfoState>;

// Which card is open on a plan (at most one). Every tap produces a new state: the initial
// state goes out first, so a repeat of the same state still reaches the markers.
// The section screen's holder is the same type with its own name and registry row.
template <class Tag>
class CardToggleBloc : public Bloc<ShowInfoCardEvent, ShowInfoCardState> {
public:
    explicit CardToggleBloc(QString holderName, QObject* parent = nullptr)
        : Bloc{std::move(holderName), ShowInfoCardInitial{}, parent}
    {
    }

    // The id whose card is shown now, or -1 when none is.
    [[nodiscard]] qint64 shownId() const
    {
        const auto* shown = std::get_if<ShowInfoState>(&state());
        return shown != nullptr && shown->isShow ? shown->id : -1;
    }
    // The same for QML, whose numbers are doubles (and whose qmllint knows no qint64); ids
    // stay far below 2^53.
    [[nodiscard]] double shownIdForQml() const { return static_cast<double>(shownId()); }

    // Whether the card of `id` is shown in the current state.
    [[nodiscard]] bool isShown(std::int64_t id) const
    {
        const auto* shown = std::get_if<ShowInfoState>(&state());
        return shown != nullptr && shown->id == id && shown->isShow;
    }

protected:
    QCoro::Task<> handle(ShowInfoCardEvent event) override
    {
        const auto& tap = std::get<ShowInfoEvent>(event);
        publish(ShowInfoCardInitial{});
        publish(ShowInfoState{tap.id, !tap.isShow});
        co_return;
    }
};

struct HouseCardTag;

class ShowInfoCardBloc : public CardToggleBloc<HouseCardTag> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through Blocs")
    Q_PROPERTY(double shownId READ shownIdForQml NOTIFY stateChanged)
public:
    explicit ShowInfoCardBloc(QObject* parent = nullptr) : CardToggleBloc{QStringLiteral("ShowInfoCardBloc"), parent} {}

    Q_INVOKABLE void showInfo(bool isShow, qint64 id) { add(ShowInfoEvent{isShow, id}); }
    Q_INVOKABLE bool shownFor(qint64 id) const { return isShown(id); }
};

} // namespace marlowen
