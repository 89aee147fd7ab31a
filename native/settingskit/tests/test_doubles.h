#pragma once
#include "settings_screen_logic.h"

#include <QObject>

namespace settingskit::testing {

// A table that records the row updates a roll-up row asks for.
class RecordingTable : public QObject, public SettingsTable {
public:
    QStringList calls;
    void beginUpdates() override { calls << QStringLiteral("begin"); }
    void insertRows(const QList<IndexPath>& paths) override { calls << QStringLiteral("insert") + describe(paths); }
    void deleteRows(const QList<IndexPath>& paths) override { calls << QStringLiteral("delete") + describe(paths); }
    void endUpdates() override { calls << QStringLiteral("end"); }

private:
    // Puts a space before each path: 3.2 and 3.3 become " 3.2 3.3", logged as "delete 3.2 3.3". An
    // empty list leaves the bare verb.
    static QString describe(const QList<IndexPath>& paths) {
        QString text;
        for (const auto& path : paths)
            text += QStringLiteral(" %1.%2").arg(path.section).arg(path.row);
        return text;
    }
};

// A screen as the tap logic sees it; also the target of a picker row.
class RecordingScreen : public QObject,
                        public SettingsScreenActions,
                        public DisclosureDetailCellDelegate,
                        public DisclosureDetailCellUpdatable {
public:
    QStringList calls;
    bool navigationController = false;

    QObject* screenObject() override { return this; }
    std::shared_ptr<SettingsCellDisclosureDetailProtocol> screenDelegate() const override { return m_delegate.lock(); }
    void reloadSection(int section) override { calls << QStringLiteral("reloadSection %1").arg(section); }
    void reloadRow(const IndexPath& path) override { calls << QStringLiteral("reloadRow %1.%2").arg(path.section).arg(path.row); }
    void deselectRow(const IndexPath& path) override { calls << QStringLiteral("deselect %1.%2").arg(path.section).arg(path.row); }
    // A null pointer or an object of another class fails the cast and counts as no navigation
    // controller.
    bool isNavigationController(const QObject* viewController) const override {
        const auto* screen = dynamic_cast<const RecordingScreen*>(viewController);
        return screen && screen->navigationController;
    }
    void presentFromNavigation(const std::shared_ptr<QObject>& target) override { calls << QStringLiteral("present ") + target->objectName(); }
    void pushOnNavigation(const std::shared_ptr<QObject>& target) override { calls << QStringLiteral("push ") + target->objectName(); }
    void customCellModelSelected(const std::shared_ptr<CustomCellProtocol>& model, const IndexPath& path) override {
        calls << QStringLiteral("custom %1 %2.%3").arg(model->title()).arg(path.section).arg(path.row);
    }

    void updateTableView() override { calls << QStringLiteral("updateTableView"); }
    // Reads the same pointer as screenDelegate(), so the row set as the picker's delegate is also
    // the one the tap logic reports to.
    std::shared_ptr<SettingsCellDisclosureDetailProtocol> delegate() const override { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SettingsCellDisclosureDetailProtocol> delegate) override { m_delegate = std::move(delegate); }
    std::shared_ptr<SettingsViewControllerConfiguration> configuration() const override { return m_configuration; }
    void setConfiguration(std::shared_ptr<SettingsViewControllerConfiguration> configuration) override {
        m_configuration = std::move(configuration);
    }

private:
    // Held weakly: the test must keep the delegate alive, or both getters return null.
    std::weak_ptr<SettingsCellDisclosureDetailProtocol> m_delegate;
    std::shared_ptr<SettingsViewControllerConfiguration> m_configuration;
};

} // namespace settingskit::testing
