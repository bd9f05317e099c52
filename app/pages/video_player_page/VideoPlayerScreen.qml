import QtQuick
import Marlowen

// The promotional video across the whole screen, with the play/pause button in the centre
// and a top bar with the logo, the title and the close circle.
Item {
    id: screen
    objectName: "VideoPlayerScreen"

    VideoPlayerState {
        id: state
        objectName: "videoPlayerState"
        window: screen.Window.window
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    MpvVideoItem {
        id: video
        objectName: "videoView"
        anchors.fill: parent
        player: state.player
    }

    // Keeps the white title and close sign legible over light frames.
    LegibilityShade {
        objectName: "videoShade"
        width: parent.width
        height: 190
    }

    // A tap anywhere else on the video shows or hides the pause sign.
    MouseArea {
        objectName: "videoTapArea"
        anchors.fill: parent
        onClicked: state.tapVideo()
    }

    // With no icon shown, a small invisible area in the centre still answers a press.
    MouseArea {
        objectName: "centreButton"
        anchors.centerIn: parent
        width: centreIcon.visible ? 100 : 48
        height: width
        onClicked: state.togglePlayback()

        // A soft dark disc keeps the white sign legible over light frames.
        Rectangle {
            anchors.centerIn: parent
            visible: centreIcon.visible
            width: 140
            height: 140
            radius: 70
            gradient: Gradient {
                orientation: Gradient.Vertical
                GradientStop { position: 0.0; color: Qt.rgba(0, 0, 0, 0.40) }
                GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.55) }
            }
        }
        Image {
            id: centreIcon
            objectName: "centreIcon"
            anchors.centerIn: parent
            visible: state.centreIcon !== VideoPlayerState.None
            source: state.centreIcon === VideoPlayerState.Pause ? "icons/pause.svg" : "icons/play.svg"
            sourceSize.width: 100
            sourceSize.height: 100
        }
    }

    Item {
        id: topBar
        objectName: "topBar"
        width: parent.width
        height: 150

        Image {
            objectName: "logo"
            x: 32
            y: 10
            source: "image://assets/assets/image/logo.png"

            // No action here; it only keeps the tap from reaching the video.
            MouseArea {
                anchors.fill: parent
            }
        }

        ThemedText {
            objectName: "videoTitle"
            anchors.centerIn: parent
            textStyle: TextTheme.titleLarge
            text: "Marlowen"
        }

        Item {
            id: closeCircle
            objectName: "closeCircle"
            width: 70
            height: 70
            anchors.right: parent.right
            anchors.rightMargin: 28
            anchors.verticalCenter: parent.verticalCenter

            BackdropBlur {
                anchors.fill: parent
                source: video
                sigma: 30
                radius: 35
            }
            Rectangle {
                anchors.fill: parent
                radius: 35
                color: Qt.rgba(0, 0, 0, 0.2)
            }
            Image {
                anchors.centerIn: parent
                source: "icons/close.svg"
                sourceSize.width: 50
                sourceSize.height: 50
            }
            MouseArea {
                anchors.fill: parent
                onClicked: state.close()
            }
        }
    }
}
