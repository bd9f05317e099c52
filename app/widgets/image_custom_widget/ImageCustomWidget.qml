import QtQuick
import Marlowen

// A plan picture sized by its user. ".svg" URLs are fetched, restyled and drawn by
// SvgImageView; any other URL is a network picture shown at its own size, shrunk to fit,
// centred. Nothing is held while the widget is hidden: the view is rebuilt when shown, and
// fetches again unless `shared` lets it take the session's restyled drawing of the URL.
Item {
    id: widget

    property string url
    // Share restyled SVG plans by URL within the session (PlanCache): for views that show the
    // same plans over and over, such as the apartment cards.
    property bool shared: false

    Loader {
        id: content
        anchors.fill: parent
        // One binding decides, so a URL change never builds the wrong view on the way.
        sourceComponent: !widget.visible || widget.url === "" ? null : (PlanUrl.isSvg(widget.url) ? svgView : pictureView)
    }

    Component {
        id: svgView
        SvgImageView {
            objectName: "planSvg"
            // Qt 6.4's qmllint cannot follow the ids of this file into a component (there is no
            // ComponentBehavior pragma before 6.5); they resolve at run time.
            shared: widget.shared // qmllint disable unqualified
            url: widget.url // qmllint disable unqualified
        }
    }

    Component {
        id: pictureView
        Item {
            Image {
                id: picture
                objectName: "planPicture"
                readonly property real fit: implicitWidth > 0 && implicitHeight > 0
                    ? Math.min(1, parent.width / implicitWidth, parent.height / implicitHeight) : 0
                anchors.centerIn: parent
                width: implicitWidth * fit
                height: implicitHeight * fit
                source: PlanUrl.pictureSource(widget.url) // qmllint disable unqualified
                asynchronous: true
                cache: false
                smooth: true
                mipmap: true
            }
        }
    }
}
