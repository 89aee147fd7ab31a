import QtQuick
import Diary.Backup

// The app's small button (neutral, or positive), built by the app's view adapter.
Loader {
    id: button
    property string text
    property bool positive: false
    signal tapped()

    height: item ? (item as Item).implicitHeight : 0
    source: BackupUi.buttonComponent
    onLoaded: {
        item.width = Qt.binding(() => button.width)
        item.text = Qt.binding(() => button.text)
        item.positive = Qt.binding(() => button.positive)
        item.tapped.connect(button.tapped)
    }
}
