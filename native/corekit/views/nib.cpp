#include "views/nib.h"

#include "foundation/bundle.h"
#include "views/linear_gradient_view.h"
#include "views/ui_image_view_aligned.h"
#include "views/ui_image_view_tiled.h"
#include "views/ui_padding_label.h"

#include <QFile>
#include <QUiLoader>
#include <cstdio>

namespace corekit {

namespace {

class FormLoader : public QUiLoader {
public:
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        QString bare = className;
        bare.remove(QStringLiteral("corekit::"));
        QWidget* widget = nullptr;
        if (bare == QStringLiteral("LinearGradientView"))
            widget = new LinearGradientView(parent);
        else if (bare == QStringLiteral("UIImageViewAligned"))
            widget = new UIImageViewAligned(parent);
        else if (bare == QStringLiteral("UIPaddingLabel"))
            widget = new UIPaddingLabel(parent);
        else if (bare == QStringLiteral("UIImageViewTiled"))
            // A placeholder in a form becomes a view loaded from CoreKit's own form.
            widget = UIImageViewTiled::isLoadingNib() ? new UIImageViewTiled(parent)
                                                      : UIImageViewTiled::fromNib(parent);
        if (!widget && bare == QStringLiteral("UIImageViewTiled"))
            widget = new UIImageViewTiled(parent);
        if (!widget)
            return QUiLoader::createWidget(className, parent, name);
        widget->setObjectName(name);
        return widget;
    }
};

QString bareClassName(const QMetaObject& cls) {
    const QString name = QString::fromLatin1(cls.className());
    const qsizetype colon = name.lastIndexOf(QStringLiteral("::"));
    return colon < 0 ? name : name.mid(colon + 2);
}

} // namespace

std::unique_ptr<QWidget> Nib::instantiate(QWidget* parent) const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    FormLoader loader;
    std::unique_ptr<QWidget> widget(loader.load(&file, parent));
    if (!widget)
        std::fprintf(stdout, "Nib: cannot load %s: %s\n", qPrintable(m_path),
                     qPrintable(loader.errorString()));
    return widget;
}

std::optional<Nib> nibWithName(const Bundle& bundle, const QString& name) {
    auto path = bundle.pathForResource(name, QStringLiteral("ui"));
    if (!path)
        return std::nullopt;
    return Nib(*path);
}

std::unique_ptr<QWidget> loadFromNibViewOfClass(const Bundle& bundle, const QMetaObject& cls) {
    if (!cls.inherits(&QWidget::staticMetaObject))
        return nullptr;
    auto nib = nibWithName(bundle, bareClassName(cls));
    if (!nib)
        return nullptr;
    auto widget = nib->instantiate();
    if (!widget || !widget->metaObject()->inherits(&cls))
        return nullptr;
    return widget;
}

std::unique_ptr<QWidget> initialController(const Bundle& bundle, const QString& storyboardName) {
    auto nib = nibWithName(bundle, storyboardName);
    return nib ? nib->instantiate() : nullptr;
}

} // namespace corekit
