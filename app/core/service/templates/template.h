#pragma once
#include <QColor>
#include <QObject>
#include <QString>
#include <array>
#include <optional>

namespace diary {

// The ten guided templates, in catalogue order. The value's name is what is stored and sent.
namespace TemplateNs {
Q_NAMESPACE
enum class Template {
    myDay,
    gratitudeJournal,
    feelingsJournal,
    friendsProfile,
    secretJournal,
    dreamsAndGoals,
    dreamJournal,
    travelJournal,
    foodDiary,
    bookJournal
};
Q_ENUM_NS(Template)
} // namespace TemplateNs
using TemplateNs::Template;

// Where the picture sits on the template information dialog, in logical pixels at scale 1.
struct TemplateInfoPreview {
    Q_GADGET
    Q_PROPERTY(double height MEMBER height CONSTANT)
    Q_PROPERTY(double width MEMBER width CONSTANT)
    Q_PROPERTY(double right READ rightOrZero CONSTANT)
    Q_PROPERTY(double bottom MEMBER bottom CONSTANT)
public:
    double height = 0;
    double width = 0;
    std::optional<double> right; // none: flush with the right edge
    double bottom = 0;

    double rightOrZero() const { return right.value_or(0); }
    bool operator==(const TemplateInfoPreview&) const = default;
};

// What a card and the information dialog draw with.
struct TemplateInfo {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(int index MEMBER index CONSTANT)
    Q_PROPERTY(QString textKeyPrefix MEMBER textKeyPrefix CONSTANT)
    Q_PROPERTY(QString picture MEMBER picture CONSTANT)
    Q_PROPERTY(QColor lightColor MEMBER lightColor CONSTANT)
    Q_PROPERTY(QColor darkColor MEMBER darkColor CONSTANT)
    Q_PROPERTY(diary::TemplateInfoPreview preview MEMBER preview CONSTANT)
public:
    Template value = Template::myDay;
    QString name;
    int index = 0;
    QString textKeyPrefix;
    // Asset path inside the app's resources ("assets/templates/my_day.svg").
    QString picture;
    QColor lightColor;
    QColor darkColor;
    TemplateInfoPreview preview;

    QColor color(bool isDark) const { return isDark ? darkColor : lightColor; }
};

struct TemplateCatalogue {
    static constexpr int count = 10;
    // All templates in catalogue order.
    static const std::array<TemplateInfo, count>& all();
    static const TemplateInfo& info(Template value);
    // The value's name ("myDay").
    static QString name(Template value);
    // "Template.myDay".
    static QString toString(Template value);
    static std::optional<Template> fromName(const QString& name);
};

} // namespace diary
