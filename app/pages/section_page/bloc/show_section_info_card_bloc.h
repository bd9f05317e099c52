/*
 * Tracks which section card is open by using the main page's info-card event and states under
 * section names. QML posts a change with showInfo and asks about one card with shownFor.
 */
#pragma once

#include "pages/main_page/bloc/show_info_card_bloc.h"

namespace marlowen {

using ShowSectionInfoEvent = ShowInfoEvent;
using ShowSectionInfoCardInitial = ShowInfoCardInitial;
using ShowSectionInfoCard = ShowInfoState;

// An incomplete type is enough: it only makes this CardToggleBloc instantiation distinct from
// those with other tags.
struct SectionCardTag;

// Which section card is open on the section screen (at most one).
class ShowSectionInfoCardBloc : public CardToggleBloc<SectionCardTag> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through Blocs")
    Q_PROPERTY(double shownId READ shownIdForQml NOTIFY stateChanged)
public:
    explicit ShowSectionInfoCardBloc(QObject* parent = nullptr) : CardToggleBloc{QStringLiteral("ShowSectionInfoCardBloc"), parent} {}

    Q_INVOKABLE void showInfo(bool isShow, qint64 id) { add(ShowSectionInfoEvent{isShow, id}); }
    Q_INVOKABLE bool shownFor(qint64 id) const { return isShown(id); }
};

} // namespace marlowen
