import QtQuick
import Marlowen

// "Количество комнат:": one chip per room value of the facets, then "Евро" when the facets
// have euro-format apartments.
ChipRow {
    objectName: "filterRoom"
    label: "Количество комнат:"
    kind: ChipFilterState.Room
}
