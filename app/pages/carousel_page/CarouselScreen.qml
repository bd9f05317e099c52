import QtQuick
import Marlowen

// A full-screen gallery: the pictures, a top bar with the title and the close circle, and a
// blurred pill with the arrows and the counter.
Item {
    id: screen
    objectName: "CarouselScreen"

    required property string title

    CarouselState {
        id: state
        objectName: "carouselState"
        title: screen.title
    }

    Rectangle {
        anchors.fill: parent
        color: LightTheme.background
    }

    CarouselImage {
        id: carousel
        objectName: "carousel"
        width: parent.width
        height: width * 9 / 16
        images: state.images
        controller: state.controller
        onPageShown: index => state.onPageChanged(index)
    }

    LegibilityShade {
        width: parent.width
        height: 190
    }
    LegibilityShade {
        edge: "bottom"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 190
    }

    Item {
        objectName: "topBar"
        width: parent.width
        height: 150

        ThemedText {
            objectName: "carouselTitle"
            anchors.centerIn: parent
            textStyle: TextTheme.titleLarge
            text: screen.title
        }

        Rectangle {
            objectName: "closeCircle"
            width: 70
            height: 70
            radius: 35
            color: "white"
            anchors.right: parent.right
            anchors.rightMargin: 25
            anchors.verticalCenter: parent.verticalCenter

            Image {
                anchors.centerIn: parent
                source: "icons/close.svg"
                // Qt.size() makes a QSizeF; the QSize property takes it whole (qmllint 6.4 does not know).
                sourceSize: Qt.size(50, 50) // qmllint disable type
            }
            MouseArea {
                anchors.fill: parent
                onClicked: Navigation.replaceAll("AboutProjectRoute")
            }
        }
    }

    Item {
        objectName: "bottomBar"
        width: parent.width
        height: 150
        anchors.bottom: parent.bottom

        Item {
            id: pill
            objectName: "pill"
            width: 300
            height: 80
            anchors.centerIn: parent

            BackdropBlur {
                anchors.fill: parent
                source: carousel
                sigma: 60
                radius: 40
            }
            Rectangle {
                anchors.fill: parent
                radius: 40
                color: Qt.rgba(0, 0, 0, 0.2)
            }
            // A little more dark between the arrows, fading out towards them, so the white
            // counter stays legible on pale pictures.
            Rectangle {
                x: 70
                width: parent.width - 140
                height: parent.height
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0) }
                    GradientStop { position: 0.3; color: Qt.rgba(0, 0, 0, 0.25) }
                    GradientStop { position: 0.7; color: Qt.rgba(0, 0, 0, 0.25) }
                    GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0) }
                }
            }

            CarouselButton {
                objectName: "backButton"
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                dimmed: state.backDimmed
                icon: "icons/arrow_back.svg"
                onPressed: state.controller.previousPage()
            }

            ThemedText {
                objectName: "counter"
                anchors.centerIn: parent
                textStyle: TextTheme.labelMedium
                font.pixelSize: 30
                text: state.counterText
            }

            CarouselButton {
                objectName: "forwardButton"
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                dimmed: state.forwardDimmed
                icon: "icons/arrow_forward.svg"
                onPressed: state.controller.nextPage()
            }
        }
    }
}
