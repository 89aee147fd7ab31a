/*
 * Holds the banner texts for each language and selects the set in use. load() joins the language
 * and country codes into a key, finds it in a table that maps keys to string locales, and stores a
 * pointer into the static text map together with the language code. strings() and languageCode()
 * then read that one shared state. There are fewer text sets than keys, because two keys use the
 * texts of another. A load must succeed before strings() is called.
 */
#include "localizations/plinth_cross_promotion_localizations.h"

#include <map>
#include <stdexcept>

namespace plinth {

namespace {

using Strings = PlinthCrossPromotionLocalizations::LocalizedStrings;

// The result of the last successful load; both fields are replaced together. Null `strings` means
// that no load has succeeded yet, which is what strings() tests.
struct Loaded {
    // Points into the static map of allStrings() and owns nothing. That map is not changed once
    // built, so the pointer stays good across later loads.
    const Strings* strings = nullptr;
    // The language as it was passed to load(), without the country: "zh" after loading "zh" with
    // "TW", and "nn" even though the texts are those of "nb".
    QString languageCode;
};

// One state for the whole process, built on first use. load() assigns through the reference, so a
// new load changes what every later reader gets.
Loaded& loaded() {
    static Loaded l;
    return l;
}

// Keyed by string locale, not by supported key: "nn" and "zh" have no entry here and must first be
// mapped to "nb" and "zh_CN". The map is built on the first call and shared afterwards.
const std::map<QString, Strings>& allStrings() {
    // Each language writes the two app names in its own form.
    static const QString diaryDescriptionEn = QStringLiteral("Take notes more conveniently with our new app");
    static const QString diaryActionEn = QStringLiteral("Get Penwick");
    // The two English diary texts above serve "en", "ms", "th" and "vi", so an edit to either
    // shows in four languages. Of two entries with the same code the map would keep just one,
    // without any warning.
    static const std::map<QString, Strings> strings = {
        {QStringLiteral("en"),
         {QStringLiteral("Get inspired and motivated with Sunquill"), QStringLiteral("Install"),
          diaryDescriptionEn, diaryActionEn}},
        {QStringLiteral("bg"),
         {QStringLiteral("Вдъхновете се и се мотивирайте със Санкуил"), QStringLiteral("Инсталиране"),
          QStringLiteral("Водете си бележки по-удобно с новото ни приложение"),
          QStringLiteral("Вземете Пенуик")}},
        {QStringLiteral("cs"),
         {QStringLiteral("Nechte se inspirovat a motivovat se Sunquill"), QStringLiteral("Instalovat"),
          QStringLiteral("Dělejte si poznámky pohodlněji s naší novou aplikací"),
          QStringLiteral("Získat Penwick")}},
        {QStringLiteral("de"),
         {QStringLiteral("Lass dich von Sunquill inspirieren und motivieren"), QStringLiteral("Installieren"),
          QStringLiteral("Mach dir Notizen bequemer mit unserer neuen App"),
          QStringLiteral("Penwick holen")}},
        {QStringLiteral("el"),
         {QStringLiteral("Εμπνευστείτε και βρείτε κίνητρο με το Σανκουίλ"), QStringLiteral("Εγκατάσταση"),
          QStringLiteral("Κρατήστε σημειώσεις πιο άνετα με τη νέα μας εφαρμογή"),
          QStringLiteral("Αποκτήστε το Πένγουικ")}},
        {QStringLiteral("es"),
         {QStringLiteral("Inspírate y motívate con Sunquill"), QStringLiteral("Instalar"),
          QStringLiteral("Toma notas más cómodamente con nuestra nueva app"),
          QStringLiteral("Obtener Penwick")}},
        {QStringLiteral("fr"),
         {QStringLiteral("Trouvez l'inspiration et la motivation avec Sunquill"), QStringLiteral("Installer"),
          QStringLiteral("Prenez des notes plus facilement avec notre nouvelle app"),
          QStringLiteral("Obtenir Penwick")}},
        {QStringLiteral("hu"),
         {QStringLiteral("Merítsen inspirációt és motivációt a Sunquill segítségével"),
          QStringLiteral("Telepítés"), QStringLiteral("Jegyzeteljen kényelmesebben új alkalmazásunkkal"),
          QStringLiteral("Penwick letöltése")}},
        {QStringLiteral("id"),
         {QStringLiteral("Dapatkan inspirasi dan motivasi dengan Sunquill"), QStringLiteral("Pasang"),
          QStringLiteral("Buat catatan lebih mudah dengan aplikasi baru kami"),
          QStringLiteral("Dapatkan Penwick")}},
        {QStringLiteral("it"),
         {QStringLiteral("Trova ispirazione e motivazione con Sunquill"), QStringLiteral("Installa"),
          QStringLiteral("Prendi appunti più comodamente con la nostra nuova app"),
          QStringLiteral("Scarica Penwick")}},
        {QStringLiteral("ja"),
         {QStringLiteral("サンクイルでインスピレーションとやる気を手に入れよう"),
          QStringLiteral("インストール"), QStringLiteral("新しいアプリでもっと手軽にメモを取りましょう"),
          QStringLiteral("ペンウィックを入手")}},
        {QStringLiteral("ko"),
         {QStringLiteral("선퀼로 영감과 동기를 얻으세요"), QStringLiteral("설치"),
          QStringLiteral("새로운 앱으로 더 편리하게 메모하세요"), QStringLiteral("펜윅 받기")}},
        {QStringLiteral("ms"),
         {QStringLiteral("Dapatkan inspirasi dan motivasi dengan Sunquill"), QStringLiteral("Pasang"),
          diaryDescriptionEn, diaryActionEn}},
        {QStringLiteral("nb"),
         {QStringLiteral("Bli inspirert og motivert med Sunquill"), QStringLiteral("Installer"),
          QStringLiteral("Ta notater enklere med vår nye app"), QStringLiteral("Hent Penwick")}},
        {QStringLiteral("nl"),
         {QStringLiteral("Laat je inspireren en motiveren door Sunquill"), QStringLiteral("Installeren"),
          QStringLiteral("Maak gemakkelijker notities met onze nieuwe app"),
          QStringLiteral("Download Penwick")}},
        {QStringLiteral("pl"),
         {QStringLiteral("Czerp inspirację i motywację z Sunquill"), QStringLiteral("Zainstaluj"),
          QStringLiteral("Rób notatki wygodniej dzięki naszej nowej aplikacji"),
          QStringLiteral("Pobierz Penwick")}},
        {QStringLiteral("pt"),
         {QStringLiteral("Inspire-se e motive-se com o Sunquill"), QStringLiteral("Instalar"),
          QStringLiteral("Faça anotações mais facilmente com o nosso novo app"),
          QStringLiteral("Obter Penwick")}},
        {QStringLiteral("ro"),
         {QStringLiteral("Inspiră-te și motivează-te cu Sunquill"), QStringLiteral("Instalează"),
          QStringLiteral("Ia notițe mai comod cu noua noastră aplicație"), QStringLiteral("Obține Penwick")}},
        {QStringLiteral("ru"),
         {QStringLiteral("Находите вдохновение и мотивацию в приложении Санквилл"),
          QStringLiteral("Установить"), QStringLiteral("Делайте заметки удобнее с нашим новым приложением"),
          QStringLiteral("Скачать Пенвик")}},
        {QStringLiteral("sv"),
         {QStringLiteral("Bli inspirerad och motiverad med Sunquill"), QStringLiteral("Installera"),
          QStringLiteral("Anteckna smidigare med vår nya app"), QStringLiteral("Hämta Penwick")}},
        {QStringLiteral("th"),
         {QStringLiteral("รับแรงบันดาลใจและแรงจูงใจกับซันควิล"), QStringLiteral("ติดตั้ง"), diaryDescriptionEn,
          diaryActionEn}},
        {QStringLiteral("tr"),
         {QStringLiteral("Sunquill ile ilham ve motivasyon bulun"), QStringLiteral("Yükle"),
          QStringLiteral("Yeni uygulamamızla daha rahat not alın"), QStringLiteral("Penwick'i edinin")}},
        {QStringLiteral("uk"),
         {QStringLiteral("Знаходьте натхнення й мотивацію в застосунку Санквілл"),
          QStringLiteral("Встановити"), QStringLiteral("Робіть нотатки зручніше з нашим новим застосунком"),
          QStringLiteral("Завантажити Пенвік")}},
        {QStringLiteral("vi"),
         {QStringLiteral("Tìm cảm hứng và động lực với Sunquill"), QStringLiteral("Cài đặt"),
          diaryDescriptionEn, diaryActionEn}},
        {QStringLiteral("zh_CN"),
         {QStringLiteral("用桑奎尔获取灵感与动力"), QStringLiteral("安装"),
          QStringLiteral("用我们的新应用更方便地记笔记"), QStringLiteral("获取彭威克")}},
        {QStringLiteral("zh_TW"),
         {QStringLiteral("用桑奎爾獲得靈感與動力"), QStringLiteral("安裝"),
          QStringLiteral("用我們的新 App 更方便地做筆記"), QStringLiteral("取得彭威克")}},
    };
    return strings;
}

} // namespace

// The four parameters have the same type, so their order is all that tells them apart: Sunquill
// before diary, and description before action. The compiler accepts a swapped pair in the map
// above.
PlinthCrossPromotionLocalizations::LocalizedStrings::LocalizedStrings(QString sunquillDescription,
                                                                      QString sunquillAction,
                                                                      QString diaryDescription,
                                                                      QString diaryAction)
    : m_sunquillDescription(std::move(sunquillDescription))
    , m_sunquillAction(std::move(sunquillAction))
    , m_diaryDescription(std::move(diaryDescription))
    , m_diaryAction(std::move(diaryAction)) {}

// A vector keeps the keys in the order listed below, which the header promises; a sorted map would
// put "bg" ahead of "en".
const std::vector<std::pair<QString, PlinthCrossPromotionLocalizations::LocalizationInfo>>&
PlinthCrossPromotionLocalizations::supportedLocalizations() {
    // The lambda runs once, on the first call, and later calls return the same table.
    static const std::vector<std::pair<QString, LocalizationInfo>> table = [] {
        std::vector<std::pair<QString, LocalizationInfo>> out;
        // A code added here also needs its own texts in allStrings() or a mapping below to a
        // locale that has them. Otherwise load() finds the key, but stringsOf() throws.
        for (const char* code :
             {"en", "bg", "cs", "de", "el", "es", "fr", "hu", "id", "it", "ja", "ko",    "ms",    "nb",
              "nl", "nn", "pl", "pt", "ro", "ru", "sv", "th", "tr", "uk", "vi", "zh_CN", "zh_TW", "zh"}) {
            const QString key = QString::fromLatin1(code);
            // Nynorsk readers get the Bokmål texts, plain Chinese the simplified ones.
            QString strings = key;
            // A key names its own texts unless it is mapped here: "zh_TW" gives {"zh_TW",
            // {"zh_TW"}}, while "nn" gives {"nn", {"nb"}}.
            if (key == u"nn")
                strings = QStringLiteral("nb");
            else if (key == u"zh")
                strings = QStringLiteral("zh_CN");
            out.push_back({key, {strings}});
        }
        return out;
    }();
    return table;
}

// Takes a string locale, so "zh" throws here although load() accepts it as a key.
const PlinthCrossPromotionLocalizations::LocalizedStrings&
PlinthCrossPromotionLocalizations::stringsOf(const QString& stringsLocale) {
    const auto& all = allStrings();
    const auto it = all.find(stringsLocale);
    if (it == all.end())
        throw std::invalid_argument("no cross-promotion texts for " + stringsLocale.toStdString());
    // Refers to an element of the static map, which is why load() may keep its address.
    return it->second;
}

// The match is exact, and a country is not dropped to find the plain language. "de" with no
// country loads "de", "zh" with "TW" loads "zh_TW", but "de" with "AT" makes the key "de_AT" and
// throws.
void PlinthCrossPromotionLocalizations::load(const QString& languageCode, const QString& countryCode) {
    const QString key = countryCode.isEmpty() ? languageCode : languageCode + u'_' + countryCode;
    for (const auto& [k, info] : supportedLocalizations()) {
        if (k == key) {
            // stringsOf() runs before the assignment, so if it throws, the texts loaded earlier
            // stay in use.
            loaded() = {&stringsOf(info.stringsLocale), languageCode};
            return;
        }
    }
    // An unknown key also leaves the earlier load in place.
    throw std::invalid_argument("the cross-promotion package has no texts for " + key.toStdString());
}

// A later load changes which set this returns, but a reference obtained earlier still shows the
// old language. Call it again after a load to get the new texts.
const PlinthCrossPromotionLocalizations::LocalizedStrings& PlinthCrossPromotionLocalizations::strings() {
    if (!loaded().strings)
        throw std::logic_error("the cross-promotion texts are read before a locale was loaded");
    return *loaded().strings;
}

// Unlike strings(), this does not throw before the first load; it returns an empty string.
QString PlinthCrossPromotionLocalizations::languageCode() {
    return loaded().languageCode;
}

} // namespace plinth
