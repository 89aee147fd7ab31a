/*
 * Drives the haptic and sound providers against recording players and compares what was logged
 * with the expected lists. Before each test init installs an empty recording player and empty
 * standard defaults, so nothing carries over between tests. A provider is given its preferences
 * and its feedback generator by the test; runAll triggers the four haptics and joins the two logs.
 * The last test leaves the recorder aside and plays through the real desktop player.
 */
#include "foundation/user_defaults.h"
#include "haptics/system_sounds.h"
#include "haptics/vibration.h"
#include "settings/user_defaults_access.h"

#include <QDir>
#include <QTest>

using namespace corekit;

namespace {

// Preferences as a test sets them.
class FixedPreferences : public IVibrationPreferences {
public:
    FixedPreferences(bool enabled, bool on)
        : m_enabled(enabled)
        , m_on(on) {}
    bool isEnabled() const override { return m_enabled; }
    bool isVibrationSettingTurnedOn() const override { return m_on; }

private:
    bool m_enabled;
    bool m_on;
};

} // namespace

class TestHaptics : public QObject {
    Q_OBJECT

    std::shared_ptr<RecordingSoundPlayer> m_sounds;

    // Runs every haptic of a provider and answers what was heard and what reached the generator.
    QStringList runAll(VibrationProvider& provider, RecordingFeedbackGenerator& generator) {
        provider.vibrate();
        provider.vibrateLong();
        provider.vibrateSuccess();
        provider.vibrateError();
        // Sounds come first, then generator calls, whatever the order in which they were
        // triggered. Nothing is cleared here, so generator calls made earlier in the same test
        // show up in the answer too.
        return m_sounds->played() + generator.calls;
    }

private Q_SLOTS:
    void init() {
        m_sounds = std::make_shared<RecordingSoundPlayer>();
        SystemSoundPlayer::install(m_sounds);
        UserDefaults::setStandard(std::make_shared<UserDefaults>());
    }
    void cleanupTestCase() { SystemSoundPlayer::install(nullptr); }

    void switchStartsOffAndToggles() {
        VibrationPreferences preferences(std::make_shared<UserDefaultsAccess>());
        QVERIFY(!preferences.isVibrationSettingTurnedOn());
        QVERIFY(!preferences.isEnabled()); // a desktop has no haptic engine
        preferences.toggleVibrationSettings();
        QCOMPARE(UserDefaults::standard()->object("HapticTurnedOnSetting"), QVariant(true));
        preferences.toggleVibrationSettings();
        // The second toggle stores an explicit false and does not remove the key: a missing value
        // would be an invalid QVariant, which differs from QVariant(false).
        QCOMPARE(UserDefaults::standard()->object("HapticTurnedOnSetting"), QVariant(false));
    }

    void gating_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("switchedOn");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("fresh install: nothing") << false << false << QStringList{};
        QTest::newRow("hardware, switch off: nothing") << true << false << QStringList{};
        // The two flags gate differently. The sounds 1519 and 4095 need both, while success and
        // error reach the generator as soon as the switch is on, even when isEnabled answers
        // false.
        QTest::newRow("switch on, no hardware: only the notification haptics")
            << false << true << QStringList{"success", "error"};
        QTest::newRow("both: everything") << true << true << QStringList{"1519", "4095", "success", "error"};
    }
    void gating() {
        QFETCH(bool, enabled);
        QFETCH(bool, switchedOn);
        QFETCH(QStringList, heard);
        auto generator = std::make_unique<RecordingFeedbackGenerator>();
        // Taken before the move, because the provider owns the generator afterwards. The pointer
        // stays good only as long as the provider lives.
        auto* calls = generator.get();
        VibrationProvider provider(std::make_shared<FixedPreferences>(enabled, switchedOn),
                                   std::move(generator));
        QCOMPARE(runAll(provider, *calls), heard);
    }

    void realPreferencesOnTheDesktop() {
        auto preferences = std::make_shared<VibrationPreferences>(std::make_shared<UserDefaultsAccess>());
        auto generator = std::make_unique<RecordingFeedbackGenerator>();
        auto* calls = generator.get();
        VibrationProvider provider(preferences, std::move(generator));
        QCOMPARE(runAll(provider, *calls), QStringList{});
        // Toggled on the object the provider already holds: the switch is read again at each
        // haptic, not once at construction. The first run logged nothing, so the second list holds
        // new entries only.
        preferences->toggleVibrationSettings();
        QCOMPARE(runAll(provider, *calls), (QStringList{"success", "error"}));
    }

    void replacedPreferencesSilence() {
        auto generator = std::make_unique<RecordingFeedbackGenerator>();
        auto* calls = generator.get();
        VibrationProvider provider(std::make_shared<FixedPreferences>(true, true), std::move(generator));
        provider.prepareNotificationFeedback();
        provider.setVibrationPreferences(std::make_shared<FixedPreferences>(true, false));
        // The prepare entry dates from before the swap, when the switch was still on. The four
        // haptics after it add nothing, so it stays alone.
        QCOMPARE(runAll(provider, *calls), QStringList{"prepare"});
    }

    void sounds() {
        SoundProvider::playButtonSound();
        SoundProvider::playInputClick();
        QCOMPARE(m_sounds->played(), (QStringList{"1104", "input click"}));
    }

    // The bundled sounds lie beside the library; without an audio output nothing plays. The audio
    // stack is mapped with the first sound, not with the library.
    void desktopPlayer() {
        const QDir sounds(DesktopSoundPlayer::soundsFolder());
        for (const char* name : {"1104.wav", "1519.wav", "4095.wav", "input_click.wav"})
            QVERIFY2(sounds.exists(QLatin1String(name)), name);
        // Looks for the library's name in the process's own memory map, which exists on Linux. If
        // the map cannot be opened the answer is false, and the last check of this test fails.
        const auto multimediaMapped = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
        };
        // Holds only while no earlier code in this process has loaded the audio stack; the other
        // tests play through the recorder.
        QVERIFY(!multimediaMapped());
        DesktopSoundPlayer player;
        player.play(1104);
        player.play(9999); // no such sound: nothing
        player.playInputClick();
        QVERIFY(multimediaMapped());
        QTest::qWait(50); // the players' queued work runs before they go; nothing marks its end
    }
};

QTEST_MAIN(TestHaptics)
#include "tst_corekit_haptics.moc"
