/*
 * Turns moods and widget families into names and back, supplies the widget's single timeline
 * entry, and loads texts, pictures and colours from the built-in resources. A mood's raw value is
 * the common key: its link and its picture name are both derived from it. Text and colour tables
 * are read on first use and kept for the life of the program, while pictures are rendered anew on
 * each call. Failed lookups give a fallback or an empty optional, so callers decide what to show.
 */
#include "mood_widget.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPainter>
#include <QSvgRenderer>
#include <json/json_reader.h>

namespace glancer {

// Relies on the enum counting from 0 without gaps: the third mood has value 2 and becomes
// "mood_3".
QString rawValue(Mood mood) {
    return QStringLiteral("mood_") + QString::number(int(mood) + 1);
}

// Compares against the raw value of each listed mood, so "Mood_1" and "mood_6" both give nothing.
std::optional<Mood> moodFromRawValue(const QString& raw) {
    for (Mood mood : allMoods())
        if (rawValue(mood) == raw)
            return mood;
    return std::nullopt;
}

QString pictureName(Mood mood) {
    QString name = rawValue(mood);
    name[0] = name[0].toUpper();
    return name;
}

// The target goes into the host part and the path stays empty.
static QUrl appLink(const QString& host) {
    QUrl url;
    url.setScheme(QLatin1String(kScheme));
    url.setHost(host);
    return url;
}

QUrl link(Mood mood) {
    return appLink(rawValue(mood));
}

QUrl addNoteLink() {
    return appLink(QStringLiteral("add_note"));
}

// A new mood must be added here as well as to the enum: moodFromRawValue() and the medium widget's
// row of buttons both go by this list.
const std::vector<Mood>& allMoods() {
    static const std::vector<Mood> moods{Mood::mood_1, Mood::mood_2, Mood::mood_3, Mood::mood_4,
                                         Mood::mood_5};
    return moods;
}

namespace {

// Serves both directions, so a name that is listed is also one that can be parsed. Its order is
// the order familyNames() returns.
const QList<QPair<QString, WidgetFamily>>& familyNameTable() {
    static const QList<QPair<QString, WidgetFamily>> names{
        {"systemSmall", WidgetFamily::systemSmall},
        {"systemMedium", WidgetFamily::systemMedium},
        {"systemLarge", WidgetFamily::systemLarge},
        {"accessoryCircular", WidgetFamily::accessoryCircular},
        {"accessoryRectangular", WidgetFamily::accessoryRectangular}};
    return names;
}

} // namespace

std::optional<WidgetFamily> familyFromName(const QString& name) {
    for (const auto& [text, family] : familyNameTable())
        if (text == name)
            return family;
    return std::nullopt;
}

QStringList familyNames() {
    QStringList out;
    for (const auto& [text, family] : familyNameTable())
        out << text;
    return out;
}

DiaryMoodWidgetEntry DairyMoodWidgetProvider::placeholder() const {
    return {QDateTime::currentDateTime()};
}

void DairyMoodWidgetProvider::getSnapshot(const std::function<void(DiaryMoodWidgetEntry)>& completion) const {
    completion({QDateTime::currentDateTime()});
}

// Calls `completion` before returning, and GlancerWindow depends on that.
void DairyMoodWidgetProvider::getTimeline(const std::function<void(Timeline)>& completion) const {
    completion({{{QDateTime::currentDateTime()}}, Timeline::ReloadPolicy::never});
}

// 15.7 gets the medium family alone, 16.0 gets both.
std::vector<WidgetFamily> DiaryMoodWidget::supportedFamilies(const QVersionNumber& system) {
    if (system >= QVersionNumber(16, 0))
        return {WidgetFamily::accessoryCircular, WidgetFamily::systemMedium};
    return {WidgetFamily::systemMedium};
}

QString DiaryMoodWidget::displayName() {
    return resources::text(QStringLiteral("mood_tracking"));
}

QString DiaryMoodWidget::description() {
    return resources::text(QStringLiteral("mood_widget_discription"));
}

namespace resources {

// A file that can't be opened or parsed gives an empty object, so lookups end in their usual
// fallbacks.
static QJsonObject readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return platform::readQtJson(file.readAll()).value_or(QJsonDocument()).object();
}

// The command line parser reaches this through description() before an application object exists,
// so it must not come to need one.
QString text(const QString& key) {
    static const QJsonObject table = readJson(QStringLiteral(":/glancer/texts.json"));
    const QJsonObject texts = table.value(QLatin1String("texts")).toObject();
    const QJsonObject inherits = table.value(QLatin1String("inherits")).toObject();
    // The full name first ("zh_TW"), then the language, then English.
    const QLocale locale;
    QString name = locale.name();
    // Any Traditional Chinese locale uses the Taiwan texts, so zh_HK is looked up as zh_TW.
    if (locale.language() == QLocale::Chinese && locale.script() == QLocale::TraditionalChineseScript)
        name = QStringLiteral("zh_TW");
    QStringList candidates{name, inherits.value(name).toString(), name.section(QLatin1Char('_'), 0, 0),
                           QStringLiteral("en")};
    for (const QString& candidate : candidates) {
        // A language that lacks this one key is passed over, so a partly translated table falls
        // back text by text.
        const QJsonValue value = texts.value(candidate).toObject().value(key);
        if (value.isString())
            return value.toString();
    }
    return key;
}

std::optional<QImage> image(const QString& name) {
    QSvgRenderer renderer(QStringLiteral(":/glancer/pictures/") + name + QStringLiteral(".svg"));
    if (!renderer.isValid())
        return std::nullopt;
    // Drawn at twice the size for sharp edges, shown at the picture's own size.
    QImage picture(renderer.defaultSize() * 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show through wherever the drawing is
    // transparent.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    painter.end();
    // A 48 by 48 picture has 96 by 96 pixels but still reports 48 by 48 as its device-independent
    // size, which the mood buttons take as their own.
    picture.setDevicePixelRatio(2.0);
    return picture;
}

std::optional<QColor> color(const QString& name, bool dark) {
    static const QJsonObject colours = readJson(QStringLiteral(":/glancer/colors.json"));
    const QJsonValue value =
        colours.value(name).toObject().value(dark ? QLatin1String("dark") : QLatin1String("light"));
    const QColor colour(value.toString());
    return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
}

} // namespace resources

} // namespace glancer
