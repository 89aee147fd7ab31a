import QtQuick
import QtQuick.Controls
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui

// The "more" icon that opens a popup menu of DiaryMenuOption rows, built when it opens.
DiaryIcon {
    id: button
    // Builds the rows (DiaryMenuOption items) each time the menu opens.
    property Component itemBuilder
    readonly property alias menuOpen: menu.visible

    objectName: "btn:more"
    assetName: "assets/common/more_icon.svg"
    accessibleName: Texts.more
    tint: ThemeProvider.theme.colors.textPrimary
    onTapped: menu.open()

    Popup {
        id: menu
        objectName: "menu"
        x: -10
        y: 40
        padding: 0
        // Kept inside the window, also for a button at its right edge.
        margins: 8
        clip: false
        onOpened: {
            rows.sourceComponent = button.itemBuilder
            rows.forceActiveFocus()
        }
        onClosed: rows.sourceComponent = null
        background: Rectangle {
            radius: 16
            color: ThemeProvider.theme.colors.backgroundFloor1
            border.width: 1
            border.color: ThemeProvider.theme.colors.shadow
        }
        // The keyboard's way through the rows: Down and Up pick one, Return or Space takes it.
        focus: true
        contentItem: BoundLoader {
            id: rows
            property int current: -1
            // A row's tap closes the menu (DiaryMenuOption looks for this).
            function closeMenu() { menu.close() }
            function options() {
                if (!item)
                    return []
                if (item.title !== undefined)
                    return [item]
                const found = []
                for (let i = 0; i < item.children.length; ++i) {
                    const child = item.children[i]
                    if (child.title !== undefined && child.visible)
                        found.push(child)
                }
                return found
            }
            function pick(step) {
                const all = options()
                if (all.length === 0)
                    return
                current = current < 0 ? (step > 0 ? 0 : all.length - 1)
                                       : Math.max(0, Math.min(all.length - 1, current + step))
                all.forEach((option, i) => option.highlighted = i === current)
            }
            onLoaded: current = -1
            Keys.onDownPressed: pick(1)
            Keys.onUpPressed: pick(-1)
            Keys.onPressed: (event) => {
                if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space)
                    return
                const all = options()
                event.accepted = true
                if (current < 0 || current >= all.length)
                    return
                all[current].tapped()
                menu.close()
            }
        }
    }
}
