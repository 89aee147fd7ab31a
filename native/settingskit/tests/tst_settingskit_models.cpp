/*
 * Checks the row models, sections, configuration, tap logic and in-app volume without a GUI. The
 * tests build sections from rows, drive them through setters or selectRow, then compare the
 * models' state with the texts logged by RecordingTable and RecordingScreen. Nearly all state is
 * local to a test; the volume test is the exception, as it replaces the process-wide standard
 * defaults and uses a shared volume object. The stubs at the top exist for the precedence and
 * custom-row cases, where the class of a model matters and its data hardly does.
 */
#include "Extensions/array_extensions.h"
#include "SectionModels/section_model.h"
#include "foundation/user_defaults.h"
#include "in_app_volume.h"
#include "settings_screen_logic.h"
#include "test_doubles.h"

#include <QSignalSpy>
#include <QTest>

using namespace settingskit;
using settingskit::testing::RecordingScreen;
using settingskit::testing::RecordingTable;

namespace {

// Stubs of each row protocol, combined to see which kind wins when a model implements several.
struct Base : virtual SettingsCellProtocol {
    // Rows built on Base share this null id, so they cannot be told apart by id and do not suit
    // tests that look up or remove models.
    QUuid id() const override { return {}; }
    QString title() const override { return QStringLiteral("combo"); }
    void setTitle(const QString&) override {}
};
struct PlainStub : virtual SettingsCellPlainProtocol {
    PlainCellAction action() const override { return {}; }
    void setAction(PlainCellAction) override {}
};
struct DetailStub : virtual SettingsCellDetailProtocol {
    std::optional<QString> detail() const override { return {}; }
    void setDetail(std::optional<QString>) override {}
};
struct SwitchStub : virtual SettingsCellSwitchProtocol {
    bool isOn() const override { return false; }
    void setIsOn(bool) override {}
    QColor onTintColor() const override { return {}; }
    void setOnTintColor(const QColor&) override {}
    ToggleAction action() const override { return {}; }
    void setAction(ToggleAction) override {}
    void setSwitchIsOn(bool) override {}
    void switchChange(const ISwitchControl&) override {}
};
// Gets its switch members from SwitchStub, so a roll-up stub is a switch row too. The precedence
// table expects rollUp for it, which means the roll-up check has to come before the switch check.
struct RollUpStub : virtual SettingsCellRollUpProtocol, SwitchStub {
    CellModelList rolledCellModels() const override { return {}; }
    void setRolledCellModels(CellModelList) override {}
    RollUpCellStyle style() const override { return RollUpCellStyle::toggle; }
    void setStyle(RollUpCellStyle) override {}
    QObject* tableView() const override { return nullptr; }
    void setTableView(QObject*) override {}
    std::optional<IndexPath> indexPath() const override { return {}; }
    void setIndexPath(std::optional<IndexPath>) override {}
};
struct CheckmarkStub : virtual SettingsCellCheckmarkProtocol {
    bool isOn() const override { return false; }
    void setIsOn(bool) override {}
    QColor tintColor() const override { return {}; }
    void setTintColor(const QColor&) override {}
    CheckmarkSide checkmarkSide() const override { return CheckmarkSide::right; }
    void setCheckmarkSide(CheckmarkSide) override {}
    ToggleAction action() const override { return {}; }
    void setAction(ToggleAction) override {}
    void setCheckmarkIsOn(bool) override {}
};
struct DisclosureStub : virtual SettingsCellDisclosureProtocol {
    std::shared_ptr<QObject> viewController() const override { return {}; }
    void setViewController(std::shared_ptr<QObject>) override {}
    bool isModal() const override { return false; }
};
struct DisclosureDetailStub : virtual SettingsCellDisclosureDetailProtocol {
    std::shared_ptr<QObject> viewController() const override { return {}; }
    void setViewController(std::shared_ptr<QObject>) override {}
    DisclosureDetailCellDelegate* delegate() const override { return nullptr; }
    void setDelegate(QObject*) override {}
    std::optional<QString> detail() const override { return {}; }
    void setDetail(std::optional<QString>) override {}
    bool isModal() const override { return false; }
    void updateDetailTitle(const std::optional<QString>&) override {}
};
struct VolumeStub : virtual SettingsCellVolumeProtocol {
    std::optional<QColor> minimumTrackTintColor() const override { return {}; }
    void setMinimumTrackTintColor(std::optional<QColor>) override {}
};
// Base supplies id and title for the whole mix. This works because the row protocols share one
// virtual SettingsCellProtocol base; with separate copies, the conversion to CellModelPtr would be
// ambiguous.
template <typename... Stubs> struct Combo : Base, Stubs... {};

// Its title is Base's "combo", which is why a tap on it is logged as "custom combo 0.8" further
// down.
struct CustomRow : Base, CustomCellProtocol {};

// A bad row throws from at(), and a negative one becomes a huge index and throws as well. A row of
// another kind gives null, so callers must name a type the row really has.
template <typename T, typename S> std::shared_ptr<T> cellAt(const S& section, int row) {
    return std::dynamic_pointer_cast<T>(section.cells().at(static_cast<std::size_t>(row)));
}

QStringList titles(const CellModelList& cells) {
    QStringList list;
    for (const auto& model : cells)
        list << model->title();
    return list;
}

} // namespace

