import QtQuick
import QtQuick.Controls
import Marlowen

// The page of the root route "/": its own ServiceMessageCubit above every child page, and
// the navigation stack that shows the current child route.
Item {
    id: wrap

    required property AppRouter router
    readonly property alias serviceMessageCubit: scope.serviceMessageCubit
    readonly property alias stackView: stack

    WrapScope {
        id: scope
    }

    // Listens to the service messages and does nothing with them yet.
    Connections {
        // The holder types' bases are templates, which the linter cannot see: it takes the holders
        // for non-objects, but each is a QObject.
        target: scope.serviceMessageCubit // qmllint disable type
        function onStateChanged() {}
    }

    StackView {
        id: stack
        objectName: "navigationStack"
        anchors.fill: parent
        // A text, not a url value: StackView loads only strings, components and items.
        initialItem: wrap.router.initialPage
    }

    Connections {
        target: wrap.router
        function onPushRequested(page, properties) { stack.push(page, properties, wrap.router.showsAtOnce(page) ? StackView.Immediate : StackView.Transition) }
        function onReplaceAllRequested(page, properties) { stack.replace(null, page, properties, wrap.router.showsAtOnce(page) ? StackView.Immediate : StackView.Transition) }
        function onPopRequested() { stack.pop() }
    }
}
