import QtQuick
import QtQuick.Controls
import Marlowen

// A labelled range: two outlined fields over a two-handle slider. The fields' texts are the
// row's data: enter, focus loss and every drag report update a field and store both values.
Row {
    id: row
    spacing: 0

    property string label
    property alias kind: rangeState.kind
    readonly property RangeFilterState rangeState: rangeState

    // The linter cannot see this type's base (moc names it without its namespace), and must not:
    // once the base is known, Qt 6.4 compiles this row's functions to native code that crashes
    // reading a chip's place (Repeater.itemAt's item is taken for a value).
    RangeFilterState { // qmllint disable property
        id: rangeState
        holder: Blocs.apartmentInfoBloc // qmllint disable type
        facetSource: Blocs.filterDataBloc // qmllint disable type
        onTextsChanged: {
            lowerField.text = lowerText
            upperField.text = upperText
            slider.setValues(lowerValue, upperValue)
        }
    }

    component RangeField: TextField {
        width: 200
        height: 40
        horizontalAlignment: TextInput.AlignHCenter
        verticalAlignment: TextInput.AlignVCenter
        topPadding: 0
        bottomPadding: 0
        font.pixelSize: 18
        // The on-screen keyboard's digits layout.
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
        background: Rectangle {
            radius: 10
            color: "white"
            border.width: 1
            border.color: Qt.rgba(ColorsApp.colorTitle.r, ColorsApp.colorTitle.g, ColorsApp.colorTitle.b, 0.8)
        }
    }

    ThemedText {
        width: 160
        anchors.verticalCenter: parent.verticalCenter
        textStyle: TextTheme.displayLarge
        font.pixelSize: 20
        text: row.label
    }

    Column {
        width: 500
        spacing: 6

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            RangeField {
                id: lowerField
                objectName: row.objectName + "_lower"
                onAccepted: rangeState.updateLower(text)
                onActiveFocusChanged: if (!activeFocus) rangeState.updateLower(text)
            }
            RangeField {
                id: upperField
                objectName: row.objectName + "_upper"
                onAccepted: rangeState.updateUpper(text)
                onActiveFocusChanged: if (!activeFocus) rangeState.updateUpper(text)
            }
        }

        RangeSlider {
            id: slider
            objectName: row.objectName + "_slider"
            width: parent.width
            height: 34
            from: rangeState.from
            to: rangeState.to
            stepSize: 1
            snapMode: RangeSlider.SnapAlways
            first.onMoved: rangeState.sliderMoved(0, first.value, second.value)
            second.onMoved: rangeState.sliderMoved(1, first.value, second.value)

            background: Rectangle {
                x: slider.leftPadding
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: slider.availableWidth
                height: 4
                radius: 2
                color: "#bdbebf"
                Rectangle {
                    x: slider.first.visualPosition * parent.width
                    width: (slider.second.visualPosition - slider.first.visualPosition) * parent.width
                    height: parent.height
                    radius: 2
                    color: ColorsApp.accentColor
                }
            }
            first.handle: Rectangle {
                x: slider.leftPadding + slider.first.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: 110
                height: 30
                radius: 15
                color: slider.first.pressed ? "#f0f0f0" : "#f6f6f6"
                border.color: "#bdbebf"
            }
            second.handle: Rectangle {
                x: slider.leftPadding + slider.second.visualPosition * (slider.availableWidth - width)
                y: slider.topPadding + slider.availableHeight / 2 - height / 2
                width: 110
                height: 30
                radius: 15
                color: slider.second.pressed ? "#f0f0f0" : "#f6f6f6"
                border.color: "#bdbebf"
            }
        }
    }

    Component.onCompleted: rangeState.start()
}
