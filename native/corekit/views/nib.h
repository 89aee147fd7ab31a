#pragma once
#include "views/corekit_views_export.h"

#include <QString>
#include <memory>
#include <optional>

class QMetaObject;
class QWidget;

namespace corekit {

class Bundle;

// A Designer form ("<name>.ui") of a bundle: our counterpart of a nib and of a storyboard, whose
// one top-level widget is its initial screen. The native frameworks' own view classes can stand
// in a form under their class names ("LinearGradientView", "UIImageViewAligned",
// "UIPaddingLabel", with or without "corekit::").
class COREKITVIEWS_EXPORT Nib {
public:
    explicit Nib(QString path)
        : m_path(std::move(path)) {}
    const QString& path() const { return m_path; }
    // A new instance of the form's top-level widget; none when the form cannot be loaded.
    std::unique_ptr<QWidget> instantiate(QWidget* parent = nullptr) const;

private:
    QString m_path;
};

// The form of that name in the bundle, when the bundle holds one.
COREKITVIEWS_EXPORT std::optional<Nib> nibWithName(const Bundle& bundle, const QString& name);
// The form named after the class (without namespace) loaded, when its top-level widget is an
// instance of that class.
COREKITVIEWS_EXPORT std::unique_ptr<QWidget> loadFromNibViewOfClass(const Bundle& bundle,
                                                                    const QMetaObject& cls);
template <typename View> std::unique_ptr<View> loadFromNibViewOf(const Bundle& bundle) {
    auto widget = loadFromNibViewOfClass(bundle, View::staticMetaObject);
    return std::unique_ptr<View>(static_cast<View*>(widget.release()));
}
// The initial screen of the storyboard (form) of that name; none when it has none.
COREKITVIEWS_EXPORT std::unique_ptr<QWidget> initialController(const Bundle& bundle,
                                                               const QString& storyboardName);

} // namespace corekit
