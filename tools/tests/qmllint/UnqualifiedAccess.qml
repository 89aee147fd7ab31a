import QtQuick

Item {
    id: root
    property int count: 2
    Item { width: count }
}
