/*
 * Assembles a sample settings screen from the section models and returns it inside a navigation
 * controller. The screens that rows open are built and configured first, because the disclosure
 * rows take them as arguments. The sections follow, then one configuration gathers them with the
 * title and the Done button. Row actions only print a line to standard output, and nothing chosen
 * here is stored.
 */
#include "demo/demo_settings_screen.h"

#include "SectionModels/section_model.h"
#include "settings_view_controller.h"

#include <QTextStream>

namespace settingskit::demo {

namespace {
void say(const QString& line) {
    // Qt::endl flushes the stream, so each line appears at once even when the output is a pipe.
    QTextStream(stdout) << line << Qt::endl;
}
} // namespace

std::shared_ptr<SettingsNavigationController> makeDemoSettingsScreen() {
    // The picker behind "Backup frequency".
    auto picker = std::make_shared<SettingsViewController>();
    auto choices = std::make_shared<SelectableSectionModel>();
    // Index 1 starts the picker on "Weekly".
    choices->header("Back up").footer("Backups run while the app is open.").addItems({"Daily", "Weekly", "Monthly"}, 1);
    // The row is zero-based: choosing "Monthly" prints row 2.
    choices->setAction([](int row) { say(QStringLiteral("backup frequency: row %1").arg(row)); });
    auto pickerConfiguration = std::make_shared<SettingsViewControllerConfiguration>();
    pickerConfiguration->title("Backup frequency").tableStyle(TableViewStyle::insetGrouped).addSections({choices});
    picker->configure(pickerConfiguration);

    auto licences = std::make_shared<SettingsViewController>();
    auto licenceSection = std::make_shared<SectionModel>();
    licenceSection->addDetailCell("Qt", "LGPL 3").addDetailCell("SQLite", "Public domain");
    auto licencesConfiguration = std::make_shared<SettingsViewControllerConfiguration>();
    licencesConfiguration->title("Licences").tableStyle(TableViewStyle::insetGrouped).addSections({licenceSection});
    licences->configure(licencesConfiguration);

    // Held by a shared_ptr from the start, which addRollUpCell needs to make the section the row's
    // delegate.
    auto general = std::make_shared<SectionModel>();
    // A local is enough here: addRollUpCell takes the rows, and their models live on through
    // shared pointers.
    RollUpSectionModel lockOptions;
    lockOptions.addLeftCheckmarkCell("Ask for the PIN at start", true, nullptr)
        .addSwitchCell("Hide entry previews", false, nullptr);
    // The open roll-up adds its two nested rows inline, so this section starts with six rows and
    // "Backup frequency" stands at index 5.
    general->header("General")
        .addSwitchCell("Daily reminder", true, [](bool on) { say(QStringLiteral("daily reminder: %1").arg(on)); })
        .addSwitchCell("Sounds", false, nullptr)
        .addRollUpCell("Privacy lock", true, lockOptions, RollUpCellStyle::toggle, nullptr)
        .addDisclosureDetailCell("Backup frequency", picker, false);

    auto appearance = std::make_shared<SectionModel>();
    RollUpSectionModel more;
    more.addDetailCell("Font", "Nunito").addDetailCell("Text size", "17 pt");
    // This roll-up starts closed, so the section has three rows and the two in "more" are held by
    // the roll-up alone.
    appearance->header("Appearance")
        .addRightCheckmarkCell("Follow the system's theme", true, nullptr)
        .addRightCheckmarkCell("Large headings", false, nullptr)
        .addRollUpCell("More options", false, more, RollUpCellStyle::plain, nullptr);

    auto sound = std::make_shared<SectionModel>();
    sound->header("Sound").footer("The volume of the app's own sounds.").addVolumeCell();

    auto about = std::make_shared<SectionModel>();
    about->header("About")
        .addDetailCell("Version", "3.2.1 (17)")
        .addPlainCell("Send feedback", [](QObject*) { say(QStringLiteral("send feedback")); })
        .addDisclosureCell("Licences", licences, false);

    auto configuration = std::make_shared<SettingsViewControllerConfiguration>();
    configuration->title("Settings")
        .tableStyle(TableViewStyle::insetGrouped)
        .rightNavigationButton("Done", BarButtonItemStyle::done, [](QObject* screen) {
            // Closes the whole top-level window, not just the widget passed in; the cast gives
            // null for an object that is no widget, and nothing happens then.
            if (auto* widget = qobject_cast<QWidget*>(screen))
                widget->window()->close();
        })
        .addSections({general, appearance, sound, about});
    return std::make_shared<SettingsNavigationController>(configuration);
}

} // namespace settingskit::demo
