#pragma once
#include "CellModels/settings_cell_protocols.h"
#include "settingskit_views_export.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace settingskit {

enum class TableCellStyle { defaultStyle, value1 };
enum class TableCellAccessoryType { none, disclosureIndicator };
enum class TableCellSelectionStyle { none, defaultStyle };

// A table row: an image, a title, an optional trailing detail (value-1 style), an accessory view
// and an accessory mark. Rows are 44 high at least. A click on the row (not on its accessory
// control) reports tapped().
class SETTINGSKITVIEWS_EXPORT SettingsTableCell : public QWidget {
    Q_OBJECT
public:
    explicit SettingsTableCell(TableCellStyle style = TableCellStyle::defaultStyle, QString reuseIdentifier = {},
                               QWidget* parent = nullptr);

    static constexpr int kMinimumHeight = 44;

    TableCellStyle cellStyle() const { return m_style; }
    const QString& reuseIdentifier() const { return m_reuseIdentifier; }
    QLabel* textLabel() const { return m_textLabel; }
    QLabel* detailTextLabel() const { return m_detailTextLabel; }
    QLabel* imageView() const { return m_imageView; }
    QWidget* contentView() const { return m_contentView; }

    // The cell owns the view it is given; a new one (or none) replaces and deletes the old.
    void setAccessoryView(QWidget* view);
    QWidget* accessoryView() const { return m_accessoryView; }
    void setAccessoryType(TableCellAccessoryType type);
    TableCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setSelectionStyle(TableCellSelectionStyle style) { m_selectionStyle = style; }
    TableCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setImage(const QImage& image);

    // Back to a fresh row: no texts, no image, no accessory, the default selection style.
    void reset();
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    virtual void applyPalette();
    // The content view's own layout (16-point margins at both sides until an accessory shows).
    QHBoxLayout* contentLayout() const { return m_contentLayout; }

private:
    void updateMargins();
    TableCellStyle m_style;
    QString m_reuseIdentifier;
    QWidget* m_contentView;
    QHBoxLayout* m_contentLayout;
    QLabel* m_imageView;
    QLabel* m_textLabel;
    QLabel* m_detailTextLabel;
    QWidget* m_accessoryView = nullptr;
    QWidget* m_disclosureIndicator;
    TableCellAccessoryType m_accessoryType = TableCellAccessoryType::none;
    TableCellSelectionStyle m_selectionStyle = TableCellSelectionStyle::defaultStyle;
    bool m_highlighted = false;
};

// The switch control of switch rows: a pill with a round knob, filled with the tint when on.
class SETTINGSKITVIEWS_EXPORT SettingsSwitch : public QAbstractButton, public ISwitchControl {
    Q_OBJECT
public:
    explicit SettingsSwitch(QWidget* parent = nullptr);
    bool isOn() const override { return isChecked(); }
    void setOn(bool on) { setChecked(on); }
    void setOnTintColor(const QColor& color);
    QColor onTintColor() const { return m_onTintColor; }
    QSize sizeHint() const override { return {51, 31}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_onTintColor;
};

// A label that shortens its text with an ellipsis to the width it is given.
class SETTINGSKITVIEWS_EXPORT ElidingLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void setFullText(const QString& text);
    const QString& fullText() const { return m_fullText; }
    int fullTextWidth() const;
    bool isTruncated() const { return text() != m_fullText; }

Q_SIGNALS:
    void fullTextChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString m_fullText;
};

} // namespace settingskit
