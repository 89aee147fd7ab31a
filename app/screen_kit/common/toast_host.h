#pragma once
#include <QAbstractListModel>
#include <QUrl>
#include <QVariantMap>
#include <chrono>
#include <vector>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

namespace diary {

// The toasts drawn above the whole app. A toast fades in, stays for its duration, fades out
// and is gone; a new toast leaves those already showing unless asked to dismiss them, which
// removes them at once. The app's own toasts (DiaryToast) always do, so one shows at a time.
class ToastHost : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int fadeMs READ fadeMs CONSTANT)
public:
    // The one the app root built; QML never makes a second.
    static ToastHost* create(QQmlEngine*, QJSEngine*);
    static constexpr std::chrono::milliseconds defaultDuration{2300};
    static constexpr std::chrono::milliseconds fadeDuration{250};

    // Where a toast shows: centred over the app, or near its top (below the status bar and the
    // banner strip) for screens whose centre holds what the toast is about, as the PIN dots.
    enum Placement { Centre, Top };
    Q_ENUM(Placement)

    enum Role {
        ToastIdRole = Qt::UserRole + 1,
        TextRole,
        ContentUrlRole,
        ContentPropertiesRole,
        DismissingRole,
        FailureRole,
        TextStyleRole,
        DiaryRole,
        PlacementRole
    };

    ToastHost() = default;

    // The one the app root built.
    static ToastHost& instance();

    // A text in the host's own box: white, size 15, centred on black at 87 %, radius 10, padding
    // 8 by 4. Returns the toast's id.
    int showToast(const QString& text, std::chrono::milliseconds duration = defaultDuration,
                  bool dismissOthers = false);
    // A toast drawn by its own QML component.
    int showToastWidget(const QUrl& component, const QVariantMap& properties,
                        std::chrono::milliseconds duration = defaultDuration, bool dismissOthers = false);
    // A success or failure toast of the app; `textStyle` is a plinth::TextStyle or none.
    int showDiaryToast(const QString& text, bool failure, const QVariant& textStyle,
                       std::chrono::milliseconds duration, Placement placement = Centre);
    // The toast card's width rule: the message's one-line width when it fits with its icon
    // and padding into 84 % of the available width, else that 84 % with the text wrapping.
    Q_INVOKABLE static bool fitsOnOneLine(qreal messageWidth, qreal availableWidth);
    Q_INVOKABLE static qreal maxCardWidth(qreal availableWidth) { return 0.84 * availableWidth; }
    // For QML (debug screens): DiaryToast's two toasts.
    Q_INVOKABLE void showSuccess(const QString& text, int durationMs = 2300);
    Q_INVOKABLE void showFail(const QString& text);
    Q_INVOKABLE int show(const QString& text, int durationMs = 2300)
    {
        return showToast(text, std::chrono::milliseconds(durationMs));
    }
    Q_INVOKABLE void dismissAll();

    int count() const { return static_cast<int>(m_toasts.size()); }
    int fadeMs() const { return static_cast<int>(fadeDuration.count()); }
    QStringList texts() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    struct Toast {
        int id;
        QString text;
        QUrl contentUrl;
        QVariantMap properties;
        bool dismissing = false;
        bool failure = false;
        QVariant textStyle;
        // Drawn as the app's success or failure card rather than the host's box.
        bool diary = false;
        Placement placement = Centre;
    };
    int add(Toast toast, std::chrono::milliseconds duration, bool dismissOthers);
    void dismiss(int id);
    void remove(int id);
    int rowOf(int id) const;

    std::vector<Toast> m_toasts;
    int m_nextId = 1;
};

// QML's ToastHost: the one the root built. A wrapper, because the engine would build a
// default-constructible singleton itself rather than ask create().
struct ToastHostSingleton {
    Q_GADGET
    QML_FOREIGN(diary::ToastHost)
    QML_NAMED_ELEMENT(ToastHost)
    QML_SINGLETON
public:
    static ToastHost* create(QQmlEngine* engine, QJSEngine* js)
    {
        return ToastHost::create(engine, js);
    }
};

} // namespace diary
