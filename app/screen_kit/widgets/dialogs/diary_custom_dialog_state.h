#pragma once
#include <QObject>
#include <optional>
#include <QtQml/qqml.h>

namespace diary {

// The dialog frame's keyboard clearance: the bottom padding that lifts the centred card just
// above the keyboard, never above the top of the area. The card is measured once.
class DiaryCustomDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal availableHeight READ availableHeight WRITE setAvailableHeight NOTIFY paddingChanged)
    Q_PROPERTY(qreal keyboardInset READ keyboardInset WRITE setKeyboardInset NOTIFY paddingChanged)
    Q_PROPERTY(bool measured READ measured NOTIFY paddingChanged)
    Q_PROPERTY(qreal bottomPadding READ bottomPadding NOTIFY paddingChanged)
public:
    // Lifts the card's lower edge 15 above the keyboard (half of it, as the card is centred).
    static constexpr qreal keyboardGap = 30;

    explicit DiaryCustomDialogState(QObject* parent = nullptr)
        : QObject(parent) {}

    // H: the available height, K: the keyboard height, C: the card's measured height.
    static qreal calculatePadding(qreal availableHeight, qreal keyboardInset,
                                  std::optional<qreal> cardHeight);

    qreal availableHeight() const { return m_availableHeight; }
    void setAvailableHeight(qreal height);
    qreal keyboardInset() const { return m_keyboardInset; }
    void setKeyboardInset(qreal inset);
    bool measured() const { return m_cardHeight.has_value(); }
    qreal bottomPadding() const { return calculatePadding(m_availableHeight, m_keyboardInset, m_cardHeight); }

    // Records the card's laid-out height the first time only; later calls are ignored.
    Q_INVOKABLE void measure(qreal cardHeight);

Q_SIGNALS:
    void paddingChanged();

private:
    qreal m_availableHeight = 0;
    qreal m_keyboardInset = 0;
    std::optional<qreal> m_cardHeight;
};

} // namespace diary
