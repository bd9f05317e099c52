#pragma once

#include "models/info_section.h"
#include "widgets/light_overlay/light_record.h"

#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace marlowen {

// One section of a house plan as its overlay, marker and card show it.
// The base is named with its namespace so that the QML type description links the two.
class SectionRecord : public marlowen::LightRecord {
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
