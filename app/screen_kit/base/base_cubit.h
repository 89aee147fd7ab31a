#pragma once
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace diary {

// What a page needs of its state holder, whatever its state type. A holder names this class as
// its first base, so that QML's type registrar, which follows no template base, sees it.
class BaseCubitObject : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QObject::QObject;
    // Called when the page that owns the holder is created and when it goes away.
    virtual void init() {}
    virtual void dispose() {}

Q_SIGNALS:
    void stateChanged();
};

// A holder's one immutable state value, for `class H : public diary::BaseCubitObject, public
// BaseCubit<H, S>`. A state equal to the current one is not emitted.
template <typename Holder, typename S> class BaseCubit {
public:
    explicit BaseCubit(S initialState)
        : m_state(std::move(initialState)) {}
    const S& state() const { return m_state; }

protected:
    ~BaseCubit() = default;

    void emit(S state) {
        if (state == m_state)
            return;
        m_state = std::move(state);
        Q_EMIT static_cast<Holder*>(this)->stateChanged();
    }

private:
    S m_state;
};

} // namespace diary
