import QtQuick
import Plinth.Ui

// A tappable surface with the kit's ink splash in the palette's highlight colour.
Item {
    id: well
    // A circle instead of the box (for round buttons).
    property bool circular: false
    default property alias content: body.data
    signal tapped()

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height

    Item {
        id: body
        anchors.fill: parent
    }

    Item {
        id: splashes
        anchors.fill: parent
        clip: true
    }

    Component {
        id: splashComponent
        PlinthInkSplash {}
    }

    MouseArea {
        objectName: "inkWellTouchArea"
        anchors.fill: parent
        property var splash: null
        onPressed: mouse => {
            splash = splashComponent.createObject(splashes, {
                tapX: mouse.x, tapY: mouse.y, contained: !well.circular,
                color: ThemeProvider.theme.colors.highlight })
        }
        onReleased: {
            if (splash) splash.confirm()
            splash = null
            if (containsMouse) well.tapped()
        }
        onCanceled: {
            if (splash) splash.cancel()
            splash = null
        }
    }
}
