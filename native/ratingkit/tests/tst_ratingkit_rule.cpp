/*
 * Checks the launch rule, the stored answer and the header arithmetic without any window. Tests
 * write raw values under the settings' own keys and read them back through VelmoraRatingSettings,
 * so odd stored values can be tried as well. The launch count moves only when a test calls the
 * fixture, and the network is a counter that a test switches on and off. init() empties the store
 * first, because the rule treats a store without a schedule as its first call.
 */
#include "rating_alert_layout.h"
#include "rating_fixture.h"
#include "rating_settings.h"

#include <QTest>

using namespace ratingkit;
using Choice = VelmoraRatingScreenUserChoice;
using ratingkit::testing::FreshDefaults;

namespace {
// These two must match the private keys in VelmoraRatingSettings; otherwise the raw writes would
// miss what the settings read.
const QString kChoiceKey = "ratingScreenUserChoiceKey";
const QString kNextKey = "nextLaunchWhenRatingShouldShowKey";

// Counts what the rule asks of the network.
struct Network {
    bool online = true;
    int asked = 0;
    // The function holds a pointer to this object, which must outlive it. `online` is read at the
    // time of the call, so a test can change it between launches.
    std::function<bool()> check() {
        return [this] {
            ++asked;
            return online;
        };
    }
};
} // namespace

class TestRatingKitRule : public QObject {
    Q_OBJECT
    FreshDefaults m_defaults;

private Q_SLOTS:
    void init() { m_defaults.reset(); }

    void choiceFromRawValue_data() {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<int>("read"); // what the settings read back
        QTest::addColumn<bool>("isChoice");
        // Each value from 0 to 5 is valid and reads back as itself, the reserved 3 and 4 included.
        for (int raw = 0; raw <= 5; ++raw)
            QTest::addRow("%d", raw) << qint64(raw) << raw << true;
        QTest::newRow("7") << qint64(7) << 0 << false;
        QTest::newRow("-1") << qint64(-1) << 0 << false;
        // 2^40 cut to 32 bits would be 0, a valid choice. The row fails if the value is narrowed
        // before its range is checked.
        QTest::newRow("huge") << (qint64(1) << 40) << 0 << false;
    }
    void choiceFromRawValue() {
        QFETCH(qint64, raw);
        QFETCH(int, read);
        QFETCH(bool, isChoice);
        QCOMPARE(ratingScreenUserChoice(raw).has_value(), isChoice);
        // Written past the settings' setter, which accepts only enum values. An invalid number
        // stays stored but reads as noChoice.
        FreshDefaults::app().setIntegerValue(raw, kChoiceKey);
        QCOMPARE(int(VelmoraRatingSettings().ratingScreenUserChoice()), read);
    }

    // shouldShow (first delay 7) across launches, with the network going away at the first due
    // launch and the stored values after each.
    void ruleAcrossLaunches() {
        VelmoraRatingSettings settings;
        Network network;
        FreshDefaults::app().setIntegerValue(5, kChoiceKey); // left over from an earlier install
        FreshDefaults::launchUntil(3);
        // The first call only schedules: 3 + 7 - 1 = 9. It also clears the old answer 5 and leaves
        // the show count at 0.
        QVERIFY(!shouldShowRatingAfter(settings, 7, network.check()));
        QCOMPARE(settings.nextLaunchWhenRatingShouldShow(), 3 + 6);
        QCOMPARE(settings.ratingScreenUserChoice(), Choice::noChoice);
        QCOMPARE(corekit::SettingsProvider::getUserExperienceSettings()->getRatingShowCount(), 0);

        // Launches 4 to 8 lie before the schedule, so the answer is no, the network is not asked
        // and 9 stays.
        for (qint64 launch = 4; launch < 9; ++launch) {
            FreshDefaults::launch();
            QVERIFY2(!shouldShowRatingAfter(settings, 7, network.check()), qPrintable(QString::number(launch)));
        }
        QCOMPARE(network.asked, 0);
        QCOMPARE(settings.nextLaunchWhenRatingShouldShow(), 9);

        // Launch 9 is due but offline. The network is asked once and the prompt moves by a single
        // launch, to 10.
        network.online = false;
        QCOMPARE(FreshDefaults::launch(), 9);
        QVERIFY(!shouldShowRatingAfter(settings, 7, network.check()));
        QCOMPARE(settings.nextLaunchWhenRatingShouldShow(), 10);
        QCOMPARE(network.asked, 1);

        network.online = true;
        QCOMPARE(FreshDefaults::launch(), 10);
        // Due and online: the answer is yes, and the schedule moves to 10 + 10 = 20 at once,
        // before the user has answered anything.
        QVERIFY(shouldShowRatingAfter(settings, 7, network.check()));
        QCOMPARE(settings.nextLaunchWhenRatingShouldShow(), 20);
        // A second ask in the same launch is no longer due.
        QVERIFY(!shouldShowRatingAfter(settings, 7, network.check()));

        // Asked later: due again ten launches on.
        settings.setRatingScreenUserChoice(Choice::askLater);
        FreshDefaults::launchUntil(19);
        QVERIFY(!shouldShowRatingAfter(settings, 7, network.check()));
        QCOMPARE(FreshDefaults::launch(), 20);
        QVERIFY(shouldShowRatingAfter(settings, 7, network.check()));
        QCOMPARE(settings.nextLaunchWhenRatingShouldShow(), 30);
    }

