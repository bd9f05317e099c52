import QtQuick
import Marlowen

// "Корпуса:": one chip per building id of the facets but the last five.
ChipRow {
    objectName: "filterBuilding"
    label: "Корпуса:"
    kind: ChipFilterState.Building
    twoLineLabels: true
}
