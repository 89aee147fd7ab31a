import QtQuick
import Diary
import Plinth.Ui

// Stands in for the photo strip until it is built: the entry's photos in a row.
Flow {
    id: strip
    property ImagePathsObservable paths
    objectName: "photoStrip"
    spacing: 8
    Repeater {
        model: strip.paths ? strip.paths.value : []
        delegate: Image {
            required property string modelData
            width: 96
            height: 96
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            sourceSize: Qt.size(192, 192)
            source: "file://" + modelData
        }
    }
}
