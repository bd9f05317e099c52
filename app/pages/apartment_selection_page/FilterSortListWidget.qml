import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Marlowen

// "Сортировать:" and the drop-down of the two price orders. The choice starts at 0 with every
// new control and is stored each time the control is built (also after each pick).
Row {
    id: row
    objectName: "filterSortList"
    spacing: 0

    SortFilterState {
        id: sortState
        holder: Blocs.apartmentInfoBloc
    }

    ThemedText {
        width: 160
        anchors.verticalCenter: parent.verticalCenter
        textStyle: TextTheme.displayLarge
        font.pixelSize: 20
        text: "Сортировать:"
    }
    ComboBox {
        objectName: "sortComboBox"
        width: 300
        // The chosen entry is marked in the application's accent colour; the list opens in
        // the panel's popup layer, which the application's style settings do not reach.
        Material.accent: ColorsApp.accentColor
        model: sortState.labels
        currentIndex: sortState.choice
        onActivated: index => sortState.pick(index)
    }

    Component.onCompleted: sortState.built()
}
