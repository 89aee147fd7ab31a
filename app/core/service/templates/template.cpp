/*
 * Holds the fixed catalogue of guided templates and answers lookups by enum value and by name. The
 * table is built once on first use, with `make` filling in what can be derived from the enum value
 * and the short literals. `info` finds a row by position, `name` and `toString` build on it, and
 * `fromName` searches the table in the other direction. Row order and enum order must therefore
 * agree.
 */
#include "template.h"

namespace diary {

namespace {

// Derives the index from the enum value and the full asset path from the bare picture name:
// "food_journal" becomes "assets/templates/food_journal.svg". Colours are read as alpha, red,
// green, blue, so the leading FF in 0xFFFFF1D6 makes it opaque.
TemplateInfo make(Template value, const char* name, const char* prefix, const char* picture, QRgb light,
                  QRgb dark, TemplateInfoPreview preview) {
    TemplateInfo t;
    t.value = value;
    t.name = QString::fromLatin1(name);
    t.index = int(value);
    t.textKeyPrefix = QString::fromLatin1(prefix);
    t.picture = QStringLiteral("assets/templates/") + QString::fromLatin1(picture) + QStringLiteral(".svg");
    t.lightColor = QColor::fromRgba(light);
    t.darkColor = QColor::fromRgba(dark);
    t.preview = preview;
    return t;
}

} // namespace

// The local static is initialised once, even with several threads calling, and lives until the
// program ends, so references to its rows can be kept. A preview lists height before width: {132,
// 158, 8, 4} is 132 high, 158 wide, 8 from the right and 4 from the bottom.
const std::array<TemplateInfo, TemplateCatalogue::count>& TemplateCatalogue::all() {
    using T = Template;
    // The pictures are drawn 160 x 134; the dialog shows them a little larger, tucked into its corner.
    static const std::array<TemplateInfo, count> table = {
        make(T::myDay, "myDay", "md", "my_day", 0xFFFFF1D6, 0xFF4A3F2A, {140, 167, std::nullopt, 0}),
        make(T::gratitudeJournal, "gratitudeJournal", "gj", "gratitude", 0xFFFFE4EC, 0xFF4D3038,
             {140, 167, std::nullopt, 0}),
        make(T::feelingsJournal, "feelingsJournal", "fj", "feeling_journal", 0xFFE6F0FF, 0xFF2F3A4D,
             {132, 158, 8, 4}),
        make(T::friendsProfile, "friendsProfile", "fp", "friends_profile", 0xFFE7F7EC, 0xFF2E4436,
             {140, 167, std::nullopt, 0}),
        make(T::secretJournal, "secretJournal", "sj", "secret_journal", 0xFFEDE7FF, 0xFF3A3250,
             {132, 158, 12, 0}),
        make(T::dreamsAndGoals, "dreamsAndGoals", "dg", "dreams_and_goals", 0xFFFFEBDD, 0xFF4D3828,
             {140, 167, std::nullopt, 0}),
        make(T::dreamJournal, "dreamJournal", "dj", "dream_journal", 0xFFE3E8FF, 0xFF2C3150,
             {136, 162, 6, 2}),
        make(T::travelJournal, "travelJournal", "tj", "travel_journal", 0xFFDFF5F7, 0xFF27474A,
             {140, 167, std::nullopt, 0}),
        make(T::foodDiary, "foodDiary", "fd", "food_journal", 0xFFFFF4DB, 0xFF4A4128, {132, 158, 10, 0}),
        make(T::bookJournal, "bookJournal", "bj", "book_journal", 0xFFF3EBE2, 0xFF433A31,
             {140, 167, std::nullopt, 0}),
    };
    return table;
}

const TemplateInfo& TemplateCatalogue::info(Template value) {
    // A number cast to Template that lies outside the table makes `at` throw std::out_of_range.
    return all().at(std::size_t(value));
}

QString TemplateCatalogue::name(Template value) {
    return info(value).name;
}

QString TemplateCatalogue::toString(Template value) {
    return QStringLiteral("Template.") + name(value);
}

// Matches the bare name exactly, case included: "myDay" is found, while the `toString` form
// "Template.myDay" gives nullopt.
std::optional<Template> TemplateCatalogue::fromName(const QString& name) {
    for (const auto& t : all())
        if (t.name == name)
            return t.value;
    return std::nullopt;
}

} // namespace diary

#include "moc_template.cpp"
