import QtQuick
import Marlowen

// "Цена:": the price range in roubles.
RangeRow {
    objectName: "filterPrice"
    label: "Цена:"
    kind: RangeFilterState.Price
}
