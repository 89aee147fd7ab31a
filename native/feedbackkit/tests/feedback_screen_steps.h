#pragma once
#include "feedback_screens.h"

#include <QListWidget>
#include <QTest>

namespace feedbackkit::testing {

// Taps a reason row of the screen, then Next.
inline void choose(FeedbackReasonsViewController* screen, int row) {
    QVERIFY(screen);
    QListWidget* list = screen->reasonTableView();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    QVERIFY(screen->nextButton()->isEnabled());
    QTest::mouseClick(screen->nextButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
}

} // namespace feedbackkit::testing