// Lets these types travel as test-data columns through addColumn and QFETCH.
Q_DECLARE_METATYPE(std::shared_ptr<SettingsCellProtocol>)
Q_DECLARE_METATYPE(SettingsRowKind)
Q_DECLARE_METATYPE(SettingsTapKind)

class TestSettingsKitModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Pairs a model with the kind it is drawn as and the kind it is tapped as. Rows of one kind
    // come first and fix the basic mapping; the mixed rows then fix which check wins. A change to
    // the order of checks in either function should show up here.
    void precedence_data() {
        QTest::addColumn<CellModelPtr>("model");
        QTest::addColumn<SettingsRowKind>("shown");
        QTest::addColumn<SettingsTapKind>("tapped");
        using R = SettingsRowKind;
        using T = SettingsTapKind;
        // A null model is valid input for both functions, for instance when a path lies outside
        // the rows.
        QTest::newRow("none") << CellModelPtr() << R::empty << T::none;
        QTest::newRow("plain") << CellModelPtr(std::make_shared<PlainCellModel>("p", nullptr)) << R::plain << T::plain;
        // Detail, switch and volume rows are drawn but have no tap of their own, hence T::none for
        // the three of them.
        QTest::newRow("detail") << CellModelPtr(std::make_shared<DetailCellModel>("d", "x")) << R::detail << T::none;
        QTest::newRow("switch") << CellModelPtr(std::make_shared<SwitchCellModel>("s", true, nullptr)) << R::switchRow << T::none;
        QTest::newRow("roll-up") << CellModelPtr(std::make_shared<RollUpCellModel>("r", false, CellModelList{}, RollUpCellStyle::plain, nullptr))
                                 << R::rollUp << T::rollUp;
        QTest::newRow("checkmark") << CellModelPtr(std::make_shared<CheckmarkCellModel>("c", true, CheckmarkSide::left, nullptr))
                                   << R::checkmark << T::checkmark;
        QTest::newRow("disclosure") << CellModelPtr(std::make_shared<DisclosureCellModel>("n", nullptr, false)) << R::disclosure << T::disclosure;
        QTest::newRow("disclosure-detail") << CellModelPtr(DisclosureDetailCellModel::create("n", nullptr, false))
                                           << R::disclosureDetail << T::disclosureDetail;
        QTest::newRow("volume") << CellModelPtr(std::make_shared<VolumeCellModel>()) << R::volume << T::none;
        QTest::newRow("custom") << CellModelPtr(std::make_shared<CustomRow>()) << R::custom << T::custom;
        // Models of several kinds: the two orders differ.
        QTest::newRow("roll-up+checkmark") << CellModelPtr(std::make_shared<Combo<RollUpStub, CheckmarkStub>>()) << R::rollUp << T::checkmark;
        // Drawn as detail because that check comes first, but detail has no tap kind, so the tap
        // falls through to the disclosure.
        QTest::newRow("detail+disclosure") << CellModelPtr(std::make_shared<Combo<DetailStub, DisclosureStub>>()) << R::detail << T::disclosure;
        QTest::newRow("switch+disclosure-detail") << CellModelPtr(std::make_shared<Combo<SwitchStub, DisclosureDetailStub>>())
                                                  << R::switchRow << T::disclosureDetail;
        // Here both orders agree: disclosure is checked before checkmark for drawing and for
        // tapping.
        QTest::newRow("checkmark+disclosure") << CellModelPtr(std::make_shared<Combo<CheckmarkStub, DisclosureStub>>()) << R::disclosure << T::disclosure;
        QTest::newRow("plain+roll-up") << CellModelPtr(std::make_shared<Combo<PlainStub, RollUpStub>>()) << R::plain << T::plain;
        // The reverse of the drawing order: the row looks like a roll-up, yet a tap opens the
        // disclosure-detail target.
        QTest::newRow("disclosure-detail+roll-up") << CellModelPtr(std::make_shared<Combo<DisclosureDetailStub, RollUpStub>>())
                                                   << R::rollUp << T::disclosureDetail;
        QTest::newRow("volume+custom") << CellModelPtr(std::make_shared<Combo<VolumeStub, CustomCellProtocol>>()) << R::custom << T::custom;
    }
    void precedence() {
        QFETCH(CellModelPtr, model);
        QFETCH(SettingsRowKind, shown);
        QFETCH(SettingsTapKind, tapped);
        QCOMPARE(rowKindForDisplay(model.get()), shown);
        QCOMPARE(tapKind(model.get()), tapped);
    }

    // Setting isOn calls the action with the new value every time, the same value too; making the
    // model does not.
    void settingIsOnAlwaysCallsTheAction() {
        QList<bool> calls;
        // One recorder serves all three models, so the list shows the order of calls across them.
        auto record = [&](bool on) { calls << on; };
        SwitchCellModel switcher("s", true, record);
        CheckmarkCellModel checkmark("c", true, CheckmarkSide::right, record);
        RollUpCellModel rollUp("r", true, {}, RollUpCellStyle::toggle, record);
        // Must be checked before the first setter runs; it is the proof that constructing with
        // true reports nothing.
        QVERIFY(calls.isEmpty());
        switcher.setIsOn(true);
        checkmark.setIsOn(true);
        rollUp.setIsOn(true);
        QCOMPARE(calls, (QList<bool>{true, true, true}));
        // The second family of setters reports as well. Three more calls, all false, bring the
        // list to six.
        switcher.setSwitchIsOn(false);
        checkmark.setCheckmarkIsOn(false);
        rollUp.setSwitchIsOn(false);
        QCOMPARE(calls, (QList<bool>{true, true, true, false, false, false}));
        struct Control : ISwitchControl {
            bool isOn() const override { return true; }
        } control;
        // The new value is read from the control, not toggled: the switch was turned off above,
        // and the control says true.
        switcher.switchChange(control);
        QVERIFY(switcher.isOn());
        QCOMPARE(calls.last(), true);
    }

    void rollUpOpenFromTheStartShowsItsRows() {
        auto section = std::make_shared<SectionModel>();
        RollUpSectionModel nested;
        nested.addSwitchCell("A", false, nullptr).addRightCheckmarkCell("B", true, nullptr);
        // The roll-up starts open, so its two nested rows are placed in the section at once, at
        // indexes 2 and 3, behind "R" at index 1.
        section->addPlainCell("before", nullptr).addRollUpCell("R", true, nested, RollUpCellStyle::toggle, nullptr);
        QCOMPARE(titles(section->cells()), (QStringList{"before", "R", "A", "B"}));
        // The nested models are shared, not copies.
        QCOMPARE(section->cells()[2], nested.cells()[0]);
        // The section is the row's delegate, the link through which later opening and closing
        // edits the section's list. This is why the section is held by a shared pointer here.
        QCOMPARE(cellAt<RollUpCellModel>(*section, 1)->delegate(), std::static_pointer_cast<RollUpCellModelDelegate>(section));
    }

    void rollUpCollapseAndExpandMoveTheTableRows() {
        auto section = std::make_shared<SectionModel>();
        RollUpSectionModel nested;
        nested.addDetailCell("A", std::nullopt).addVolumeCell();
        QList<bool> actions;
        // The roll-up sits at index 1 and starts open with two nested rows, so the section begins
        // with four rows.
        section->addPlainCell("first", nullptr)
            .addRollUpCell("R", true, nested, RollUpCellStyle::plain, [&](bool on) { actions << on; });
        auto rollUp = cellAt<RollUpCellModel>(*section, 1);
        RecordingTable table;
        rollUp->setTableView(&table);
        // Gives the row its place in the table: section 3, row 1. The nested rows therefore follow
        // at 3.2 and 3.3, the paths the delete must name.
        rollUp->setIndexPath(IndexPath{3, 1});

        rollUp->setSwitchIsOn(false);
        QCOMPARE(titles(section->cells()), (QStringList{"first", "R"}));
        // The deletion has to lie between begin and end, so that the table applies it as one
        // update.
        QCOMPARE(table.calls, (QStringList{"begin", "delete 3.2 3.3", "end"}));

        // Rows added in between: the nested rows come back right after the roll-up row.
        section->addPlainCell("later", nullptr);
        // Moves the last row to the front: first, R, later becomes later, first, R. The roll-up is
        // now at index 2, although the path set above says row 1.
        section->setCells([&] { auto cells = section->cells(); cells.insert(cells.begin(), cells.back()); cells.pop_back(); return cells; }());
        QCOMPARE(titles(section->cells()), (QStringList{"later", "first", "R"}));
        table.calls.clear();
        rollUp->setSwitchIsOn(true);
        QCOMPARE(titles(section->cells()), (QStringList{"later", "first", "R", "A", ""}));
        // The inserted paths follow the roll-up's new index 2, giving rows 3 and 4. Counting from
        // the old row 1 would have given 3.2 and 3.3 and put the table out of step with the list.
        QCOMPARE(table.calls, (QStringList{"begin", "insert 3.3 3.4", "end"}));
        // Two changes, two calls: starting open did not count as one.
        QCOMPARE(actions, (QList<bool>{false, true}));
    }

    void rollUpWithoutTableOrSection() {
        auto section = std::make_shared<SectionModel>();
        RollUpSectionModel nested;
        nested.addSwitchCell("A", true, nullptr);
        // Starts closed, so "R" is the only row and the nested switch stays out of the section.
        section->addRollUpCell("R", false, nested, RollUpCellStyle::toggle, nullptr);
        auto rollUp = cellAt<RollUpCellModel>(*section, 0);
        RecordingTable table;
        // Sets a table but deliberately no index path. Without a path there is no position to
        // report, so the table must stay untouched.
        rollUp->setTableView(&table);
        // Never drawn: the list changes, the table is not told.
        rollUp->setSwitchIsOn(true);
        QCOMPARE(titles(section->cells()), (QStringList{"R", "A"}));
        QVERIFY(table.calls.isEmpty());

        // Table gone, then section gone: the row still changes its state and calls its action.
        rollUp->setIndexPath(IndexPath{0, 0});
        {
            // Destroyed at the end of the block while the row still has it set. The row has to
            // notice this; using the old pointer in the next call would be undefined behaviour.
            RecordingTable shortLived;
            rollUp->setTableView(&shortLived);
        }
        rollUp->setSwitchIsOn(false);
        QCOMPARE(titles(section->cells()), (QStringList{"R"}));
        int calls = 0;
        rollUp->setAction([&](bool) { ++calls; });
        // Drops the last strong reference to the section. The row must not keep its section alive,
        // or the delegate check at the end would fail.
        section.reset();
        rollUp->setSwitchIsOn(true);
        QVERIFY(rollUp->isOn());
        QCOMPARE(calls, 1);
        QVERIFY(!rollUp->delegate());
    }

    void sectionDelegateOperations() {
        // A section on the stack is enough here because it has no roll-up row that needs it as a
        // shared delegate.
        SectionModel section;
        section.addPlainCell("a", nullptr).addPlainCell("b", nullptr);
        const auto a = section.cells()[0];
        // The same model twice: both go.
        section.setCells({a, section.cells()[1], a});
        // Removal goes by id and takes out all matches: a, b, a becomes b.
        section.removeModel(a->id());
        QCOMPARE(titles(section.cells()), (QStringList{"b"}));
        // The random id belongs to no row, so there is no place to insert after and the list stays
        // at one row.
        section.appendRolledModels({a}, QUuid::createUuid());
        QCOMPARE(section.cells().size(), std::size_t(1));
        QCOMPARE(section.modelIndex(a->id()), std::nullopt);
        // Indexes are those of the current list: b was at 1 and is at 0 now that both copies of a
        // are gone.
        QCOMPARE(section.modelIndex(section.cells()[0]->id()), 0);
    }

    // Covers a valid last row, the first row past the end (3 of 3 items) and a negative row.
    void singleSelection_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<bool>>("on");
        QTest::newRow("row 2") << 2 << QList<bool>{false, false, true};
        QTest::newRow("outside") << 3 << QList<bool>{false, false, false};
        QTest::newRow("negative") << -1 << QList<bool>{false, false, false};
    }
    void singleSelection() {
        QFETCH(int, row);
        QFETCH(QList<bool>, on);
        SelectableSectionModel section;
        QList<int> sectionCalls;
        // "A" starts chosen, so the test also shows that an earlier choice is cleared, even when
        // the new row is outside the list.
        section.addItems({"A", "B", "C"}, 0).setAction([&](int r) { sectionCalls << r; });
        QStringList calls;
        for (const auto& model : section.cells()) {
            auto checkmark = std::dynamic_pointer_cast<CheckmarkCellModel>(model);
            // The title is copied into the callback, while the log is captured by reference and
            // must outlive the calls made below.
            checkmark->setAction([&calls, title = checkmark->title()](bool value) { calls << title + (value ? "+" : "-"); });
        }
        // Turns the checkmarks off first and then turns the chosen one on. For row 2 the log reads
        // A-, B-, C-, C+; for 3 or -1 it stops after the three offs.
        section.didSelectRow(IndexPath{0, row});
        QList<bool> states;
        for (const auto& model : section.cells())
            states << std::dynamic_pointer_cast<CheckmarkCellModel>(model)->isOn();
        QCOMPARE(states, on);
        // B and C were off already and still report, because setting the same value calls the
        // action too. The chosen row therefore reports twice, off and then on.
        QStringList expected{"A-", "B-", "C-"};
        if (row == 2)
            expected << "C+";
        QCOMPARE(calls, expected);
        // The section's own action receives the row as given, even 3 or -1, so a handler must
        // check the range before using it as an index.
        QCOMPARE(sectionCalls, QList<int>{row});
    }

    void addItemsAndCheckmarkStyle() {
        SelectableSectionModel section;
        // An empty list adds nothing, although the selected index 0 then points at no item.
        section.addItems({}, 0);
        QVERIFY(section.cells().empty());
        section.addItems({"A", "B", "C"}, 1);
        QCOMPARE(cellAt<CheckmarkCellModel>(section, 0)->isOn(), false);
        QCOMPARE(cellAt<CheckmarkCellModel>(section, 1)->isOn(), true);
        QCOMPARE(cellAt<CheckmarkCellModel>(section, 1)->checkmarkSide(), CheckmarkSide::right);
        QCOMPARE(cellAt<CheckmarkCellModel>(section, 2)->tintColor(), SystemColors::blue());
        // Index 7 lies beyond the single new item, so it is added unchecked and no error is
        // raised.
        section.addItems({"D"}, 7);
        QCOMPARE(cellAt<CheckmarkCellModel>(section, 3)->isOn(), false);
        // The style changes the four existing rows and is remembered for later ones: "E" is added
        // afterwards and comes out on the left as well.
        section.setCellsCheckmarkStyle(CheckmarkSide::left).addItems({"E"}, 0);
        for (const auto& model : section.cells())
            QCOMPARE(std::dynamic_pointer_cast<CheckmarkCellModel>(model)->checkmarkSide(), CheckmarkSide::left);
    }

    void colourPushes() {
        const QColor red("#ff0000"), teal("#008080"), plum("#dda0dd");
        auto section = std::make_shared<SectionModel>();
        RollUpSectionModel nested;
        nested.addLeftCheckmarkCell("nc", false, nullptr).addSwitchCell("ns", false, nullptr).addVolumeCell();
        // The roll-up is added closed, so the section has four rows and the nested ones are
        // reachable through nested alone.
        section->addSwitchCell("s", true, nullptr)
            .addRightCheckmarkCell("c", true, nullptr)
            .addVolumeCell()
            .addRollUpCell("r", false, nested, RollUpCellStyle::toggle, nullptr);
        auto switcher = cellAt<SwitchCellModel>(*section, 0);
        auto checkmark = cellAt<CheckmarkCellModel>(*section, 1);
        auto volume = cellAt<VolumeCellModel>(*section, 2);
        auto rollUp = cellAt<RollUpCellModel>(*section, 3);
        // Read from nested, whose models are the same objects the roll-up holds; a colour pushed
        // through the roll-up is therefore visible here.
        auto nestedCheckmark = cellAt<CheckmarkCellModel>(nested, 0);
        auto nestedSwitch = cellAt<SwitchCellModel>(nested, 1);
        auto nestedVolume = cellAt<VolumeCellModel>(nested, 2);

        // The section's switch colour reaches the roll-up row's nested rows, not the section's
        // own checkmark and volume rows.
        section->setSwitchesOnTintColor(red);
        QCOMPARE(switcher->onTintColor(), red);
        QCOMPARE(rollUp->onTintColor(), red);
        QCOMPARE(nestedCheckmark->tintColor(), red);
        QCOMPARE(nestedSwitch->onTintColor(), red);
        QCOMPARE(nestedVolume->minimumTrackTintColor(), red);
        QCOMPARE(checkmark->tintColor(), SystemColors::blue());
        QCOMPARE(volume->minimumTrackTintColor(), SystemColors::blue());

        // A configuration pushes its switch and checkmark colours when the section is added; the
        // volume row only takes the accent colour.
        auto configuration = std::make_shared<SettingsViewControllerConfiguration>();
        // The colours are set before the section is added, since adding pushes whatever the
        // configuration holds at that moment.
        configuration->switchesCellOnTintColor(teal).checkmarkCellTintColor(plum).addSections({section});
        QCOMPARE(switcher->onTintColor(), teal);
        QCOMPARE(checkmark->tintColor(), plum);
        QCOMPARE(volume->minimumTrackTintColor(), SystemColors::blue());
        // A row added afterwards keeps its default until the next colour operation.
        section->addSwitchCell("late", false, nullptr);
        // Index 4 holds because the roll-up is still closed. Open, its three nested rows would
        // come first and move this row to index 7.
        auto late = cellAt<SwitchCellModel>(*section, 4);
        QCOMPARE(late->onTintColor(), SystemColors::green());

        // Reaches the late row too, and the volume row, which had stayed blue through both earlier
        // pushes.
        configuration->setElementsAccentColor(red);
        QCOMPARE(configuration->accentTintColor(), red);
        QCOMPARE(late->onTintColor(), red);
        QCOMPARE(checkmark->tintColor(), red);
        QCOMPARE(volume->minimumTrackTintColor(), red);

        SelectableSectionModel selectable;
        // A section can also be coloured directly, without a configuration.
        selectable.addItems({"x"}, 0).setCheckmarkTintColor(teal);
        QCOMPARE(cellAt<CheckmarkCellModel>(selectable, 0)->tintColor(), teal);
    }

    void configurationQueries() {
        auto configuration = std::make_shared<SettingsViewControllerConfiguration>();
        QCOMPARE(configuration->numberOfSections(), 0);
        QCOMPARE(configuration->getFirstSelectedObject(), nullptr);
        auto plain = std::make_shared<SectionModel>();
        // This checkmark is on but must not count as the selected object, because its section is
        // not a selectable one.
        plain->header("H").footer("F").addRightCheckmarkCell("on but not selectable", true, nullptr);
        auto first = std::make_shared<SelectableSectionModel>();
        // Index 5 is outside the two items, so the first selectable section starts with nothing
        // chosen.
        first->addItems({"a", "b"}, 5);
        auto second = std::make_shared<SelectableSectionModel>();
        // "d" is on here. The search must still return null below, as it stops at the first
        // selectable section.
        second->addItems({"c", "d"}, 1);
        configuration->addSections({plain, first, second});
        QCOMPARE(configuration->numberOfRows(0), 1);
        // Three sections were added, so index 3 is just past the end and gives no rows instead of
        // failing.
        QCOMPARE(configuration->numberOfRows(3), 0);
        QCOMPARE(configuration->headerTitle(0), QString("H"));
        QCOMPARE(configuration->footerTitle(0), QString("F"));
        QCOMPARE(configuration->headerTitle(-1), std::nullopt);
        // Section 1 has rows 0 and 1. Row 2 there and the unknown section 9 both give null.
        QCOMPARE(configuration->getCellModel(IndexPath{1, 2}), nullptr);
        QCOMPARE(configuration->getCellModel(IndexPath{9, 0}), nullptr);
        // Only the first selectable section is looked at.
        QCOMPARE(configuration->getFirstSelectedObject(), nullptr);
        first->didSelectRow(IndexPath{1, 1});
        QCOMPARE(configuration->getFirstSelectedObject()->title(), QString("b"));
    }

    void navigationButtons() {
        auto configuration = std::make_shared<SettingsViewControllerConfiguration>();
        QList<QObject*> received;
        configuration->rightNavigationButton("Done", BarButtonItemStyle::done, [&](QObject* vc) { received << vc; });
        // Without arguments the name is a getter for the button; with three it is the builder call
        // used above.
        auto button = configuration->rightNavigationButton();
        QCOMPARE(button->title(), QString("Done"));
        {
            RecordingScreen screen;
            // The handler receives whichever screen is set when the button is triggered, so
            // setting it after the button was made is fine.
            configuration->setViewController(&screen);
            button->trigger();
            QCOMPARE(received, QList<QObject*>{&screen});
        }
        // The screen has been destroyed, and the configuration's QPointer has cleared itself. The
        // handler still runs and gets null, so real handlers must allow for that.
        button->trigger();
        QCOMPARE(received.last(), nullptr);
        // A new button replaces the side's earlier one; the old item still reaches the new handler.
        int left = 0;
        configuration->leftNavigationButton(std::nullopt, BarButtonItemStyle::plain, [&](QObject*) { ++left; });
        configuration->leftNavigationButton("Close", BarButtonItemStyle::plain, [&](QObject*) { left += 10; });
        configuration->leftNavigationButton()->trigger();
        // 10 and not 11: the replaced handler did not run.
        QCOMPARE(left, 10);
        // Still the two right-button calls, so the sides keep separate handlers.
        QCOMPARE(received.size(), 2);
    }

    // The picker: the parent row shows the target's choice; a choice on the target reaches it.
    void disclosureDetailPicker() {
        auto target = std::make_shared<RecordingScreen>();
        auto targetConfiguration = std::make_shared<SettingsViewControllerConfiguration>();
        auto choices = std::make_shared<SelectableSectionModel>();
        // "Weekly" is chosen before the picker row exists.
        choices->addItems({"Daily", "Weekly"}, 1);
        targetConfiguration->addSections({choices});
        target->setConfiguration(targetConfiguration);

        auto section = std::make_shared<SectionModel>();
        // The target must have its configuration by now for the row to show "Weekly". A row
        // without a target is allowed and has no detail text.
        section->addDisclosureDetailCell("Backup", target, false).addDisclosureDetailCell("None", nullptr, true);
        auto row = cellAt<DisclosureDetailCellModel>(*section, 0);
        QCOMPARE(row->detail(), QString("Weekly"));
        QCOMPARE(target->delegate(), row);
        QCOMPARE(cellAt<DisclosureDetailCellModel>(*section, 1)->detail(), std::nullopt);

        RecordingScreen parent;
        row->setDelegate(&parent);
        auto configuration = std::make_shared<SettingsViewControllerConfiguration>();
        configuration->addSections({choices});
        // The tap is made on the target's screen. The choice moves to "Daily", the target's
        // delegate, which is the picker row, takes the title as its detail, and the row then asks
        // the parent to refresh.
        selectRow(targetConfiguration.get(), IndexPath{0, 0}, *target);
        QCOMPARE(row->detail(), QString("Daily"));
        QCOMPARE(parent.calls, QStringList{"updateTableView"});
        // In a selectable section the tap reloads the section and asks for no deselection.
        QCOMPARE(target->calls, QStringList{"reloadSection 0"});
    }

    void tapDispatch() {
        auto configuration = std::make_shared<SettingsViewControllerConfiguration>();
        RecordingScreen screen;
        // Without a configuration a tap does nothing, not even a deselection.
        selectRow(nullptr, IndexPath{0, 0}, screen);
        QVERIFY(screen.calls.isEmpty());

        QObject* plainReceived = nullptr;
        auto navigation = std::make_shared<RecordingScreen>();
        // Marks this target as a navigation controller. Its row asks for a modal, yet the tap is
        // expected to end with the deselection, neither presenting nor pushing it.
        navigation->navigationController = true;
        auto modal = std::make_shared<QObject>();
        // The recorder logs targets by object name, so both need one to be told apart.
        modal->setObjectName("modal");
        auto pushed = std::make_shared<QObject>();
        pushed->setObjectName("pushed");
        RollUpSectionModel nested;
        nested.addDetailCell("n", std::nullopt);
        auto section = std::make_shared<SectionModel>();
        // The order fixes the row numbers used below, 0 for plain up to 8 for custom. The closed
        // roll-up at 6 adds no rows that would shift the last two.
        section->addPlainCell("plain", [&](QObject* vc) { plainReceived = vc; })
            .addDisclosureCell("nav", navigation, true)
            .addDisclosureCell("modal", modal, true)
            .addDisclosureCell("push", pushed, false)
            .addDisclosureCell("none", nullptr, false)
            .addRightCheckmarkCell("check", false, nullptr)
            .addRollUpCell("toggle", false, nested, RollUpCellStyle::toggle, nullptr)
            .addSwitchCell("switch", false, nullptr)
            .addCustomCell(std::make_shared<CustomRow>());
        configuration->addSections({section});
        // Clears the log first, so the returned list holds the calls of that one tap.
        auto tap = [&](int row) {
            screen.calls.clear();
            selectRow(configuration.get(), IndexPath{0, row}, screen);
            return screen.calls;
        };
        QCOMPARE(tap(0), QStringList{"deselect 0.0"});
        QCOMPARE(plainReceived, &screen);
        QCOMPARE(tap(1), QStringList{"deselect 0.1"});
        QCOMPARE(tap(2), (QStringList{"deselect 0.2", "present modal"}));
        QCOMPARE(tap(3), (QStringList{"deselect 0.3", "push pushed"}));
        // With no target there is nothing to show, but the row is still deselected.
        QCOMPARE(tap(4), QStringList{"deselect 0.4"});
        // Checkmarks in an ordinary section toggle on their own.
        QCOMPARE(tap(5), (QStringList{"reloadRow 0.5", "deselect 0.5"}));
        QVERIFY(cellAt<CheckmarkCellModel>(*section, 5)->isOn());
        // A roll-up in toggle style ignores taps on the row and stays closed; it is opened through
        // its switch.
        QCOMPARE(tap(6), QStringList());
        QVERIFY(!cellAt<RollUpCellModel>(*section, 6)->isOn());
        QCOMPARE(tap(7), QStringList());
        // Custom rows are handed to the screen whole, with no deselection, so the screen has to do
        // that if it wants it.
        QCOMPARE(tap(8), QStringList{"custom combo 0.8"});
        // Row 9 is one past the end: the model is null, the tap kind is none, and nothing happens.
        QCOMPARE(tap(9), QStringList());

        // A plain roll-up row opens on a tap.
        auto rollUps = std::make_shared<SectionModel>();
        rollUps->addRollUpCell("plain", false, nested, RollUpCellStyle::plain, nullptr);
        configuration->addSections({rollUps});
        screen.calls.clear();
        selectRow(configuration.get(), IndexPath{1, 0}, screen);
        // No table was set on the roll-up, so the opening shows in the section's list and the
        // screen sees a mere deselection.
        QCOMPARE(screen.calls, QStringList{"deselect 1.0"});
        QCOMPARE(titles(rollUps->cells()), (QStringList{"plain", "n"}));
    }

    // In a selectable section the tapped row's title reaches the screen's delegate, also for a
    // row that is not a checkmark; outside the rows none is reported.
    void selectableSectionReportsToTheDelegate() {
        auto configuration = std::make_shared<SettingsViewControllerConfiguration>();
        auto section = std::make_shared<SelectableSectionModel>();
        section->addItems({"A"}, 0);
        section->setCells([&] { auto c = section->cells(); c.push_back(std::make_shared<DetailCellModel>("D", std::nullopt)); return c; }());
        configuration->addSections({section});
        // Kept in a local because the screen holds its delegate weakly; a temporary would be gone
        // before the tap.
        auto picker = DisclosureDetailCellModel::create("picker", nullptr, false);
        RecordingScreen screen;
        screen.setDelegate(picker);
        selectRow(configuration.get(), IndexPath{0, 1}, screen);
        QCOMPARE(picker->detail(), QString("D"));
        // Choosing the detail row clears the checkmark of "A", as any choice first turns the
        // others off.
        QVERIFY(!cellAt<CheckmarkCellModel>(*section, 0)->isOn());
        // Row 5 does not exist. The delegate is still told, with no title, so the earlier "D" is
        // cleared.
        selectRow(configuration.get(), IndexPath{0, 5}, screen);
        QCOMPARE(picker->detail(), std::nullopt);
        QCOMPARE(screen.calls, (QStringList{"reloadSection 0", "reloadSection 0"}));
    }

    void elementAtBounds() {
        // For three elements the valid indexes are 0 to 2; -1 and 3 give an empty optional instead
        // of reading outside the vector.
        const std::vector<int> list{1, 2, 3};
        QCOMPARE(elementAt(list, -1), std::nullopt);
        QCOMPARE(elementAt(list, 3), std::nullopt);
        QCOMPARE(elementAt(list, 2), 3);
    }

    void inAppVolume() {
        // Installs fresh defaults before the shared volume is first used in this test, so a value
        // stored earlier cannot affect the expected start of 1.0.
        corekit::UserDefaults::setStandard(std::make_shared<corekit::UserDefaults>());
        auto& volume = InAppVolume::shared();
        QSignalSpy changed(&volume, &InAppVolume::valueChanged);
        QCOMPARE(volume.value(), 1.0);
        volume.setValue(0.25);
        volume.setValue(0.25);
        volume.setValue(std::nan(""));
        // One signal for three calls: the change to 0.25 counts, while the repeated value and NaN
        // are ignored. NaN needs its own check because it compares unequal to everything, itself
        // included.
        QCOMPARE(changed.size(), 1);
        // Values are limited to the range 0 to 1: 7 becomes 1.0, and -1 below becomes 0.0.
        volume.setValue(7);
        QCOMPARE(volume.value(), 1.0);
        volume.setValue(-1);
        QCOMPARE(volume.value(), 0.0);
        // The stored number is the limited 0.0, not the -1 that was passed in.
        QCOMPARE(corekit::UserDefaults::standard()->object(InAppVolume::settingsKey()).toDouble(), 0.0);
    }
};

// Runs the slots on a core application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestSettingsKitModels)
#include "tst_settingskit_models.moc"
