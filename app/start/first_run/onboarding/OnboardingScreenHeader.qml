import QtQuick
import Diary.Core
import Diary.ScreenKit
import Plinth.Ui

// The theme's header picture with a back button and an optional title; both cross-fade when
// they change.
Item {
    id: header
    property string imagePath
    property string title
    signal backTapped()

    objectName: "onboardingHeader"
    width: parent ? parent.width : 0
    height: picture.height

    Image {
        id: picture
        width: parent.width
        fillMode: Image.PreserveAspectFit
        verticalAlignment: Image.AlignTop
        source: header.imagePath === "" ? "" : "qrc:/qt/qml/Diary/" + header.imagePath
        Behavior on source {
            SequentialAnimation {
                NumberAnimation { target: picture; property: "opacity"; to: 0; duration: 200 }
                PropertyAction {}
                NumberAnimation { target: picture; property: "opacity"; to: 1; duration: 200 }
            }
        }
    }

    Row {
        x: 8
        y: 8
        spacing: 12
        DiaryIcon {
            objectName: "btn:back"
            assetName: "assets/common/back_icon.svg"
            accessibleName: Texts.back
            tint: ThemeProvider.theme.colors.textPrimary
            onTapped: header.backTapped()
        }
        Text {
            id: titleText
            objectName: "headerTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: header.title
            font: ThemeProvider.theme.h5SemiBold.font
            color: ThemeProvider.theme.colors.textPrimary
            Behavior on text {
                SequentialAnimation {
                    NumberAnimation { target: titleText; property: "opacity"; to: 0; duration: 200 }
                    PropertyAction {}
                    NumberAnimation { target: titleText; property: "opacity"; to: 1; duration: 200 }
                }
            }
        }
    }
}
