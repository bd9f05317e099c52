#pragma once

#include "core/bloc_scope.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace marlowen {

class ServiceMessageCubit;
class WritePortCommandCubit;
class ShowMenuCubit;
class ColorLightCubit;
class ApartmentInfoBloc;
class FilterDataBloc;
class LoadHouseBloc;
class ShowInfoCardBloc;
class LoadSectionBloc;
class ShowSectionInfoCardBloc;

}
Q_MOC_INCLUDE("pages/wrap_page/bloc/service_message_cubit.h")
Q_MOC_INCLUDE("services/write_port_command_cubit.h")
Q_MOC_INCLUDE("pages/main_page/bloc/show_menu_cubit.h")
Q_MOC_INCLUDE("pages/main_page/bloc/color_light_cubit.h")
Q_MOC_INCLUDE("pages/apartment_selection_page/bloc/apartment_info_bloc.h")
Q_MOC_INCLUDE("pages/apartment_selection_page/bloc/filter_data_bloc.h")
Q_MOC_INCLUDE("pages/main_page/bloc/load_house_bloc.h")
Q_MOC_INCLUDE("pages/main_page/bloc/show_info_card_bloc.h")
Q_MOC_INCLUDE("pages/section_page/bloc/load_section_bloc.h")
Q_MOC_INCLUDE("pages/section_page/bloc/show_section_info_card_bloc.h")
namespace marlowen {

// QML's door to the application-wide state holders: one property per holder, each created
// on first read by the root's scope (BlocList) and kept for the run.
class Blocs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(marlowen::ServiceMessageCubit* serviceMessageCubit READ serviceMessageCubit CONSTANT)
    Q_PROPERTY(marlowen::WritePortCommandCubit* writePortCommandCubit READ writePortCommandCubit CONSTANT)
    Q_PROPERTY(marlowen::ShowMenuCubit* showMenuCubit READ showMenuCubit CONSTANT)
    Q_PROPERTY(marlowen::ColorLightCubit* colorLightCubit READ colorLightCubit CONSTANT)
    Q_PROPERTY(marlowen::ApartmentInfoBloc* apartmentInfoBloc READ apartmentInfoBloc CONSTANT)
    Q_PROPERTY(marlowen::FilterDataBloc* filterDataBloc READ filterDataBloc CONSTANT)
    Q_PROPERTY(marlowen::LoadHouseBloc* loadHouseBloc READ loadHouseBloc CONSTANT)
    Q_PROPERTY(marlowen::ShowInfoCardBloc* showInfoCardBloc READ showInfoCardBloc CONSTANT)
    Q_PROPERTY(marlowen::LoadSectionBloc* loadSectionBloc READ loadSectionBloc CONSTANT)
    Q_PROPERTY(marlowen::ShowSectionInfoCardBloc* showSectionInfoCardBloc READ showSectionInfoCardBloc CONSTANT)
public:
    static Blocs* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    // The scope that the application root built; null before the root is mounted.
    static void setRootScope(BlocScope* scope);
    [[nodiscard]] static BlocScope* rootScope();

    [[nodiscard]] ServiceMessageCubit* serviceMessageCubit() const;
    [[nodiscard]] WritePortCommandCubit* writePortCommandCubit() const;
    [[nodiscard]] ShowMenuCubit* showMenuCubit() const;
    [[nodiscard]] ColorLightCubit* colorLightCubit() const;
    [[nodiscard]] ApartmentInfoBloc* apartmentInfoBloc() const;
    [[nodiscard]] FilterDataBloc* filterDataBloc() const;
    [[nodiscard]] LoadHouseBloc* loadHouseBloc() const;
    [[nodiscard]] ShowInfoCardBloc* showInfoCardBloc() const;
    [[nodiscard]] LoadSectionBloc* loadSectionBloc() const;
    [[nodiscard]] ShowSectionInfoCardBloc* showSectionInfoCardBloc() const;

private:
    explicit Blocs(QObject* parent = nullptr);

    template <class Holder>
    Holder* holder() const;
};

} // namespace marlowen
