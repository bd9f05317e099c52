import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Marlowen

// One apartment in full: the plan on the left; title, area, information row, floor, price per
// square metre, features and price on the right. No state of its own: everything comes from the
// apartment it was opened with.
Rectangle {
    id: screen
    objectName: "ApartmentInfoScreen"
    color: ColorsApp.scaffoldBackground

    // The apartment as route arguments carry it (FlatSetView), or the id of an apartment of the
    // published list.
    property var apartment
    property real apartmentId: -1

    ApartmentInfoContent {
        id: content
        apartment: screen.apartment !== undefined && screen.apartment !== null
            ? screen.apartment
            : (Blocs.apartmentInfoBloc && screen.apartmentId >= 0 ? Blocs.apartmentInfoBloc.apartmentById(screen.apartmentId) : null)
    }

    component HorizontalDivider: Item {
        width: parent ? parent.width : 0
        height: 16
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 1
            color: LightTheme.outline
        }
    }

    Item {
        id: header
        width: parent.width
        height: 150

        Image {
            objectName: "infoLogo"
            x: 32
            y: 10
            source: "image://assets/assets/image/logo.png"
            MouseArea {
                anchors.fill: parent
                onClicked: ScreenActions.openMenu()
            }
        }

        // Decoration only, as on the selection screen: the logo leads to the menu.
        Rectangle {
            objectName: "infoMenuBadge"
            anchors.right: parent.right
            anchors.rightMargin: 28
            y: 23
            width: 70
            height: 70
            radius: 35
            color: ColorsApp.accentColor
            TintedImage {
                anchors.centerIn: parent
                source: "assets/image/menu.png"
                tint: "white"
            }
        }
    }

    Column {
        id: body
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 32
        spacing: 20

        Item {
            id: back
            objectName: "infoBack"
            width: 176
            height: 70
            clip: true

            Rectangle {
                id: ripple
                property real size: 0
                x: ripplePoint.x - size / 2
                y: ripplePoint.y - size / 2
                width: size
                height: size
                radius: size / 2
                color: Qt.rgba(0, 0, 0, 0.12)
                opacity: 0
                property point ripplePoint: Qt.point(back.width / 2, back.height / 2)
                ParallelAnimation {
                    id: rippleAnimation
                    NumberAnimation { target: ripple; property: "size"; from: 0; to: back.width * 2.2; duration: 300; easing.type: Easing.OutQuad }
                    NumberAnimation { target: ripple; property: "opacity"; from: 1; to: 0; duration: 450 }
                }
            }

            Row {
                anchors.centerIn: parent
                spacing: 20

                Rectangle {
                    width: 50
                    height: 50
                    radius: 25
                    color: ColorsApp.accentColor
                    Shape {
                        anchors.centerIn: parent
                        width: 25
                        height: 25
                        ShapePath {
                            strokeColor: "white"
                            strokeWidth: 3
                            fillColor: "transparent"
                            capStyle: ShapePath.RoundCap
                            joinStyle: ShapePath.RoundJoin
                            startX: 21; startY: 12.5
                            PathLine { x: 4; y: 12.5 }
                            PathMove { x: 11.5; y: 5 }
                            PathLine { x: 4; y: 12.5 }
                            PathLine { x: 11.5; y: 20 }
                        }
                    }
                }
                ThemedText {
                    anchors.verticalCenter: parent.verticalCenter
                    textStyle: TextTheme.labelMedium
                    color: "black"
                    text: "Назад"
                }
            }

            MouseArea {
                anchors.fill: parent
                onPressed: mouse => {
                    ripple.ripplePoint = Qt.point(mouse.x, mouse.y)
                    rippleAnimation.restart()
                }
                onClicked: Navigation.pop()
            }
        }

        Row {
            width: parent.width
            height: 733 + 42
            spacing: 20

            Rectangle {
                id: planPanel
                objectName: "infoPlanPanel"
                width: (parent.width - parent.spacing) / 2
                height: 733
                radius: 12
                color: "white"

                ImageCustomWidget {
                    objectName: "infoPlan"
                    anchors.fill: parent
                    anchors.margins: 30
                    shared: true
                    url: content.bigLayout
                }
            }

            Rectangle {
                objectName: "infoDetailsPanel"
                width: planPanel.width
                height: 733
                radius: 12
                color: "white"
                clip: true

                Column {
                    id: details
                    anchors.fill: parent
                    anchors.margins: 30
                    spacing: 25

                    Row {
                        spacing: 20
                        ThemedText {
                            objectName: "infoTitle"
                            textStyle: TextTheme.labelLarge
                            font.pixelSize: 38
                            color: "black"
                            text: content.title
                        }
                        ThemedText {
                            objectName: "infoArea"
                            textStyle: TextTheme.labelLarge
                            font.pixelSize: 38
                            color: Qt.rgba(0, 0, 0, 0.5)
                            text: content.areaText
                        }
                    }

                    // Where the texts are too long for the panel, those longer than 170 px
                    // share the cut and end in an ellipsis.
                    RowLayout {
                        objectName: "infoRow"
                        width: Math.min(implicitWidth, parent.width)
                        height: 30
                        spacing: 2
                        Repeater {
                            model: content.informationRow
                            delegate: Item {
                                required property var modelData
                                Layout.preferredWidth: modelData.divider ? 16 : label.implicitWidth
                                Layout.maximumWidth: Layout.preferredWidth
                                Layout.minimumWidth: Math.min(Layout.preferredWidth, 170)
                                Layout.fillWidth: true
                                Layout.preferredHeight: 30
                                TextItemWidget {
                                    id: label
                                    objectName: "infoRowText"
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width
                                    elide: Text.ElideRight
                                    visible: !parent.modelData.divider
                                    text: parent.modelData.text
                                }
                                Rectangle {
                                    objectName: "infoRowDivider"
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: 1
                                    height: parent.height
                                    visible: parent.modelData.divider
                                    color: LightTheme.outline
                                }
                            }
                        }
                    }

                    HorizontalDivider {}

                    Row {
                        spacing: 30
                        Column {
                            spacing: 10
                            ThemedText {
                                textStyle: TextTheme.labelSmall
                                color: Qt.rgba(0, 0, 0, 0.5)
                                text: "этаж"
                            }
                            ThemedText {
                                objectName: "infoFloor"
                                width: Math.min(implicitWidth, (details.width - 30) / 2)
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 12
                                elide: Text.ElideRight
                                textStyle: TextTheme.displayLarge
                                font.pixelSize: 26
                                color: "black"
                                text: content.floorText
                            }
                        }
                        Column {
                            spacing: 10
                            ThemedText {
                                textStyle: TextTheme.labelSmall
                                color: Qt.rgba(0, 0, 0, 0.5)
                                text: "стоимость м²"
                            }
                            ThemedText {
                                objectName: "infoPpm"
                                width: Math.min(implicitWidth, (details.width - 30) / 2)
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 12
                                elide: Text.ElideRight
                                textStyle: TextTheme.displayLarge
                                font.pixelSize: 26
                                color: "black"
                                text: content.ppmText
                            }
                        }
                    }

                    HorizontalDivider {}

                    Column {
                        width: parent.width
                        spacing: 20
                        ThemedText {
                            textStyle: TextTheme.titleSmall
                            color: Qt.rgba(0, 0, 0, 0.5)
                            text: "Особенности квартиры:"
                        }
                        Grid {
                            id: features
                            objectName: "infoFeatures"
                            width: parent.width
                            columns: 3
                            spacing: 8
                            Repeater {
                                model: content.features
                                delegate: ApartmentFeaturesCard {
                                    required property string modelData
                                    objectName: "infoFeature"
                                    // Qt 6.4's qmllint cannot follow the ids of this file into a component (there is no
                                    // ComponentBehavior pragma before 6.5); they resolve at run time.
                                    width: (features.width - 2 * features.spacing) / 3 // qmllint disable unqualified
                                    text: modelData
                                }
                            }
                        }
                    }

                    HorizontalDivider {}

                    Column {
                        spacing: 20
                        ThemedText {
                            textStyle: TextTheme.titleSmall
                            color: Qt.rgba(0, 0, 0, 0.5)
                            text: "Стоимость квартиры:"
                        }
                        ThemedText {
                            objectName: "infoPrice"
                            width: Math.min(implicitWidth, details.width)
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 12
                            elide: Text.ElideRight
                            textStyle: TextTheme.titleLarge
                            color: ColorsApp.accentButtonColor
                            text: content.priceText
                        }
                    }
                }
            }
        }
    }
}