    void finishedChoicesNeverShow_data() {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<bool>("shows");
        // Only no choice and ask later keep the prompt alive; 1 to 4 end it, and numbers out of
        // range count as no choice.
        QTest::newRow("like it") << qint64(1) << false;
        QTest::newRow("have a problem") << qint64(2) << false;
        QTest::newRow("reserved 3") << qint64(3) << false;
        QTest::newRow("reserved 4") << qint64(4) << false;
        QTest::newRow("ask later") << qint64(5) << true;
        QTest::newRow("7 reads as no choice") << qint64(7) << true;
        QTest::newRow("-1 reads as no choice") << qint64(-1) << true;
    }
    void finishedChoicesNeverShow() {
        QFETCH(qint64, raw);
        QFETCH(bool, shows);
        VelmoraRatingSettings settings;
        Network network;
        FreshDefaults::launchUntil(1);
        // Uses up the scheduling call: 1 + 7 - 1 = 7. The raw answer is stored afterwards, because
        // this call would have reset it.
        QVERIFY(!shouldShowRatingAfter(settings, 7, network.check()));
        FreshDefaults::app().setIntegerValue(raw, kChoiceKey);
        // Runs launches 2 to 41, far enough for four due launches ten apart; the next one, 47,
        // lies outside.
        for (int i = 0; i < 40; ++i) {
            const qint64 launch = FreshDefaults::launch();
            const qint64 before = settings.nextLaunchWhenRatingShouldShow();
            const bool answer = shouldShowRatingAfter(settings, 7, network.check());
            if (!shows) {
                QVERIFY(!answer);
                // A finished answer leaves the schedule at 7 even when the launch count is far
                // past it.
                QCOMPARE(settings.nextLaunchWhenRatingShouldShow(), 7); // untouched
            } else if (launch == 7 || launch == 17 || launch == 27 || launch == 37) {
                QVERIFY2(answer, qPrintable(QString::number(launch)));
                QCOMPARE(settings.nextLaunchWhenRatingShouldShow(), launch + 10);
            } else {
                QVERIFY2(!answer, qPrintable(QString::number(launch)));
                QCOMPARE(settings.nextLaunchWhenRatingShouldShow(), before);
            }
        }
        // The network is asked once per due launch, and not at all when the answer is final.
        QCOMPARE(network.asked, shows ? 4 : 0);
    }

    // A first delay of 1 makes the current launch itself due.
    void firstDelayOfOne() {
        VelmoraRatingSettings settings;
        Network network;
        FreshDefaults::launchUntil(4);
        // 4 + 1 - 1 = 4 is the current launch, yet the first call still says no. A second call in
        // the same launch is due and moves the schedule to 14.
        QVERIFY(!shouldShowRatingAfter(settings, 1, network.check()));
        QCOMPARE(settings.nextLaunchWhenRatingShouldShow(), 4);
        QVERIFY(shouldShowRatingAfter(settings, 1, network.check()));
        QCOMPARE(settings.nextLaunchWhenRatingShouldShow(), 14);
    }

