/*
 * A painted QML item whose three text properties share one private setter and one change signal.
 * The laid-out lines are kept between frames, so painting needs neither the theme nor the texts.
 */
#pragma once
#include <QQuickPaintedItem>
#include <memory>
#include <vector>
#include <QtQml/qqmlregistration.h>

namespace diary {

struct PaintedText;

// A day card's date, drawn by one item: day of the month ("05"), short month and year, each
// centred in 64 points, 4 apart, below a padding of 6.
class NoteDayPreviewDate : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString dayText READ dayText WRITE setDayText NOTIFY textsChanged)
    Q_PROPERTY(QString monthText READ monthText WRITE setMonthText NOTIFY textsChanged)
    Q_PROPERTY(QString yearText READ yearText WRITE setYearText NOTIFY textsChanged)
public:
    static constexpr qreal columnWidth = 64;

    explicit NoteDayPreviewDate(QQuickItem* parent = nullptr);
    // Defined in the source file, where PaintedText is complete: destroying the unique_ptr
    // elements of m_lines needs the full type, and here it is just declared.
    ~NoteDayPreviewDate() override;

    const QString& dayText() const { return m_day; }
    void setDayText(const QString& text) { set(m_day, text); }
    const QString& monthText() const { return m_month; }
    void setMonthText(const QString& text) { set(m_month, text); }
    const QString& yearText() const { return m_year; }
    void setYearText(const QString& text) { set(m_year, text); }

    void paint(QPainter* painter) override;

Q_SIGNALS:
    void textsChanged();

protected:
    void componentComplete() override;
    void updatePolish() override;

private:
    void set(QString& field, const QString& text);
    void relayout();

    QString m_day;
    QString m_month;
    QString m_year;
    std::vector<std::unique_ptr<PaintedText>> m_lines;
};

} // namespace diary
