import QtQuick

// A dialog body for the root's tests.
Rectangle {
    objectName: "testDialog"
    property string label
    width: 200
    height: 120
    color: "white"
}
