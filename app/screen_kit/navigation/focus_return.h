#pragma once
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <vector>

namespace diary {

// When a menu, a sheet or a dialog closes (by Esc, one of its buttons or a tap outside), the
// keyboard's focus goes back to the control that had it when that opened, as desktop apps do:
// the user goes on from where they were. It watches the window it is in: the controls module's
// popups by themselves, the navigator's dialogs as the view hands them over. Where the closing
// placed the focus itself, or the control is gone, hidden or on a page no longer shown, the
// focus stays where it is.
class FocusReturn : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit FocusReturn(QQuickItem* parent = nullptr);

    // `layer` opens now over the control that has the focus.
    Q_INVOKABLE void opened(QQuickItem* layer);

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    struct Layer {
        QQuickItem* key; // to know it again while it is destroyed
        QPointer<QQuickItem> item;
        QPointer<QQuickItem> opener;
        bool open = true;
        bool givingBack = false; // closed, the focus not yet given back
    };
    void watch(QQuickItem* layer);
    void focusMoved();
    void closing(QQuickItem* layer);
    void giveBack(QQuickItem* layer);
    // The popup's item in the window's overlay that holds `item`, if any.
    QQuickItem* popupOf(QQuickItem* item) const;
    bool lost(QQuickItem* focus, QQuickItem* layer) const;
    // A control a user moves the focus to (not a page or a view holding it for its scope).
    static bool control(QQuickItem* item);
    bool reachable(QQuickItem* item) const;

    QMetaObject::Connection m_focusWatch;
    // The latest focus items, the newest last: the control a layer opened over is found here
    // once the layer has taken the focus.
    QList<QPointer<QQuickItem>> m_focusHistory;
    std::vector<Layer> m_layers; // open ones, and the few last closed (for a chain of openers)
};

} // namespace diary
