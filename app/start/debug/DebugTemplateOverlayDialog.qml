pragma ComponentBehavior: Bound
import QtQuick
import Diary.ScreenKit
import Diary.Editor

// One of the note screen's template overlays, alone over the dimmed screen. There is no
// toolbar here, so the icon it points at is a made-up square low on the left.
Item {
    id: frame
    // "tutorial" (with `mode`) or "suggestion" (with `templateName`).
    property string kind
    property string mode
    property string templateName
    objectName: "dialog:debugTemplateOverlay"

    readonly property var area: parent && parent.parent ? parent.parent : null
    readonly property int routeId: area && area.routeId !== undefined ? area.routeId : 0
    width: area ? area.width : 0
    height: area ? area.height : 0
    readonly property rect iconRect: Qt.rect(40 - 20, height * 0.8 - 20, 40, 40)

    BoundLoader {
        anchors.fill: parent
        sourceComponent: frame.kind === "tutorial" ? tutorial : suggestion
    }
    Component {
        id: tutorial
        TemplateTutorialOverlay {
            mode: frame.mode
            iconRect: frame.iconRect
            onOpenRequested: Navigator.closeDialog(frame.routeId)
            onCloseRequested: Navigator.closeDialog(frame.routeId)
        }
    }
    Component {
        id: suggestion
        TemplateSuggestionOverlay {
            templateName: frame.templateName
            iconRect: frame.iconRect
            onAnswerRequested: Navigator.closeDialog(frame.routeId)
            onCloseRequested: Navigator.closeDialog(frame.routeId)
        }
    }
}
