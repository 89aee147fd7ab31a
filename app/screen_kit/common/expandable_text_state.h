#pragma once
#include "text_cut.h"

#include <QFont>
#include <QObject>
#include <optional>
#include <QtQml/qqml.h>

namespace diary {

// The day card's text: at most three lines with "… more" while collapsed; a tap on the
// ellipsis or the link expands it for good.
class ExpandableTextState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY layoutChanged)
    Q_PROPERTY(qreal layoutWidth READ layoutWidth WRITE setLayoutWidth NOTIFY layoutChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY layoutChanged)
    // " " + the localized "more".
    Q_PROPERTY(QString link READ link WRITE setLink NOTIFY layoutChanged)
    Q_PROPERTY(bool collapsed READ collapsed NOTIFY layoutChanged)
    // What to draw: the head, then (only while collapsed and too long) the ellipsis and link.
    Q_PROPERTY(QString head READ head NOTIFY layoutChanged)
    Q_PROPERTY(bool showsLink READ showsLink NOTIFY layoutChanged)
public:
    static constexpr QChar ellipsis = QChar(0x2026);

    explicit ExpandableTextState(QObject* parent = nullptr)
        : QObject(parent) {}

    QString text() const { return m_text; }
    void setText(const QString& text) { set(m_text, text); }
    qreal layoutWidth() const { return m_width; }
    void setLayoutWidth(qreal width) { set(m_width, width); }
    QFont font() const { return m_font; }
    void setFont(const QFont& font) { set(m_font, font); }
    QString link() const { return m_link; }
    void setLink(const QString& link) { set(m_link, link); }
    bool collapsed() const { return m_collapsed; }

    QString head() const;
    bool showsLink() const;

    // A tap on the ellipsis or the link.
    Q_INVOKABLE void expand();

Q_SIGNALS:
    void layoutChanged();

private:
    template <typename T> void set(T& field, const T& value) {
        if (field == value)
            return;
        field = value;
        m_cut.reset();
        Q_EMIT layoutChanged();
    }
    // Laying the text out is the costly part: once per change, for both the head and the link.
    const TextCut::Collapsed& cut() const;

    QString m_text;
    qreal m_width = 0;
    QFont m_font;
    QString m_link = QStringLiteral(" more");
    bool m_collapsed = true;
    mutable std::optional<TextCut::Collapsed> m_cut;
};

} // namespace diary
