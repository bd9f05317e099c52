#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace marlowen {

class ColorLightCubit;
class WritePortCommandCubit;

} // namespace marlowen
Q_MOC_INCLUDE("pages/main_page/bloc/color_light_cubit.h")
Q_MOC_INCLUDE("services/write_port_command_cubit.h")
namespace marlowen {

// The lighting menu's own state and tap actions: narrow or wide, and for each of its three
// light groups the state digit its item sends next. Belongs to one menu on screen; a new
// menu starts collapsed with every flag false. The flags follow the model: after every
// all-lights command (the master plan's reload switches all on) each item's next tap
// switches its group to the other state, so no first tap is lost on a group already there.
class AnimatedMenuState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(marlowen::WritePortCommandCubit* writePortCommandCubit READ writePortCommandCubit WRITE setWritePortCommandCubit NOTIFY
                   holdersChanged)
    Q_PROPERTY(marlowen::ColorLightCubit* colorLightCubit READ colorLightCubit WRITE setColorLightCubit NOTIFY holdersChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)
    Q_PROPERTY(bool residentialFlag READ residentialFlag NOTIFY flagsChanged)
    Q_PROPERTY(bool commercialFlag READ commercialFlag NOTIFY flagsChanged)
    Q_PROPERTY(bool socialFlag READ socialFlag NOTIFY flagsChanged)
    Q_PROPERTY(QString title READ title NOTIFY expandedChanged)
    Q_PROPERTY(QString residentialLabel READ residentialLabel NOTIFY expandedChanged)
    Q_PROPERTY(QString commercialLabel READ commercialLabel NOTIFY expandedChanged)
    Q_PROPERTY(QString socialLabel READ socialLabel NOTIFY expandedChanged)
    Q_PROPERTY(QString arrowAsset READ arrowAsset NOTIFY expandedChanged)
public:
    // Light groups of the model's controller.
    static constexpr qint64 kResidentialChannel{998};
    static constexpr qint64 kCommercialChannel{997};
    static constexpr qint64 kSocialChannel{777};

    explicit AnimatedMenuState(QObject* parent = nullptr);

    [[nodiscard]] WritePortCommandCubit* writePortCommandCubit() const { return writePortCommandCubit_; }
    void setWritePortCommandCubit(WritePortCommandCubit* cubit);
    [[nodiscard]] ColorLightCubit* colorLightCubit() const { return colorLightCubit_; }
    void setColorLightCubit(ColorLightCubit* cubit);

    [[nodiscard]] bool expanded() const noexcept { return expanded_; }
    [[nodiscard]] bool residentialFlag() const noexcept { return residentialFlag_; }
    [[nodiscard]] bool commercialFlag() const noexcept { return commercialFlag_; }
    [[nodiscard]] bool socialFlag() const noexcept { return socialFlag_; }

    // Texts and the arrow picture for the current width; the title is empty when collapsed.
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString residentialLabel() const;
    [[nodiscard]] QString commercialLabel() const;
    [[nodiscard]] QString socialLabel() const;
    [[nodiscard]] QString arrowAsset() const;

    // Each item sends its flag's current value, then flips it (the item looks the same).
    Q_INVOKABLE void tapResidential();
    Q_INVOKABLE void tapCommercial();
    Q_INVOKABLE void tapSocial();
    Q_INVOKABLE void toggleExpanded();

Q_SIGNALS:
    void holdersChanged();
    void expandedChanged();
    void flagsChanged();

private:
    void send(bool on, qint64 channel);
    void followAllLights(bool on);

    QPointer<WritePortCommandCubit> writePortCommandCubit_;
    QPointer<ColorLightCubit> colorLightCubit_;
    bool expanded_{false};
    bool residentialFlag_{false};
    bool commercialFlag_{false};
    bool socialFlag_{false};
};

} // namespace marlowen
