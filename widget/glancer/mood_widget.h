#pragma once
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVersionNumber>
#include <functional>
#include <optional>
#include <vector>

namespace glancer {

// The app's link scheme; the only place the widget names the app.
inline constexpr const char* kScheme = "wrenjot";

enum class Mood { mood_1, mood_2, mood_3, mood_4, mood_5 };

QString rawValue(Mood mood);                    // "mood_1" … "mood_5"
std::optional<Mood> moodFromRawValue(const QString& raw); // exact and case-sensitive
QString pictureName(Mood mood);                 // "Mood_1" … "Mood_5"
QUrl link(Mood mood);                           // "wrenjot://mood_N"
QUrl addNoteLink();                             // "wrenjot://add_note"
const std::vector<Mood>& allMoods();

enum class WidgetFamily { systemSmall, systemMedium, systemLarge, accessoryCircular, accessoryRectangular };
std::optional<WidgetFamily> familyFromName(const QString& name);
QStringList familyNames(); // in the enum's order

struct DiaryMoodWidgetEntry {
    QDateTime date;
};

struct Timeline {
    enum class ReloadPolicy { atEnd, never };
    std::vector<DiaryMoodWidgetEntry> entries;
    ReloadPolicy policy = ReloadPolicy::never;
};

// Entries for the widget; it shows no data, so one entry dated now is all there ever is.
class DairyMoodWidgetProvider {
public:
    DiaryMoodWidgetEntry placeholder() const;
    void getSnapshot(const std::function<void(DiaryMoodWidgetEntry)>& completion) const;
    void getTimeline(const std::function<void(Timeline)>& completion) const;
};

// The widget's description for the gallery.
class DiaryMoodWidget {
public:
    const QString kind = QStringLiteral("DiaryMoodWidget");
    // Circular first on systems that have it (16 and later), then medium.
    static std::vector<WidgetFamily> supportedFamilies(const QVersionNumber& system);
    static QString displayName();
    static QString description();
    DairyMoodWidgetProvider provider() const { return {}; }
};

// The program's entry point: the list of its widgets.
struct GlancerBundle {
    static std::vector<DiaryMoodWidget> widgets() { return {DiaryMoodWidget{}}; }
};

// The widget's own texts, pictures and colours. A missing text shows its key; a missing picture or
// colour is empty.
namespace resources {
QString text(const QString& key);
std::optional<QImage> image(const QString& name);
std::optional<QColor> color(const QString& name, bool dark);
} // namespace resources

} // namespace glancer
