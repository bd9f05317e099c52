import QtQuick
import Marlowen

// One full-width page per picture, scaled to cover the page. Dragging settles on whole pages;
// the controller's requests animate to a neighbour at constant speed. No wrap-around.
ListView {
    id: view

    // Asset keys, in display order.
    property var images: []
    property CarouselController controller
    // The page shown, as the nearest whole page to the scroll position.
    readonly property int shownPage: width > 0 && count > 0
                                     ? Math.max(0, Math.min(count - 1, Math.round((contentX - originX) / width)))
                                     : 0

    // An arrow's slide is under way: the view moves with no finger on it, so `moving` stays
    // false.
    readonly property bool sliding: pageAnimation.running

    signal pageShown(int index)

    orientation: ListView.Horizontal
    snapMode: ListView.SnapOneItem
    boundsBehavior: Flickable.StopAtBounds
    highlightRangeMode: ListView.NoHighlightRange
    clip: true
    // The neighbours are decoded before they slide in.
    cacheBuffer: width
    model: images

    delegate: Image {
        required property string modelData
        // Qt 6.4's qmllint cannot follow the ids of this file into a component (there is no
        // ComponentBehavior pragma before 6.5); they resolve at run time.
        width: view.width // qmllint disable unqualified
        height: view.height // qmllint disable unqualified
        source: "image://assets/" + modelData
        fillMode: Image.PreserveAspectCrop
        clip: true
        asynchronous: true
    }

    onShownPageChanged: pageShown(shownPage)
    onMovementStarted: {
        pageAnimation.stop();
        if (view.controller)
            view.controller.abandonRequest();
    }

    Binding {
        target: view.controller
        property: "currentPage"
        value: view.shownPage
    }
    Binding {
        target: view.controller
        property: "pageCount"
        value: view.count
    }

    NumberAnimation {
        id: pageAnimation
        target: view
        property: "contentX"
        duration: view.controller ? view.controller.pageAnimationMs : 300
        easing.type: Easing.Linear
    }

    Connections {
        target: view.controller
        function onPageRequested(page) {
            pageAnimation.stop();
            pageAnimation.to = view.originX + page * view.width;
            pageAnimation.start();
        }
    }
}
