/*
 * Puts a known app in place for the tests and builds the diagnostic text they expect from it.
 * installApp replaces process-wide state, the info values and the shared application, which the
 * code under test reads later, so a test that needs a variant must call it again before that step.
 * expectedDiagnosticLine takes version, build, date and edition from the caller but reads system,
 * device and locale itself, so the text fits the machine the test runs on.
 */
#pragma once
#include "app/velmora_application.h"
#include "device/device_info.h"
#include "foundation/main_bundle.h"

#include <QLocale>

namespace feedbackkit::testing {

// The running app: its info values and, unless `withDescriptor` is false, its catalogue row.
inline void installApp(bool withDescriptor = true, bool isFree = true, const QString& storeId = "1234567",
                       QVariantMap info = {{"CFBundleIdentifier", "com.oakhollow.diary"},
                                           {"CFBundleDisplayName", "Penwick"},
                                           {"CFBundleName", "diary"},
                                           {"CFBundleShortVersionString", "3.2.1"},
                                           {"CFBundleVersion", "17"}}) {
    corekit::MainBundle::setInfoDictionary(info);
    // Left empty without a descriptor: the shared application then exists but has no row for the
    // bundle.
    QVariantList rows;
    if (withDescriptor)
        rows << QVariantMap{{"appNameKey", "penwick_app_name"}, {"bundleId", "com.oakhollow.diary"},
                            {"iTunesAppId", storeId}, {"customURLScheme", "wrenjot"},
                            {"supportEmail", "support@oakhollow.example"}, {"team", "oak"},
                            {"abbreviation", "PW"}, {"isFree", isFree}, {"isKidsApp", false}};
    corekit::VelmoraApplication::setShared(
        corekit::VelmoraApplication::fromDictionary({{"storeHost", "apps.apple.com"}, {"apps", rows}}));
}

// The diagnostic line as it must read for the installed app at `date`.
inline QString expectedDiagnosticLine(const QString& version, const QString& build, const QString& date,
                                      const QString& edition) {
    // An empty edition still leaves its brackets, so the line then ends in "[]".
    return "\nPLEASE DON'T REMOVE - [" + version + ", " + build + "][" + corekit::UIDevice::systemName() + " " +
           corekit::UIDevice::systemVersion() + "][" + corekit::UIDevice::getDeviceName() + "][" + date + "][" +
           QLocale().name() + "][" + edition + "]";
}

} // namespace feedbackkit::testing
