#pragma once
#include "settings_view_controller_configuration.h"
#include "settingskit_views_export.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace settingskit {

// A stack of screens under a small bar: the top screen's title in the middle, its left button
// (or a back button once a screen was pushed) and its right button. The stack keeps its screens
// alive; a screen it no longer shows goes back to whoever else holds it.
class SETTINGSKITVIEWS_EXPORT SettingsNavigationController : public QWidget {
    Q_OBJECT
public:
    // A SettingsViewController configured with the configuration as the root; the bar takes the
    // configuration's accent colour.
    explicit SettingsNavigationController(std::shared_ptr<SettingsViewControllerConfiguration> configuration,
                                          QWidget* parent = nullptr);
    explicit SettingsNavigationController(std::shared_ptr<QWidget> rootViewController, QWidget* parent = nullptr);
    ~SettingsNavigationController() override;

    std::shared_ptr<QWidget> rootViewController() const { return m_rootViewController; }
    SettingsNavigationController& setTintColor(const QColor& color);
    QColor tintColor() const { return m_tintColor; }

    void pushViewController(std::shared_ptr<QWidget> viewController);
    void popViewController();
    // Shows the screen in a window-modal dialog over this stack's window.
    void present(std::shared_ptr<QWidget> viewController);
    QDialog* presentedDialog() const { return m_presented.data(); }

    QWidget* topViewController() const;
    int depth() const { return static_cast<int>(m_stack.size()); }
    QLabel* titleLabel() const { return m_titleLabel; }
    QToolButton* leftButton() const { return m_leftButton; }
    QToolButton* rightButton() const { return m_rightButton; }

    static constexpr int kBarHeight = 44;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setUp();
    void updateBar();
    void applyPalette();

    std::shared_ptr<QWidget> m_rootViewController;
    std::vector<std::shared_ptr<QWidget>> m_stack;
    QColor m_tintColor;
    QWidget* m_bar = nullptr;
    QLabel* m_titleLabel = nullptr;
    QToolButton* m_leftButton = nullptr;
    QToolButton* m_rightButton = nullptr;
    QStackedWidget* m_stacked = nullptr;
    QPointer<QDialog> m_presented;
    QMetaObject::Connection m_topConnection;
};

} // namespace settingskit
