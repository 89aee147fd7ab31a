#pragma once
#include <QObject>

namespace diary {

// What a page needs of its state holder, whatever its state type.
class BaseCubitObject : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Called when the page that owns the holder is created and when it goes away.
    virtual void init() {}
    virtual void dispose() {}

Q_SIGNALS:
    void stateChanged();
};

// A state holder over one immutable state value. A state equal to the current one is not emitted.
template <typename S> class BaseCubit : public BaseCubitObject {
public:
    explicit BaseCubit(S initialState)
        : m_state(std::move(initialState))
    {
    }
    const S& state() const { return m_state; }

protected:
    void emit(S state)
    {
        if (state == m_state)
            return;
        m_state = std::move(state);
        Q_EMIT stateChanged();
    }

private:
    S m_state;
};

} // namespace diary
