// Qt UiTools is loaded with this module on the first form a view asks for, so a process that
// shows no Designer form never maps it.
#include <QIODevice>
#include <QUiLoader>
#include <QWidget>

namespace {

using MakeOwnWidget = QWidget* (*)(const QString& className, QWidget* parent);

class OwnWidgetsLoader : public QUiLoader {
public:
    explicit OwnWidgetsLoader(MakeOwnWidget makeOwn)
        : m_makeOwn(makeOwn) {}
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        QWidget* widget = m_makeOwn ? m_makeOwn(className, parent) : nullptr;
        if (!widget)
            return QUiLoader::createWidget(className, parent, name);
        widget->setObjectName(name);
        return widget;
    }

private:
    MakeOwnWidget m_makeOwn;
};

} // namespace

extern "C" Q_DECL_EXPORT QWidget* corekit_forms_load(QIODevice* device, QWidget* parent,
                                                     MakeOwnWidget makeOwn, QString* error) {
    OwnWidgetsLoader loader(makeOwn);
    QWidget* widget = loader.load(device, parent);
    if (!widget && error)
        *error = loader.errorString();
    return widget;
}
