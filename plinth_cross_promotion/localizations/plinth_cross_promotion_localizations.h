#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace plinth {

// The texts of the cross-promotion banner in each locale.
class PlinthCrossPromotionLocalizations {
public:
    class LocalizedStrings {
    public:
        LocalizedStrings(QString sunquillDescription, QString sunquillAction, QString diaryDescription,
                         QString diaryAction);

        // Shown when the other app is promoted.
        const QString& crossPromotionSunquillDescription() const { return m_sunquillDescription; }
        const QString& crossPromotionSunquillAction() const { return m_sunquillAction; }
        // Shown when this app is promoted.
        const QString& crossPromotionDiaryDescription() const { return m_diaryDescription; }
        const QString& crossPromotionDiaryAction() const { return m_diaryAction; }

    private:
        QString m_sunquillDescription;
        QString m_sunquillAction;
        QString m_diaryDescription;
        QString m_diaryAction;
    };

    struct LocalizationInfo {
        QString stringsLocale; // the locale whose texts the key uses
    };

    // The 28 locale keys ("en", ..., "nn", ..., "zh_CN", "zh_TW", "zh") in order.
    static const std::vector<std::pair<QString, LocalizationInfo>>& supportedLocalizations();
    // The texts of one of the 26 string locales ("en", ..., "nb", ..., "zh_CN", "zh_TW").
    static const LocalizedStrings& stringsOf(const QString& stringsLocale);

    // Loads a locale given by canonical codes (the country may be empty): the key is the
    // language, or language "_" country. Throws std::invalid_argument for a key not in the table.
    static void load(const QString& languageCode, const QString& countryCode);

    // Of the last load. strings() throws std::logic_error before the first.
    static const LocalizedStrings& strings();
    static QString languageCode();
};

} // namespace plinth
