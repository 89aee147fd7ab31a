#pragma once
#include <QFont>
#include <QObject>
#include <QtQml/qqml.h>

namespace diary {

// A screen header's title as drawn: whole when it fits, else cut with "…" (TextCut).
class HeaderTitleState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title MEMBER m_title NOTIFY changed)
    Q_PROPERTY(QFont font MEMBER m_font NOTIFY changed)
    Q_PROPERTY(qreal room MEMBER m_room NOTIFY changed)
    Q_PROPERTY(QString shown READ shown NOTIFY changed)
public:
    explicit HeaderTitleState(QObject* parent = nullptr)
        : QObject(parent) {}
    QString shown() const;

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    QFont m_font;
    qreal m_room = 0;
};

} // namespace diary
