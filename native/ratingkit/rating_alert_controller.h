#pragma once
#include "rating_alert_layout.h"
#include "ratingkit_views_export.h"
#include "views/core_kit_bundle.h"

#include <QDialog>
#include <QPointer>
#include <QSizeF>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace ratingkit {

// RatingKit's resources: the picture "HeaderImage".
class RATINGKITVIEWS_EXPORT RatingBundle : public corekit::ResourceBundleClass<RatingBundle> {
public:
    static QString resourceName() { return QStringLiteral("RatingResources"); }
    static const void* codeAnchor();
};

class RATINGKITVIEWS_EXPORT VelmoraAlertRatingControllerLightAppearance : public IVelmoraAlertRatingControllerAppearance {
public:
    std::optional<QImage> headerImage() const override;
    QColor accentColor() const override;
    bool isAlertAppearanceDark() const override { return false; }
};

class RATINGKITVIEWS_EXPORT VelmoraAlertRatingControllerDarkAppearance : public IVelmoraAlertRatingControllerAppearance {
public:
    std::optional<QImage> headerImage() const override;
    QColor accentColor() const override;
    bool isAlertAppearanceDark() const override { return true; }
};

// An alert (title, message, stacked buttons) with a picture above its title. The title is
// pushed down with leading line feeds so the picture sits in the space they leave.
class RATINGKITVIEWS_EXPORT RatingAlertController : public QDialog {
    Q_OBJECT
public:
    enum class Style { alert, actionSheet };

    explicit RatingAlertController(QWidget* parent = nullptr);
    static RatingAlertController* create(const std::optional<QString>& title, const std::optional<QString>& message);

    virtual QString originalTitle() const { return m_originalTitle; }
    virtual void setOriginalTitle(const QString& title) { m_originalTitle = title; }
    virtual QString spaceAdjustedTitle() const { return m_spaceAdjustedTitle; }
    virtual void setSpaceAdjustedTitle(const QString& title) { m_spaceAdjustedTitle = title; }
    virtual void applyHeaderImage(const QImage& image);
    virtual void apply(bool usingDarkAppearance);

    std::optional<QString> title() const { return m_title; }
    void setTitle(const std::optional<QString>& title);
    std::optional<QString> message() const { return m_message; }
    void setMessage(const std::optional<QString>& message);
    Style preferredStyle() const { return m_style; }

    // A button at the bottom; its handler runs when it is clicked.
    QPushButton* addAction(const QString& title, std::function<void()> handler);
    const std::vector<QPushButton*>& actions() const { return m_actions; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* messageLabel() const { return m_messageLabel; }
    QLabel* headerImageView() const { return m_headerImageView.data(); }
    bool isDarkInterfaceStyle() const { return m_dark; }

    // Window-modal over the presenter's window; dismiss closes it, then runs `completion`.
    void presentFrom(QWidget* presenter);
    void dismiss(std::function<void()> completion);

    // The after-layout step: re-pads the title when the picture's size changed and centres it.
    void viewDidLayoutSubviews();

    // The tint of every rating alert's buttons, for the rest of the process.
    static QColor appearanceTintColor();
    static void setAppearanceTintColor(const QColor& colour);

    static constexpr int kWidth = 270;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void adjustTitle(const QLabel& picture);
    void restyle();

    QString m_originalTitle;
    QString m_spaceAdjustedTitle;
    QPointer<QLabel> m_headerImageView;
    QSizeF m_previousImageSize{0, 0};
    std::optional<QString> m_title;
    std::optional<QString> m_message;
    Style m_style = Style::alert;
    bool m_dark = false;
    QLabel* m_titleLabel;
    QLabel* m_messageLabel;
    QVBoxLayout* m_buttons;
    std::vector<QPushButton*> m_actions;
};

} // namespace ratingkit