    void wasRatingDisplayed() {
        VelmoraRatingSettings settings;
        auto counters = corekit::SettingsProvider::getUserExperienceSettings();
        QVERIFY(!settings.wasRatingDisplayed());
        QCOMPARE(counters->getRatingShowCount(), 0);
        settings.setRatingScreenUserChoice(Choice::askLater);
        // The question itself changes the store: with an answer present and a count of 0, it
        // raises the count to 1. Asking again leaves it at 1.
        QVERIFY(settings.wasRatingDisplayed());
        QCOMPARE(counters->getRatingShowCount(), 1);
        QVERIFY(settings.wasRatingDisplayed());
        QCOMPARE(counters->getRatingShowCount(), 1);
        settings.resetRatingDisplayed();
        QCOMPARE(counters->getRatingShowCount(), 0);
        // The fallback of -9 would show if the key were gone; reading 0 proves that the reset
        // stores noChoice instead of removing the answer.
        QCOMPARE(FreshDefaults::app().integerValue(kChoiceKey, -9), 0);
    }

    // Operations reach one another through the overridable slots.
    void overridesTakeEffect() {
        struct Counting : VelmoraRatingSettings {
            QList<Choice> stored;
            int displayed = 0;
            void setRatingScreenUserChoice(Choice choice) override {
                stored << choice;
                VelmoraRatingSettings::setRatingScreenUserChoice(choice);
            }
            // Counts the call without passing it on, so the stored show count stays 0.
            void setRatingDisplayed() override { ++displayed; }
        } settings;
        // The reset stores noChoice through the virtual setter, so the override sees it.
        settings.resetRatingDisplayed();
        QCOMPARE(settings.stored, QList<Choice>{Choice::noChoice});
        settings.setRatingScreenUserChoice(Choice::likeIt);
        QVERIFY(settings.wasRatingDisplayed());
        QCOMPARE(settings.displayed, 1);
    }

    void headerArithmetic_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("alertStyle");
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("centreY");
        // Lines are the whole part of height / point size: 66 / 17 = 3.88 gives 3. The centre is
        // 22 plus half the lines' height: 22 + 3 * 17 / 2 = 47.5.
        QTest::newRow("66 at 17") << 66.0 << true << 3 << 47.5;
        QTest::newRow("68 at 17") << 68.0 << true << 4 << 56.0;
        // A picture lower than one line adds no line feed, and the centre stays at 22.
        QTest::newRow("16 at 17") << 16.0 << true << 0 << 22.0;
        // A sheet uses 16 points, so the same 66 gives four lines where an alert gets three.
        QTest::newRow("66 at 16, sheet") << 66.0 << false << 4 << 43.0;
    }
    void headerArithmetic() {
        QFETCH(double, height);
        QFETCH(bool, alertStyle);
        QFETCH(int, lines);
        QFETCH(double, centreY);
        QCOMPARE(header::lineCount(height, header::fontPointSize(alertStyle)), lines);
        // The width of 270 sets only x, at its half of 135.
        QCOMPARE(header::pictureCentre(270, alertStyle, lines), QPointF(135, centreY));
    }

    void spaceAdjustedTitle() {
        QCOMPARE(header::spaceAdjustedTitle(3, "Enjoying?"), QString("\n\n\nEnjoying?"));
        QCOMPARE(header::spaceAdjustedTitle(3, ""), QString("\n\n\n"));
        QCOMPARE(header::spaceAdjustedTitle(0, "T"), QString("T"));
        // A font size of 0 gives no lines instead of a division by zero.
        QCOMPARE(header::lineCount(66, 0), 0);
    }

    void feedbackBody() {
        // An empty host body leaves nothing between the reason and the blank line.
        QCOMPARE(ratingFeedbackBodyContent("TFIN", "", "Words"), QString("[RF][TFIN]\n\nWords"));
        QCOMPARE(ratingFeedbackBodyContent("TFIN", "[host]", "Words"), QString("[RF][TFIN][host]\n\nWords"));
    }
};

// Creates a core application without a GUI, so tests that need widgets cannot live here.
QTEST_GUILESS_MAIN(TestRatingKitRule)
#include "tst_ratingkit_rule.moc"
