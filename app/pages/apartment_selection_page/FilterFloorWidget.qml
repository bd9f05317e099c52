import QtQuick
import Marlowen

// "Этаж:": the floor range.
RangeRow {
    objectName: "filterFloor"
    label: "Этаж:"
    kind: RangeFilterState.Floor
}
