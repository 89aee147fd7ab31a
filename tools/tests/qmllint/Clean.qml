import QtQuick

// Passes: every name is qualified, known and imported.
Item {
    id: root
    property int count: 2
    Item { width: root.count }
}
