#pragma once
// The loop both journey testers share: a journey of steps runs from a fresh diary with a check
// after every step, a failing one is shrunk by dropping steps, and a long run draws new seeds
// until its minutes are up. The tester supplies the steps and what a step and a check do.
//
// JOURNEY_SEEDS="1-200" (or "7,9") picks the seeds, JOURNEY_STEPS the steps per journey and
// JOURNEY_MINUTES keeps drawing new seeds after the last until that many minutes have passed;
// JOURNEY_REPLAY runs one sequence as a failure printed it ("as a row"). JOURNEY_PART="k/n"
// keeps the kept rows of part k of n, so that `make test` runs them side by side.
#include <QDebug>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <functional>

namespace journeys {

// What a step returns when it could not do what it names (no entry to edit, no backup, signed
// out): counted apart from the steps that ran, never as a pass or a failure.
inline QString notRun(const QString& why)
{
    return QStringLiteral("\x1fnot run: ") + why;
}
inline bool isNotRun(const QString& outcome)
{
    return outcome.startsWith(u'\x1f');
}

// The rows of a table of kept journeys, each in a part: its own number, or the next one in turn.
// Under JOURNEY_PART="k/n" only the rows whose part is k (modulo n) are added; unset, all are.
// A part that ends up with no row fails, rather than passing with nothing run.
class PartRows {
public:
    PartRows() = default;
    PartRows(const PartRows&) = delete;
    PartRows& operator=(const PartRows&) = delete;
    ~PartRows()
    {
        if (m_added == 0)
            QTest::qFail(qPrintable(QStringLiteral("no row in part \"%1\"").arg(qEnvironmentVariable("JOURNEY_PART"))),
                         __FILE__, __LINE__);
    }
    void add(const char* name, const QString& steps) { add(m_next++, name, steps); }
    void add(int part, const char* name, const QString& steps)
    {
        if (part % count() != mine())
            return;
        QTest::newRow(name) << steps;
        ++m_added;
    }

private:
    static int mine() { return qEnvironmentVariable("JOURNEY_PART").section(u'/', 0, 0).toInt(); }
    static int count() { return std::max(1, qEnvironmentVariable("JOURNEY_PART").section(u'/', 1, 1).toInt()); }
    int m_next = 0;
    int m_added = 0;
};

inline QList<quint32> seedsFrom(const QString& text)
{
    QList<quint32> seeds;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        if (part.contains(u'-')) {
            for (quint32 s = part.section(u'-', 0, 0).toUInt(); s <= part.section(u'-', 1, 1).toUInt(); ++s)
                seeds << s;
        } else {
            seeds << part.toUInt();
        }
    }
    return seeds;
}

// A shrunk journey written down: steps split by ";", each "kind" and its numbers.
template <typename Step>
QList<Step> stepsFrom(const QString& text, const std::function<Step(const QStringList& words)>& parse)
{
    QList<Step> steps;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts))
        steps << parse(part.simplified().split(u' '));
    return steps;
}

template <typename Step>
class Driver {
public:
    struct Hooks {
        std::function<void()> startOver;        // a fresh diary
        std::function<QString(const Step&)> perform; // a failure, or empty
        std::function<QString()> check;          // a failure, or empty
        std::function<QList<Step>(quint32 seed, int count)> generate;
        std::function<QString(const Step&)> describe; // for a person
        std::function<QString(const Step&)> row;      // as stepsFrom reads it back
        std::function<QList<Step>(const QString&)> replay; // a row read back into steps
    };

    struct Figures {
        int journeys = 0;
        int steps = 0;   // those that ran
        int notRun = 0;  // those that could not do what they name
        double seconds = 0;
        QStringList failures; // each with its shortest sequence
    };

    explicit Driver(Hooks hooks) : m_hooks(std::move(hooks)) {}

    // Runs the steps from a fresh diary; the first failure, or empty. `notRun` counts the steps
    // that could not run.
    QString run(const QList<Step>& steps, int* failedAt = nullptr, int* notRun = nullptr) const
    {
        m_hooks.startOver();
        for (int i = 0; i < steps.size(); ++i) {
            QString failure = m_hooks.perform(steps[i]);
            if (isNotRun(failure)) {
                if (notRun)
                    ++*notRun;
                failure.clear();
            }
            if (failure.isEmpty())
                failure = m_hooks.check();
            if (!failure.isEmpty()) {
                if (failedAt)
                    *failedAt = i;
                return failure;
            }
        }
        return {};
    }

    // Drops chunks, then single steps, as long as the journey still fails.
    QList<Step> shrink(QList<Step> steps) const
    {
        for (int chunk = std::max<int>(1, int(steps.size()) / 2); chunk >= 1; chunk /= 2) {
            for (int start = 0; start + chunk <= steps.size();) {
                QList<Step> shorter = steps;
                shorter.remove(start, chunk);
                int failedAt = -1;
                if (!shorter.isEmpty() && !run(shorter, &failedAt).isEmpty())
                    steps = shorter.mid(0, failedAt + 1);
                else
                    start += chunk;
            }
        }
        return steps;
    }

