/*
 * Turns Designer forms held by a bundle into live widgets. A name is resolved to a path,
 * Nib::instantiate opens that file and passes it to a reader function taken from a separately
 * loaded module, and makeOwnFormWidget goes along as the callback that builds this library's own
 * view classes. Failures come back as a null pointer or an empty optional, so callers check each
 * result.
 */
#include "views/nib.h"

#include "foundation/bundle.h"
#include "foundation/lazy_module.h"
#include "views/linear_gradient_view.h"
#include "views/ui_image_view_aligned.h"
#include "views/ui_image_view_tiled.h"
#include "views/ui_padding_label.h"

#include <QFile>
#include <QWidget>
#include <cstdio>

namespace corekit {

namespace {

// The native frameworks' own views under their class names in a form; none for Qt's own.
QWidget* makeOwnFormWidget(const QString& className, QWidget* parent) {
    QString bare = className;
    bare.remove(QStringLiteral("corekit::"));
    if (bare == QStringLiteral("LinearGradientView"))
        return new LinearGradientView(parent);
    if (bare == QStringLiteral("UIImageViewAligned"))
        return new UIImageViewAligned(parent);
    if (bare == QStringLiteral("UIPaddingLabel"))
        return new UIPaddingLabel(parent);
    // UIImageViewTiled::fromNib itself loads a form through this factory. The isLoadingNib test
    // ends that recursion, because the inner request gets a bare view instead of another form
    // load. A failed fromNib also falls back to a bare view.
    if (bare == QStringLiteral("UIImageViewTiled")) {
        // A placeholder in a form becomes a view loaded from CoreKit's own form.
        QWidget* widget = UIImageViewTiled::isLoadingNib() ? new UIImageViewTiled(parent)
                                                           : UIImageViewTiled::fromNib(parent);
        return widget ? widget : new UIImageViewTiled(parent);
    }
    return nullptr;
}

const void* formsAnchor() {
    return reinterpret_cast<const void*>(&formsAnchor);
}

using LoadForm = QWidget* (*)(QIODevice*, QWidget*, QWidget* (*)(const QString&, QWidget*), QString*);

// The form reader lives in a module beside this library, loaded on the first form.
LoadForm formReader() {
    // The static runs the lambda once, so a failed load is remembered too: the message is printed
    // once and later calls get null without another attempt.
    static const LoadForm load = []() -> LoadForm {
        QString error;
        const auto functions =
            loadModuleBeside(formsAnchor(), QStringLiteral(COREKIT_FORMS_MODULE), {"corekit_forms_load"}, &error);
        if (functions.empty()) {
            std::fprintf(stdout, "Nib: cannot load the form reader: %s\n", qPrintable(error));
            return nullptr;
        }
        return reinterpret_cast<LoadForm>(functions[0]);
    }();
    return load;
}

// For "corekit::UIPaddingLabel" the last "::" is at 7, so the text from 9 on, "UIPaddingLabel", is
// returned.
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
    const LoadForm load = formReader();
    if (!load)
        return nullptr;
    QString error;
    // The caller owns the result. Code that leaves the widget to its Qt parent has to release the
    // pointer, as UIImageViewTiled::fromNib does.
    std::unique_ptr<QWidget> widget(load(&file, parent, &makeOwnFormWidget, &error));
    if (!widget)
        std::fprintf(stdout, "Nib: cannot load %s: %s\n", qPrintable(m_path), qPrintable(error));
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
    // This check is what makes the static_cast in loadFromNibViewOf valid.
    if (!widget || !widget->metaObject()->inherits(&cls))
        return nullptr;
    return widget;
}

std::unique_ptr<QWidget> initialController(const Bundle& bundle, const QString& storyboardName) {
    auto nib = nibWithName(bundle, storyboardName);
    return nib ? nib->instantiate() : nullptr;
}

} // namespace corekit
