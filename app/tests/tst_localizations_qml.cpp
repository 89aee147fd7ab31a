// Runs qml/tst_localizations.qml with the Texts singleton registered.
#include "localizations/register_texts.h"

#include <QObject>
#include <QtQuickTest>

class Setup : public QObject {
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable() { diary::registerTextsQmlSingleton(); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_localizations_qml, Setup)
#include "tst_localizations_qml.moc"
