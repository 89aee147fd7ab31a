#include "day_preview_texts.h"

#include "localizations/date_format.h"
#include "localizations/localization_scope.h"

#include <map>
#include <mutex>

namespace diary {

namespace {

QString localeName()
{
    const auto current = LocalizationScope::current();
    return current ? current->toString() : QStringLiteral("en");
}

// Formats are costly to build and the feed formats one per entry on screen. They may be built
// on a worker ahead of time; each is used on the application's thread only.
const DateFormat& cached(const QString& pattern, bool skeleton, const QString& locale = localeName())
{
    static std::mutex lock;
    static std::map<std::pair<QString, QString>, DateFormat> formats;
    const auto key = std::make_pair(pattern, locale);
    const std::lock_guard held(lock);
    auto it = formats.find(key);
    if (it == formats.end())
        it = formats
                 .emplace(key, skeleton ? DateFormat::fromSkeleton(pattern, key.second)
                                        : DateFormat(pattern, key.second))
                 .first;
    return it->second;
}

} // namespace

QString DayPreviewTexts::timeOfDay(const QDateTime& dateTime)
{
    QString text = cached(QStringLiteral("jm"), true).format(dateTime);
    // ICU puts a narrow no-break space before the day period; the app's texts use a plain one.
    text.replace(QChar(0x202F), QLatin1Char(' '));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text;
}

QString DayPreviewTexts::shortMonth(const QDateTime& dateTime)
{
    return cached(QStringLiteral("LLL"), false).format(dateTime);
}

QString DayPreviewTexts::currentLocale()
{
    return localeName();
}

void DayPreviewTexts::prepare(const QString& locale)
{
    cached(QStringLiteral("jm"), true, locale);
    cached(QStringLiteral("LLL"), false, locale);
}

} // namespace diary
