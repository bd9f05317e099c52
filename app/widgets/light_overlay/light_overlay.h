#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace marlowen {

class ColorLightCubit;
class LightRecord;
class WritePortCommandCubit;

} // namespace marlowen
Q_MOC_INCLUDE("widgets/light_overlay/light_record.h")
Q_MOC_INCLUDE("pages/main_page/bloc/color_light_cubit.h")
Q_MOC_INCLUDE("services/write_port_command_cubit.h")
namespace marlowen {

// The behaviour of one house or section overlay: its two toggles, the tap and long-press
// sequences, and the published highlights applied to its record.
class LightOverlay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(marlowen::LightRecord* record READ record WRITE setRecord NOTIFY recordChanged)
    Q_PROPERTY(marlowen::ColorLightCubit* colorLight READ colorLight WRITE setColorLight NOTIFY colorLightChanged)
    Q_PROPERTY(marlowen::WritePortCommandCubit* writePort READ writePort WRITE setWritePort NOTIFY writePortChanged)
public:
    explicit LightOverlay(QObject* parent = nullptr);

    [[nodiscard]] LightRecord* record() const { return record_; }
    void setRecord(LightRecord* record);
    [[nodiscard]] ColorLightCubit* colorLight() const { return colorLight_; }
    void setColorLight(ColorLightCubit* cubit);
    [[nodiscard]] WritePortCommandCubit* writePort() const { return writePort_; }
    void setWritePort(WritePortCommandCubit* cubit);

    // Flip the up toggle, publish the highlight, send the up command.
    Q_INVOKABLE void tap();
    // Flip the down toggle, publish the highlight, send the down command.
    Q_INVOKABLE void longPress();

Q_SIGNALS:
    void recordChanged();
    void colorLightChanged();
    void writePortChanged();

private:
    void applyCurrentLight();
    void sendCommand(bool up);

    QPointer<LightRecord> record_;
    QPointer<ColorLightCubit> colorLight_;
    QPointer<WritePortCommandCubit> writePort_;
    QMetaObject::Connection lightConnection_;
    bool up_{false};
    bool down_{false};
};

} // namespace marlowen
