#pragma once
#include "app_root_view.h"
#include "localizations/register_texts.h"
#include "locator/dependencies.h"
#include "plugin/native_interaction.h"
#include "plugin/notifications_plugin.h"
#include "service/analytics_service.h"

#include <QCborMap>
#include <QFile>
#include <channels/messenger.h>
#include <paths/app_paths.h>
#include <testing/fake_host.h>

// The app root of a fresh installation, over a fake host that answers what the root and its
// screens call: the theme, the analytics channel and the notifications channel.
class AppRootFixture {
public:
    inline static const QString loggingChannel = QString::fromLatin1(diary::AnalyticsService::channelName);

    // From initTestCase: runs start-up's services and opens the root view; false when it fails.
    bool open()
    {
        using platform::testing::FakeHost;
        const QString native = QString::fromLatin1(diary::NativeInteraction::channelName);
        host.serve(native);
        host.script(native, "setTheme", FakeHost::Answer::with({}));
        host.serve(loggingChannel);
        for (const char* method : {"trackEvent", "log", "logException"})
            host.script(loggingChannel, method, FakeHost::Answer::with({}));
        host.serve(QString::fromLatin1(diary::NotificationsPlugin::channelName));
        platform::Messenger::setAppDefault(host.appMessenger());
        diary::registerTextsQmlSingleton();
        QFile::remove(platform::AppPaths::applicationSupport() + "/preferences.json");
        platform::testing::runTask(diary::Dependencies::init());
        view = openAppRootView();
        return view != nullptr;
    }

    // From cleanupTestCase: the view goes before the host's messenger.
    void close()
    {
        view.reset();
        platform::Messenger::setAppDefault(nullptr);
    }

    // Events sent since the host's calls were last cleared, as "Name" or "Name key=value …".
    QStringList trackedEvents() const
    {
        QStringList out;
        for (const auto& call : host.calls(loggingChannel, QStringLiteral("trackEvent"))) {
            const QCborMap args = call.arguments.toMap();
            QString text = args.value(QStringLiteral("name")).toString();
            const QCborMap params = args.value(QStringLiteral("params")).toMap();
            for (auto it = params.constBegin(); it != params.constEnd(); ++it)
                text += QStringLiteral(" %1=%2").arg(it.key().toString(), it.value().toVariant().toString());
            out << text;
        }
        return out;
    }

    platform::testing::FakeHost host;
    std::unique_ptr<QQuickView> view;
};
