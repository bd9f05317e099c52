/*
 * Adapts an InfoSection to the light record the overlay uses. The constructor passes the shared
 * fields to the base and keeps the whole section, from which the other methods work out their
 * values on each call.
 */
#include "pages/section_page/section_record.h"

#include "pages/main_page/house_card.h"
#include "pages/section_page/section_card.h"

#include <QVariantMap>

namespace marlowen {

// The base is initialised before section_, so it reads the parameter before the move empties it.
SectionRecord::SectionRecord(InfoSection section, QObject* parent)
    : LightRecord{section.id,
                  section.title,
                  QStringLiteral("assets/objects/section_%1.png").arg(section.id),
                  Placement{section.polygon.overlayLeft, section.polygon.overlayTop, section.polygon.markerLeft, section.polygon.markerTop},
                  section.activeLight,
                  parent},
      section_{std::move(section)}
{
}

// Throws std::invalid_argument when the title is not a number.
qint64 SectionRecord::lightNumber() const
{
    return sectionLightNumber(section_.title);
}

QVariantList SectionRecord::metroLinesForQml() const
{
    // Qualified because the plain name would find this member, which takes no argument.
    return marlowen::metroLinesForQml(section_.metroSet);
}

QStringList SectionRecord::featureChips() const
{
    return sectionFeatureChips(section_);
}

} // namespace marlowen
