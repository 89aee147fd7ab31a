import QtQuick
import QtTest
import Diary.Core

TestCase {
    name: "Texts"

    // Bindings follow a change of locale.
    property string boundName: Texts.appName

    SignalSpy {
        id: changes
        target: Texts
        signalName: "localeChanged"
    }

    function init() {
        Texts.setLocale("en_US")
        changes.clear()
    }

    function test_readsSwitchesAndReadsAgain() {
        compare(Texts.locale, "en")
        compare(Texts.appName, "Penwick")
        compare(Texts.delete_, "Delete")
        compare(boundName, "Penwick")
        verify(Texts.isAmPmTimeFormat)

        Texts.setLocale("ru_RU")
        compare(changes.count, 1)
        compare(Texts.locale, "ru")
        compare(Texts.appName, "Пенвик")
        compare(boundName, "Пенвик")
        verify(!Texts.isAmPmTimeFormat)
        compare(Texts.firstDayOfWeek, 2)
    }

    function test_sameResolvedLocaleChangesNothing() {
        Texts.setLocale("en_GB")
        compare(changes.count, 0)
        compare(Texts.locale, "en")
    }

    function test_handWrittenTexts() {
        compare(Texts.entries(1), "Entry")
        compare(Texts.moods(3), "Moods")
        compare(Texts.ok, "OK")
        compare(Texts.format(Texts.stringOfString, ["2", "5"]), "2 of 5")
        compare(Texts.backupDataDialogDescription,
                "You've added a lot of new entries! Protect this data from loss.")
    }
}
