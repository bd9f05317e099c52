#pragma once

#include "models/setting_active_light.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace marlowen {

// What an overlay on a plan needs of its house or section: the record's id, where the
// overlay and the marker stand, its light number on the controller and its light state.
class LightRecord : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the loaders")
    Q_PROPERTY(double recordId READ recordIdForQml CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString overlayAsset READ overlayAsset CONSTANT)
    Q_PROPERTY(double overlayLeft READ overlayLeft CONSTANT)
    Q_PROPERTY(double overlayTop READ overlayTop CONSTANT)
    Q_PROPERTY(double markerLeft READ markerLeft CONSTANT)
    Q_PROPERTY(double markerTop READ markerTop CONSTANT)
    Q_PROPERTY(QColor tint READ tint NOTIFY lightChanged)
    Q_PROPERTY(bool upOn READ upOn NOTIFY lightChanged)
    Q_PROPERTY(bool downOn READ downOn NOTIFY lightChanged)
public:
    struct Placement {
        double overlayLeft{0};
        double overlayTop{0};
        double markerLeft{0};
        double markerTop{0};
    };

    LightRecord(qint64 id, QString title, QString overlayAsset, Placement placement, std::shared_ptr<SettingActiveLight> light,
                QObject* parent = nullptr);

    [[nodiscard]] qint64 recordId() const noexcept { return id_; }
    // The same for QML, whose numbers are doubles (and whose qmllint knows no qint64); ids
    // stay far below 2^53.
    [[nodiscard]] double recordIdForQml() const noexcept { return static_cast<double>(id_); }
    [[nodiscard]] const QString& title() const noexcept { return title_; }
    [[nodiscard]] const QString& overlayAsset() const noexcept { return overlayAsset_; }
    [[nodiscard]] double overlayLeft() const noexcept { return placement_.overlayLeft; }
    [[nodiscard]] double overlayTop() const noexcept { return placement_.overlayTop; }
    [[nodiscard]] double markerLeft() const noexcept { return placement_.markerLeft; }
    [[nodiscard]] double markerTop() const noexcept { return placement_.markerTop; }

    // The number that addresses the record on the light controller. Throws std::invalid_argument
    // when there is none (a section title that is not a number once its points are removed).
    [[nodiscard]] virtual qint64 lightNumber() const = 0;

    // upColor when up is on, else downColor when down is on, else idleColor.
    [[nodiscard]] QColor tint() const;
    [[nodiscard]] bool upOn() const { return light_->upOn; }
    [[nodiscard]] bool downOn() const { return light_->downOn; }
    void setLight(bool upOn, bool downOn);

Q_SIGNALS:
    void lightChanged();

private:
    qint64 id_{0};
    QString title_;
    QString overlayAsset_;
    Placement placement_;
    std::shared_ptr<SettingActiveLight> light_;
};

} // namespace marlowen
