import QtQuick
import Marlowen

// About the quarter: its name, a paragraph and the two gallery tiles.
Item {
    id: screen
    objectName: "AboutProjectScreen"

    Rectangle {
        anchors.fill: parent
        color: LightTheme.background
    }

    Item {
        id: header
        objectName: "header"
        width: parent.width
        height: 150

        Image {
            objectName: "logo"
            x: 32
            y: 10
            source: "image://assets/assets/image/logo.png"

            // The logo has no action on this screen.
            MouseArea {
                anchors.fill: parent
            }
        }

        Image {
            objectName: "closeIcon"
            anchors.top: parent.top
            anchors.topMargin: 23
            anchors.right: parent.right
            anchors.rightMargin: 28
            source: "icons/close.svg"
            sourceSize.width: 50
            sourceSize.height: 50

            MouseArea {
                anchors.fill: parent
                onClicked: Navigation.push("MenuRoute")
            }
        }
    }

    Column {
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 32
        spacing: 42

        Item {
            width: parent.width
            height: Math.max(heading.height, paragraph.height)

            ThemedText {
                id: heading
                objectName: "heading"
                width: 557
                textStyle: TextTheme.titleLarge
                color: "black"
                lineHeight: 1.5
                wrapMode: Text.WordWrap
                text: "Жилой квартал “Marlowen”"
            }

            ThemedText {
                id: paragraph
                objectName: "paragraph"
                anchors.right: parent.right
                width: 1154
                textStyle: TextTheme.displayLarge
                font.pixelSize: 24
                color: Qt.rgba(0, 0, 0, 0.5)
                lineHeight: 1.5
                wrapMode: Text.WordWrap
                text: "На юго-западе Москвы, в окружении парков, возводится новый жилой район «Marlowen». Расслабленную атмосферу юга здесь создадут тёплые оттенки и натуральные материалы покрытий. Разнообразие плодовых и вечнозелёных деревьев, цветов и кустарников. Собственный парк внутри района, живые изгороди и эстетика средиземноморского сада."
            }
        }

        AboutContent {
            width: parent.width
        }
    }
}
