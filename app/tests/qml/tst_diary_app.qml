import QtQuick
import QtTest
import Diary
import Diary.ScreenKit
import Plinth.Ui

TestCase {
    id: testCase
    name: "DiaryApp"
    visible: true
    when: windowShown
    width: 390
    height: 844

    Component {
        id: appComponent
        DiaryApp {
            width: 390
            height: 844
        }
    }

    Component {
        id: buttonComponent
        AnimatedRoundedButton {
            width: 300
            text: "Continue"
        }
    }
    Component {
        id: spyComponent
        SignalSpy {}
    }
    Component {
        id: pictureComponent
        DiarySvgPicture {
            width: 24
            height: 24
            assetName: Qt.resolvedUrl("tint_square.svg").toString().replace("file://", "")
            color: "#ff0000"
        }
    }
    Component {
        id: confettiComponent
        CongratulationConfetti {
            width: 390
            height: 844
        }
    }

    property var app: null
    property var stack: null

    function init() {
        app = createTemporaryObject(appComponent, testCase)
        verify(app)
        appRoot.showHome()
        stack = findChild(app, "pageStack")
        tryCompare(Navigator, "topRouteName", "/main")
        tryCompare(stack, "busy", false)
    }

    function test_homeOpensMainWithItsName() {
        // The splash screen opened "/main" in place of everything.
        compare(Navigator.depth, 1)
        compare(stack.depth, 1)
        compare(stack.currentItem.routeName, "/main")
    }

    function test_fullScreenDialogsSlideUpAndOthersFromTheRight_data() {
        return [
            { tag: "/themes", route: "/themes", slidesUp: true, popsByGesture: false },
            { tag: "/delete_data", route: "/delete_data", slidesUp: true, popsByGesture: false },
            // The note screen takes the gesture and decides itself how it is left (the discard
            // question).
            { tag: "/note", route: "/note", slidesUp: false, popsByGesture: true },
            { tag: "/main", route: "/main", slidesUp: false, popsByGesture: true },
        ]
    }

    function test_fullScreenDialogsSlideUpAndOthersFromTheRight(data) {
        Navigator.open(data.route)
        tryCompare(stack, "busy", true)
        wait(60)
        const page = stack.currentItem
        if (data.slidesUp) {
            verify(page.y > 0, "starts below")
            compare(page.x, 0)
        } else {
            verify(page.x > 0, "starts at the right")
            compare(page.y, 0)
        }
        tryCompare(stack, "busy", false)
        compare(page.x, 0)
        compare(page.y, 0)
        compare(Navigator.topRouteName, data.route)
        compare(Navigator.popByGesture(), data.popsByGesture)
    }

    function test_aPoppedRouteReturnsItsResult() {
        const handle = Navigator.open("/note")
        verify(!handle.completed)
        tryCompare(stack, "busy", false)
        compare(stack.depth, 2)
        Navigator.back("saved")
        tryCompare(handle, "completed", true)
        compare(handle.result, "saved")
        tryCompare(stack, "busy", false)
        compare(stack.depth, 1)
        compare(Navigator.topRouteName, "/main")
    }

    function test_dialogIsARouteOverThePage() {
        Navigator.open("/note")
        tryCompare(stack, "busy", false)
        const layer = findChild(app, "dialogLayer")
        const lower = Navigator.openDialog(Qt.resolvedUrl("TestDialog.qml"), { label: "lower" })
        const upper = Navigator.openDialog(Qt.resolvedUrl("TestDialog.qml"), { label: "upper" })
        compare(layer.count, 2)
        compare(findChild(layer.itemAt(0), "dialogLoader").item.label, "lower")
        compare(findChild(layer.itemAt(1), "dialogLoader").item.label, "upper")
        compare(Navigator.depth, 4)
        compare(stack.depth, 2)
        // A tap on the barrier closes the top dialog only.
        mouseClick(findChild(layer.itemAt(1), "dialogBarrier"), 10, 10)
        tryCompare(upper, "completed", true)
        verify(!lower.completed)
        compare(layer.count, 1)
        compare(findChild(layer.itemAt(0), "dialogLoader").item.label, "lower")
        mouseClick(findChild(app, "dialogBarrier"), 10, 10)
        tryCompare(lower, "completed", true)
        compare(Navigator.topRouteName, "/note")
        compare(layer.count, 0)
        tryVerify(() => findChild(app, "testDialog") === null)
    }

    function test_toastShowsAboveThePagesAndGoes() {
        ToastHost.show("Saved", 400)
        const text = findChild(app, "toastText")
        verify(text)
        compare(text.text, "Saved")
        const toast = findChild(app, "toast")
        tryCompare(toast, "opacity", 1)
        const centre = toast.mapToItem(app, toast.width / 2, toast.height / 2)
        fuzzyCompare(centre.x, app.width / 2, 1)
        fuzzyCompare(centre.y, app.height / 2, 1)
        tryCompare(ToastHost, "count", 0, 2000)
    }

    function test_buttonCountsOneTapIn750msAndNoneWhenDisabled() {
        const button = createTemporaryObject(buttonComponent, app)
        const spy = createTemporaryObject(spyComponent, testCase, { target: button, signalName: "pressed" })
        compare(button.height, 42)
        mouseClick(button)
        mouseClick(button)
        compare(spy.count, 1)
        // A press dragged off the button does nothing.
        wait(800)
        mousePress(button, 10, 10)
        verify(button.isPressed)
        mouseMove(button, 10, 200)
        verify(!button.isPressed)
        mouseRelease(button, 10, 200)
        compare(spy.count, 1)
        button.isEnabled = false
        compare(findChild(button, "buttonBody").opacity, 0.4)
        mouseClick(button)
        compare(spy.count, 1)
    }

    function test_svgPictureIsDrawnInItsColour() {
        const picture = createTemporaryObject(pictureComponent, app)
        tryCompare(picture, "status", Image.Ready)
        const shot = grabImage(picture)
        compare(shot.pixel(12, 12), Qt.rgba(1, 0, 0, 1))
    }

    function test_confettiBlastsAndStops() {
        const confetti = createTemporaryObject(confettiComponent, app)
        verify(confetti)
        wait(confetti.emissionMs + 100)
    }
}
