/*
 * Drives the settings widgets with mouse clicks and checks what ends up on screen: cell geometry,
 * row counts, accessory images, navigation depth and dialogs. Tests of a full screen fill a
 * configuration with sections first, then let Screen configure a controller and wrap it in a
 * navigation stack; the demo tests take a ready-made stack instead. After a tap, cells are looked
 * up again by section and row, since the table may have redrawn them. Two tests also save light
 * and dark screenshots.
 */
#include "AdditionalCells/detail_settings_cell_view.h"
#include "AdditionalCells/disclosure_detail_settings_cell_view.h"
#include "AdditionalCells/volume_settings_cell_view.h"
#include "SectionModels/section_model.h"
#include "demo/demo_settings_screen.h"
#include "settings_kit_bundle.h"
#include "settings_navigation_controller.h"
#include "settings_view_controller.h"

#include <QDir>
#include <QStackedWidget>
#include <QToolButton>
#include <QTest>

using namespace settingskit;

namespace {

// setColor without a colour group sets the role for active, inactive and disabled alike; roles not
// listed here keep the default palette's colours.
QPalette darkPalette() {
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0, 0, 0));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(0x1C, 0x1C, 0x1E));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, QColor(0x1C, 0x1C, 0x1E));
    palette.setColor(QPalette::ButtonText, Qt::white);
    return palette;
}

// Falls back to the system temp directory when DIARY_TEST_OUTPUT is not set. mkpath creates
// missing parents and also succeeds when the folder exists; saving an image does not create
// folders, so this has to run first.
QString outputFolder() {
    const QString root = qEnvironmentVariable("DIARY_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(root + "/settingskit");
    return root + "/settingskit";
}

// A configured screen inside a navigation stack, shown offscreen.
struct Screen {
    // Tests fill this before show(), which hands it to the controller. Members are destroyed in
    // reverse order, so the navigation stack goes before the controller it was given.
    std::shared_ptr<SettingsViewControllerConfiguration> configuration = std::make_shared<SettingsViewControllerConfiguration>();
    std::shared_ptr<SettingsViewController> controller = std::make_shared<SettingsViewController>();
    std::unique_ptr<SettingsNavigationController> navigation;

    // Configures first, so the stack is built around a controller that already has its
    // configuration. Processing events lets pending show and layout work finish before a test
    // reads geometry.
    void show() {
        controller->configure(configuration);
        navigation = std::make_unique<SettingsNavigationController>(controller);
        navigation->resize(390, 700);
        navigation->show();
        QCoreApplication::processEvents();
    }
    SettingsTableCell* cell(int section, int row) const { return controller->tableView()->cellForRow({section, row}); }
    void tap(int section, int row) const {
        auto* target = cell(section, row);
        QVERIFY(target);
        // The click is sent to the cell itself, not to whatever child lies under the point. x = 40
        // stays near the left edge, away from an accessory on the right; y is the middle of the
        // row.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(40, target->height() / 2));
        QCoreApplication::processEvents();
    }
};

} // namespace

class TestSettingsKitViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The constructor is given defaultStyle, yet the cell must report value1 and lay its detail
    // text out at the right edge.
    void detailCellIsValueOneWhateverItIsAskedFor() {
        DetailSettingsCellView cell(TableCellStyle::defaultStyle, "id");
        QCOMPARE(cell.cellStyle(), TableCellStyle::value1);
        cell.textLabel()->setText("Version");
        cell.detailTextLabel()->setText("3.2.1");
        cell.resize(390, 44);
        cell.show();
        QCoreApplication::processEvents();
        QVERIFY(cell.detailTextLabel()->isVisible());
        QVERIFY(cell.detailTextLabel()->geometry().left() > cell.textLabel()->geometry().left() + 60);
        // QRect::right() is left + width - 1, hence the extra 1 beside the 16 pixel margin: in a
        // content view 390 wide the label's last column is 373.
        QCOMPARE(cell.detailTextLabel()->geometry().right(), cell.contentView()->width() - 16 - 1);
    }

    // Qt Test pairs this with the test of the same name without _data and runs that once per row.
    // The title is the same in both rows; only the detail's length decides whether it is
    // shortened.
    void disclosureDetailShortensTheDetailFirst_data() {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("detailShortened");
        QTest::newRow("fits") << "Weekly" << false;
        QTest::newRow("long") << "Every second Tuesday after the full moon, at dawn" << true;
    }
    void disclosureDetailShortensTheDetailFirst() {
        QFETCH(QString, detail);
        QFETCH(bool, detailShortened);
        DisclosureDetailSettingsCellView cell;
        cell.resize(390, 44);
        cell.show();
        cell.titleLabel()->setFullText("Backup frequency");
        cell.detailLabel()->setFullText(detail);
        QCoreApplication::processEvents();
        QCOMPARE(cell.accessoryType(), TableCellAccessoryType::disclosureIndicator);
        QVERIFY(!cell.titleLabel()->isTruncated());
        QCOMPARE(cell.detailLabel()->isTruncated(), detailShortened);
        const QWidget* container = cell.containerView();
        // The detail ends 4 points before the content edge; 4 points lie between the two labels.
        QCOMPARE(cell.detailLabel()->geometry().right() + 1, container->width() - 4);
        // right() + 1 is the first column past the title, so the gap is measured from there; it is
        // >= because a short detail leaves more than 4.
        QVERIFY(cell.detailLabel()->geometry().left() >= cell.titleLabel()->geometry().right() + 1 + 4);
        QCOMPARE(container->mapTo(&cell, QPoint(0, 0)).x(), 16);
    }

    void volumeRowMetrics() {
        VolumeSettingsCellView cell;
        cell.resize(390, 44);
        cell.show();
        QCoreApplication::processEvents();
        QCOMPARE(cell.selectionStyle(), TableCellSelectionStyle::none);
        QCOMPARE(cell.containerView()->height(), 44);
        QCOMPARE(cell.containerView()->width(), 390);
        const QRect volume = cell.volumeView()->geometry();
        // 16 on both sides leaves 390 - 32 = 358, and a height of 20 centred in 44 gives y = (44 -
        // 20) / 2 = 12.
        QCOMPARE(volume, QRect(16, 12, 390 - 32, 20));
        auto* slider = qobject_cast<VolumeSlider*>(cell.volumeView()->children().value(0));
        QVERIFY(slider);
        QCOMPARE(slider->geometry(), QRect(QPoint(0, 0), volume.size()));
        QVERIFY(!slider->minimumValueImage().isNull());
        QVERIFY(!slider->maximumValueImage().isNull());
        QVERIFY(!cell.volumeView()->showsRouteButton());
    }

    void screenWithoutConfiguration() {
        SettingsViewController controller;
        controller.resize(300, 300);
        controller.show();
        QCoreApplication::processEvents();
        QCOMPARE(controller.tableView()->sectionCount(), 0);
        controller.didSelectRow({0, 0});
        QCOMPARE(controller.tableView()->style(), TableViewStyle::plain);
    }

    // Title and buttons change at once; the rows only at the next reload; buttons added to the
    // configuration later show only after configure runs again.
    void configureOnAShowingScreen() {
        Screen screen;
        auto section = std::make_shared<SectionModel>();
        section->addPlainCell("one", nullptr);
        screen.configuration->title("First").tableStyle(TableViewStyle::grouped).addSections({section});
        screen.show();
        QCOMPARE(screen.controller->tableView()->style(), TableViewStyle::grouped);
        QCOMPARE(screen.navigation->titleLabel()->text(), QString("First"));
        QVERIFY(!screen.navigation->rightButton()->isVisible());

        QList<QObject*> received;
        auto next = std::make_shared<SettingsViewControllerConfiguration>();
        auto two = std::make_shared<SectionModel>();
        two->addPlainCell("a", nullptr).addPlainCell("b", nullptr);
        next->title("Second").addSections({two});
        screen.controller->configure(next);
        QCOMPARE(screen.navigation->titleLabel()->text(), QString("Second"));
        QCOMPARE(screen.controller->tableView()->rowCount(0), 1);
        next->rightNavigationButton("Done", BarButtonItemStyle::done, [&](QObject* vc) { received << vc; });
        QVERIFY(!screen.navigation->rightButton()->isVisible());
        screen.controller->configure(next);
        QVERIFY(screen.navigation->rightButton()->isVisible());
        QCOMPARE(screen.navigation->rightButton()->text(), QString("Done"));
        QTest::mouseClick(screen.navigation->rightButton(), Qt::LeftButton);
        QCOMPARE(received, QList<QObject*>{screen.controller.get()});
        screen.controller->updateTableView();
        QCOMPARE(screen.controller->tableView()->rowCount(0), 2);
    }

    void rowsAsDrawn() {
        Screen screen;
        QList<bool> switched;
        auto section = std::make_shared<SectionModel>();
        section->addSwitchCell("switch", true, [&](bool on) { switched << on; })
            .addRightCheckmarkCell("right on", true, nullptr)
            .addRightCheckmarkCell("right off", false, nullptr)
            .addLeftCheckmarkCell("left on", true, nullptr)
            .addDisclosureCell("disclosure", nullptr, false);
        screen.configuration->checkmarkCellTintColor(QColor("#ff2d55")).addSections({section});
        screen.show();

        auto* control = screen.cell(0, 0)->accessoryView();
        auto* switcher = qobject_cast<SettingsSwitch*>(control);
        QVERIFY(switcher);
        QVERIFY(switcher->isOn());
        QCOMPARE(switcher->onTintColor(), SystemColors::green());
        QCOMPARE(screen.cell(0, 0)->selectionStyle(), TableCellSelectionStyle::none);
        QTest::mouseClick(switcher, Qt::LeftButton);
        // The switch started on, so one click reports false. A list of exactly one entry also
        // shows that building the row did not call the handler.
        QCOMPARE(switched, QList<bool>{false});

        // Returns the colour of the most opaque pixel, not just its alpha. Antialiased edges are
        // partly transparent, so the strongest pixel is the best sample of the tint; an empty or
        // fully transparent image gives alpha 0.
        auto pixelAlpha = [](const QLabel* label) {
            const QImage image = label->pixmap().toImage();
            QColor strongest(0, 0, 0, 0);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y).alpha() > strongest.alpha())
                        strongest = image.pixelColor(x, y);
            return strongest;
        };
        auto* onMark = qobject_cast<QLabel*>(screen.cell(0, 1)->accessoryView());
        QVERIFY(onMark);
        QCOMPARE(pixelAlpha(onMark).rgb(), QColor("#ff2d55").rgb());
        auto* offMark = qobject_cast<QLabel*>(screen.cell(0, 2)->accessoryView());
        QVERIFY(offMark);
        // An unchecked row keeps a label of the same size with nothing visible in it, so checked
        // and unchecked rows reserve equal room.
        QCOMPARE(pixelAlpha(offMark).alpha(), 0);
        QCOMPARE(offMark->size(), onMark->size());
        QVERIFY(!screen.cell(0, 3)->accessoryView());
        QCOMPARE(pixelAlpha(screen.cell(0, 3)->imageView()).rgb(), QColor("#ff2d55").rgb());
        QCOMPARE(screen.cell(0, 4)->accessoryType(), TableCellAccessoryType::disclosureIndicator);

        // A tap on a checkmark row in an ordinary section toggles it and draws it again.
        screen.tap(0, 2);
        auto* nowOn = qobject_cast<QLabel*>(screen.cell(0, 2)->accessoryView());
        QCOMPARE(pixelAlpha(nowOn).rgb(), QColor("#ff2d55").rgb());
    }

    // The two nested groups open and close independently. Rows at the start are top, toggle,
    // nested A, nested B, plain, bottom, which makes 6; the group under plain begins closed, so
    // its inside row is not counted.
    void rollUpMovesTableRows() {
        Screen screen;
        auto section = std::make_shared<SectionModel>();
        RollUpSectionModel nested;
        nested.addDetailCell("nested A", std::nullopt).addDetailCell("nested B", std::nullopt);
        RollUpSectionModel plainNested;
        plainNested.addDetailCell("inside", std::nullopt);
        section->addPlainCell("top", nullptr)
            .addRollUpCell("toggle", true, nested, RollUpCellStyle::toggle, nullptr)
            .addRollUpCell("plain", false, plainNested, RollUpCellStyle::plain, nullptr)
            .addPlainCell("bottom", nullptr);
        screen.configuration->addSections({section});
        screen.show();
        auto* table = screen.controller->tableView();
        QCOMPARE(table->rowCount(0), 6);
        QCOMPARE(screen.cell(0, 2)->textLabel()->text(), QString("nested A"));

        auto* toggle = qobject_cast<SettingsSwitch*>(screen.cell(0, 1)->accessoryView());
        QTest::mouseClick(toggle, Qt::LeftButton);
        // Closing takes out nested A and nested B, 6 - 2 = 4, and plain moves up from row 4 to row
        // 2.
        QCOMPARE(table->rowCount(0), 4);
        QCOMPARE(screen.cell(0, 2)->textLabel()->text(), QString("plain"));
        // The row itself does nothing when tapped in toggle style.
        screen.tap(0, 1);
        QCOMPARE(table->rowCount(0), 4);

        screen.tap(0, 2);
        // A plain style row opens by a tap on the row: inside is added at row 3 and bottom moves
        // to row 4.
        QCOMPARE(table->rowCount(0), 5);
        QCOMPARE(screen.cell(0, 3)->textLabel()->text(), QString("inside"));
        QCOMPARE(screen.cell(0, 4)->textLabel()->text(), QString("bottom"));
        // The switch is fetched anew since the row may have been redrawn. Opening gives top,
        // toggle, nested A, nested B, plain, inside, bottom: 7 rows with inside at row 5, so the
        // other group stayed open throughout.
        QTest::mouseClick(toggle = qobject_cast<SettingsSwitch*>(screen.cell(0, 1)->accessoryView()), Qt::LeftButton);
        QCOMPARE(table->rowCount(0), 7);
        QCOMPARE(screen.cell(0, 2)->textLabel()->text(), QString("nested A"));
        QCOMPARE(screen.cell(0, 5)->textLabel()->text(), QString("inside"));
    }

    // The picker: open the target, choose, the parent row shows the choice.
    void disclosureDetailPicker() {
        auto navigation = demo::makeDemoSettingsScreen();
        navigation->resize(390, 844);
        navigation->show();
        QCoreApplication::processEvents();
        auto* root = qobject_cast<SettingsViewController*>(navigation->topViewController());
        QVERIFY(root);
        // Depends on the demo's row order: section 0, row 5 has to be the backup frequency row,
        // which starts at Weekly.
        const IndexPath pickerRow{0, 5};
        auto* parentCell = qobject_cast<DisclosureDetailSettingsCellView*>(root->tableView()->cellForRow(pickerRow));
        QVERIFY(parentCell);
        QCOMPARE(parentCell->detailLabel()->fullText(), QString("Weekly"));

        QTest::mouseClick(parentCell, Qt::LeftButton, {}, QPoint(40, 20));
        QCOMPARE(navigation->depth(), 2);
        auto* picker = qobject_cast<SettingsViewController*>(navigation->topViewController());
        QVERIFY(picker);
        QCOMPARE(navigation->titleLabel()->text(), QString("Backup frequency"));
        QVERIFY(navigation->leftButton()->text().contains("Settings"));
        saveScreens(*navigation, "picker");

        auto* monthly = picker->tableView()->cellForRow({0, 2});
        QTest::mouseClick(monthly, Qt::LeftButton, {}, QPoint(40, 20));
        QCoreApplication::processEvents();
        QCOMPARE(picker->configuration()->getFirstSelectedObject()->title(), QString("Monthly"));
        auto* checked = qobject_cast<QLabel*>(picker->tableView()->cellForRow({0, 2})->accessoryView());
        QVERIFY(checked && !checked->pixmap().isNull());

        QTest::mouseClick(navigation->leftButton(), Qt::LeftButton);
        QCOMPARE(navigation->depth(), 1);
        parentCell = qobject_cast<DisclosureDetailSettingsCellView*>(root->tableView()->cellForRow(pickerRow));
        QCOMPARE(parentCell->detailLabel()->fullText(), QString("Monthly"));
        // The target was kept, with its state, and is shown again on the next tap.
        QTest::mouseClick(parentCell, Qt::LeftButton, {}, QPoint(40, 20));
        QCOMPARE(navigation->topViewController(), picker);
    }

    void disclosureTargets() {
        Screen screen;
        auto stack = std::make_shared<SettingsNavigationController>(std::make_shared<SettingsViewControllerConfiguration>());
        auto modal = std::make_shared<SettingsViewController>();
        auto section = std::make_shared<SectionModel>();
        section->addDisclosureCell("a stack", stack, false).addDisclosureCell("modal", modal, true);
        screen.configuration->addSections({section});
        screen.show();
        screen.tap(0, 0);
        // A navigation stack is not pushed onto another one: the depth stays 1 and the row loses
        // its highlight.
        QCOMPARE(screen.navigation->depth(), 1);
        QVERIFY(!screen.cell(0, 0)->isHighlighted());

        screen.tap(0, 1);
        QDialog* dialog = screen.navigation->presentedDialog();
        QVERIFY(dialog);
        QCOMPARE(modal->window(), dialog);
        QVERIFY(dialog->isModal() || dialog->windowModality() == Qt::WindowModal);
        dialog->close();
        QCoreApplication::processEvents();
        // processEvents leaves deleteLater requests pending, so they are delivered by hand; only
        // then can the test see whether the dialog took the controller with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!screen.navigation->presentedDialog());
        // Handed back, not deleted.
        QCOMPARE(modal->parentWidget(), nullptr);
        QCOMPARE(modal->configuration(), nullptr);
    }

    // Compares no pixels: its check is that the images can be saved, and it leaves them to be
    // looked at.
    void demoScreenshots() {
        auto navigation = demo::makeDemoSettingsScreen();
        navigation->resize(390, 844);
        navigation->show();
        QCoreApplication::processEvents();
        saveScreens(*navigation, "demo");
    }

private:
    // Grabs the widget with the palette it has and then with the dark one, and puts the first
    // palette back so the calling test goes on unchanged. Events are processed before each grab so
    // that pending restyling and layout are in the picture. It is not under Q_SLOTS, so Qt Test
    // does not run it as a test.
    void saveScreens(QWidget& widget, const QString& name) {
        const QPalette light = widget.palette();
        QCoreApplication::processEvents();
        QVERIFY(widget.grab().save(outputFolder() + "/" + name + "_light.png"));
        widget.setPalette(darkPalette());
        QCoreApplication::processEvents();
        QVERIFY(widget.grab().save(outputFolder() + "/" + name + "_dark.png"));
        widget.setPalette(light);
        QCoreApplication::processEvents();
    }
};

// Generates main with a QApplication, which widgets need, and runs the slots. The .moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSettingsKitViews)
#include "tst_settingskit_views.moc"
