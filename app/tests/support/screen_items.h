#pragma once
// How screen tests find and touch items. Every interactive item of a view carries an
// objectName of the form "kind:name":
//   "route:/main"       the root item of a route's page
//   "dialog:textInput"  the frame of a dialog
//   "btn:save"          a button ("btn:cancel", "btn:back", "btn:am" …)
//   "field:text"        a text field
//   "cell:2024-09-01"   a day cell of a calendar
//   "picker:day:up"     a part of a picker ("picker:<name>:up|down|left|right|label")
//   "toast:success"     a toast card ("toast:fail")
// Names repeat across screens; look inside the route's or dialog's item to tell them apart.
#include <QImage>
#include <QList>
#include <QString>

class QQuickItem;
class QQuickWindow;

// The first visible item named `name` under `root` (depth first), or null.
QQuickItem* findItem(QQuickItem* root, const QString& name);
QList<QQuickItem*> findItems(QQuickItem* root, const QString& name);
// The page of the top route (the page stack's current item), or null.
QQuickItem* currentPage(QQuickItem* root);
// The topmost open dialog's frame ("dialog:…"), or null.
QQuickItem* topDialog(QQuickItem* root);

// Waits until the topmost dialog is "dialog:<name>" and returns its frame, or null after
// `timeoutMs`.
QQuickItem* waitForDialog(QQuickItem* root, const QString& name, int timeoutMs = 10000);
// Waits until the page stack shows a page and no page transition runs.
bool waitForStackIdle(QQuickItem* root, int timeoutMs = 10000);
// Waits until no image or loader under the window is still loading and two frames a tick apart
// come out the same; false when the picture still moves after `timeoutMs`.
bool waitForStillPicture(QQuickWindow* window, int timeoutMs = 3000);
// The item's "text" property; empty for null.
QString textOf(QQuickItem* item);

// A click at the item's centre.
void tapItem(QQuickWindow* window, QQuickItem* item);
// A click on the first visible item named `name` under `scope`; the test fails when there is none.
void tapNamed(QQuickWindow* window, QQuickItem* scope, const QString& name);
// Presses at the item's centre, holds for `ms`, then releases.
void holdItem(QQuickWindow* window, QQuickItem* item, int ms);

// The keyboard alone. Whether the focus is on the item named `name` or inside it.
bool focusIsOn(QQuickWindow* window, const QString& name);
// Presses Tab until the focus is on the item named `name` or inside it; false after `most`.
bool tabTo(QQuickWindow* window, const QString& name, int most = 60);
// The focused control's focus mark shows.
bool focusMarkShown(QQuickWindow* window);

// When a picture is taken: once it stands still (or after a second), or as it is now (a
// picture of something that never stops moving).
enum class ShotMoment { Still, Now };
// Grabs the window and saves it as $DIARY_TEST_OUTPUT/<name>.png (the working folder when unset).
QImage saveScreenshot(QQuickWindow* window, const QString& name, ShotMoment moment = ShotMoment::Still);
