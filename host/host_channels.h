#pragma once
#include "host_options.h"

#include <QObject>
#include <QVariantMap>
#include <channels/method_channel.h>
#include <memory>
#include <vector>

namespace host {

// The host's side of the app's channels.
class HostChannels : public QObject {
    Q_OBJECT
public:
    HostChannels(platform::Messenger* hostEnd, const HostOptions& options, QObject* parent = nullptr);

    // What the app asked of the window (orientation, image cache) that a desktop window only records.
    const QVariantMap& windowRequests() const { return m_windowRequests; }

private:
    void serveNativeInteraction();
    void serveWindow();
    void serveLogging();

    platform::Messenger* m_hostEnd;
    HostOptions m_options;
    QVariantMap m_windowRequests;
    std::vector<std::unique_ptr<platform::MethodChannel>> m_channels;
};

} // namespace host
