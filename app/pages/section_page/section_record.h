#pragma once

#include "models/info_section.h"
#include "widgets/light_overlay/light_record.h"

#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace marlowen {

// One section of a house plan as its overlay, marker and card show it.
class SectionRecord : public LightRecord {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by LoadSectionBloc")
    Q_PROPERTY(QVariantList metroLines READ metroLinesForQml CONSTANT)
    Q_PROPERTY(QStringList featureChips READ featureChips CONSTANT)
public:
    SectionRecord(InfoSection section, QObject* parent = nullptr);

    [[nodiscard]] const InfoSection& section() const noexcept { return section_; }
    [[nodiscard]] qint64 lightNumber() const override;
    [[nodiscard]] QVariantList metroLinesForQml() const;
    [[nodiscard]] QStringList featureChips() const;

private:
    InfoSection section_;
};

} // namespace marlowen
