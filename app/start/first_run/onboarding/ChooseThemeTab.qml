pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Diary.Core
import Diary.Start
import Plinth.Ui

// Page 2: a theme from an endless carousel; the app's theme changes only at the finish.
ColumnLayout {
    id: tab
    required property OnboardingController controller
    objectName: "tab:theme"
    spacing: 0

    OnboardingPageTitle {
        Layout.fillWidth: true
        title: Texts.chooseYourTheme
        description: Texts.chooseYourThemeDescription
    }
    Item {
        id: space
        Layout.fillWidth: true
        Layout.fillHeight: true

        PathView {
            id: carousel
            objectName: "themeCarousel"
            readonly property real cardWidth: 0.51 * space.height
            width: parent.width
            height: 0.83 * space.height
            anchors.verticalCenter: parent.verticalCenter
            model: tab.controller.themes
            pathItemCount: Math.max(3, Math.ceil(width / cardWidth) + 2)
            preferredHighlightBegin: 0.5
            preferredHighlightEnd: 0.5
            highlightRangeMode: PathView.StrictlyEnforceRange
            snapMode: PathView.SnapOneItem
            highlightMoveDuration: 400
            interactive: true
            // A drag may start anywhere on the cards, not only on the path line.
            dragMargin: height / 2
            clip: true
            Component.onCompleted: currentIndex = tab.controller.startThemeIndex
            onMovementEnded: tab.controller.themeSettled(currentIndex)
            path: Path {
                startX: carousel.width / 2 - carousel.pathItemCount * carousel.cardWidth / 2
                startY: carousel.height / 2
                PathAttribute { name: "cardScale"; value: 0.7 }
                PathLine { x: carousel.width / 2; y: carousel.height / 2 }
                PathAttribute { name: "cardScale"; value: 1.0 }
                PathLine { x: carousel.width / 2 + carousel.pathItemCount * carousel.cardWidth / 2; y: carousel.height / 2 }
                PathAttribute { name: "cardScale"; value: 0.7 }
            }
            delegate: OnboardingThemeItem {
                required property var modelData
                objectName: "themeCard:" + modelData.textForm
                height: carousel.height / 1.0
                width: carousel.cardWidth
                // The path's own attribute, which the linter cannot see.
                scale: PathView.cardScale !== undefined ? PathView.cardScale : 1 // qmllint disable type
                z: scale
                backgroundPath: modelData.background
            }
        }
        // Left and Right turn the carousel as a swipe does.
        KeyboardFocus {
            objectName: "themeCarouselKeys"
            name: Texts.chooseYourTheme
            role: Accessible.List
            Keys.onLeftPressed: turn(-1)
            Keys.onRightPressed: turn(1)
            function turn(step) {
                if (step < 0)
                    carousel.decrementCurrentIndex()
                else
                    carousel.incrementCurrentIndex()
                tab.controller.themeSettled(carousel.currentIndex)
            }
        }
    }
    OnboardingButtons {
        Layout.fillWidth: true
        confirmText: Texts.choose
        onSkipTapped: tab.controller.themeSkipTapped()
        onConfirmTapped: tab.controller.themeChooseTapped()
    }
}