    // The seeds and steps the environment names (else the defaults), each journey shrunk when
    // it fails; `what` names the journeys in the closing line.
    Figures walk(const QString& defaultSeeds, int defaultSteps, const QString& what) const
    {
        // JOURNEY_REPLAY="kind a b c; ..." runs one written sequence instead, as a failure printed it.
        if (qEnvironmentVariableIsSet("JOURNEY_REPLAY")) {
            Figures figures;
            const QList<Step> steps = m_hooks.replay(qEnvironmentVariable("JOURNEY_REPLAY"));
            int failedAt = -1;
            QElapsedTimer timer;
            timer.start();
            const QString failure = run(steps, &failedAt, &figures.notRun);
            figures.journeys = 1;
            figures.steps = (failedAt >= 0 ? failedAt + 1 : int(steps.size())) - figures.notRun;
            figures.seconds = double(timer.elapsed()) / 1000.0;
            if (!failure.isEmpty())
                figures.failures << QStringLiteral("step %1 (%2) fails: %3")
                                        .arg(failedAt + 1)
                                        .arg(m_hooks.describe(steps[failedAt]), failure);
            if (figures.notRun)
                qInfo().noquote() << QStringLiteral("%1 of the steps could not run").arg(figures.notRun);
            return figures;
        }
        const QList<quint32> seeds = seedsFrom(qEnvironmentVariable("JOURNEY_SEEDS", defaultSeeds));
        const int stepCount = qEnvironmentVariableIntValue("JOURNEY_STEPS") > 0
                                  ? qEnvironmentVariableIntValue("JOURNEY_STEPS")
                                  : defaultSteps;
        const int minutes = qEnvironmentVariableIntValue("JOURNEY_MINUTES");
        QElapsedTimer timer;
        timer.start();
        Figures figures;
        for (int i = 0;; ++i) {
            quint32 seed;
            if (i < seeds.size())
                seed = seeds[i];
            else if (minutes > 0 && timer.elapsed() < qint64(minutes) * 60'000)
                seed = (seeds.isEmpty() ? 0 : seeds.last()) + quint32(i - seeds.size() + 1);
            else
                break;
            // A long run says how far it got now and then, in case it is stopped before its end.
            if (minutes > 0 && figures.journeys > 0 && figures.journeys % 10 == 0)
                qInfo().noquote() << QStringLiteral("so far: %1 %2 (seeds %3 to %4), %5 steps, %6 not run, %7 failing, in %8 min")
                                         .arg(figures.journeys)
                                         .arg(what)
                                         .arg(seeds.isEmpty() ? 1 : seeds.first())
                                         .arg(seed - 1)
                                         .arg(figures.steps)
                                         .arg(figures.notRun)
                                         .arg(figures.failures.size())
                                         .arg(double(timer.elapsed()) / 60000.0, 0, 'f', 1);
            const QList<Step> journey = m_hooks.generate(seed, stepCount);
            int failedAt = -1, notRun = 0;
            const QString failure = run(journey, &failedAt, &notRun);
            ++figures.journeys;
            figures.steps += (failedAt >= 0 ? failedAt + 1 : int(journey.size())) - notRun;
            figures.notRun += notRun;
            if (failure.isEmpty())
                continue;
            // Said at once: shrinking can take long, and a run may be stopped before it ends.
            {
                QStringList rows;
                for (const Step& s : journey.mid(0, failedAt + 1))
                    rows << m_hooks.row(s);
                qWarning().noquote() << QStringLiteral("seed %1 fails at step %2 (%3): %4\n  as a row: %5\n  shrinking...")
                                            .arg(seed)
                                            .arg(failedAt + 1)
                                            .arg(m_hooks.describe(journey[failedAt]), failure, rows.join(QStringLiteral("; ")));
            }
            const QList<Step> shortest = shrink(journey.mid(0, failedAt + 1));
            const QString shortFailure = run(shortest);
            QStringList lines, rows;
            for (const Step& s : shortest) {
                lines << QStringLiteral("  ") + m_hooks.describe(s);
                rows << m_hooks.row(s);
            }
            figures.failures << QStringLiteral("seed %1 fails at step %2: %3\nshortest sequence (%4 steps), failing "
                                               "with: %5\n%6\n  as a row: %7")
                                    .arg(seed)
                                    .arg(failedAt + 1)
                                    .arg(failure)
                                    .arg(shortest.size())
                                    .arg(shortFailure, lines.join(u'\n'), rows.join(QStringLiteral("; ")));
            qWarning().noquote() << figures.failures.last();
        }
        figures.seconds = double(timer.elapsed()) / 1000.0;
        // A walk that walks nothing tests nothing.
        if (figures.steps == 0)
            figures.failures << QStringLiteral("no step was walked: no seed (JOURNEY_SEEDS) and no minutes");
        qInfo().noquote() << QStringLiteral("%1 %2, %3 steps, %4 not run, %5 failing, in %6 s")
                                 .arg(figures.journeys)
                                 .arg(what)
                                 .arg(figures.steps)
                                 .arg(figures.notRun)
                                 .arg(figures.failures.size())
                                 .arg(figures.seconds, 0, 'f', 1);
        return figures;
    }

private:
    Hooks m_hooks;
};

} // namespace journeys
