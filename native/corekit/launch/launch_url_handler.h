#pragma once
#include "corekit_export.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

namespace corekit {

// A launch link with the text it was written as. QUrl lower-cases hosts, while the handlers
// match hosts exactly as written, so the host is read back from the text.
class COREKIT_EXPORT LaunchLink {
public:
    LaunchLink(const QString& text); // NOLINT(google-explicit-constructor): links arrive as text
    // A link that exists only as a QUrl: its host is the lower-cased one QUrl holds.
    LaunchLink(const QUrl& url); // NOLINT(google-explicit-constructor)

    const QUrl& url() const { return m_url; }
    const QString& text() const { return m_text; }
    // The decoded host in the letter case of the text; empty without a host.
    QString host() const;

private:
    QString m_text;
    QUrl m_url;
};

// One link of the chain that launch links pass along until a handler takes them.
class COREKIT_EXPORT LaunchURLHandler {
public:
    virtual ~LaunchURLHandler() = default;

    std::shared_ptr<LaunchURLHandler> nextHandler() const { return m_next; }
    void setNextHandler(std::shared_ptr<LaunchURLHandler> handler) { m_next = std::move(handler); }
    // Stores `handler` as the next one and returns it, so a chain is built first to last:
    // first->setNext(second)->setNext(third).
    virtual std::shared_ptr<LaunchURLHandler> setNext(std::shared_ptr<LaunchURLHandler> handler);
    // True when the link was taken here or further down; by default it goes to the next handler.
    virtual bool handle(const LaunchLink& link);

    struct Parsed {
        QUrl components;
        // As written in the link.
        QString host;
    };
    // The link's components and host; none without a host.
    static std::optional<Parsed> parse(const LaunchLink& link);

protected:
    bool passOn(const LaunchLink& link) { return m_next ? m_next->handle(link) : false; }

private:
    std::shared_ptr<LaunchURLHandler> m_next;
};

// Switches the app's alternate icon: host "vlseticonextra<i>" picks the i-th name, any other
// host the primary icon, 4.0 s after the link (on platform::TimerSource). Takes every link that
// has a host, so it goes last in a chain.
class COREKIT_EXPORT ExtraIconsUrlHandler : public LaunchURLHandler {
public:
    static constexpr int kDelayMs = 4000;

    explicit ExtraIconsUrlHandler(const QStringList& iconNames);
    bool handle(const LaunchLink& link) override;

private:
    QHash<QString, QString> m_extraIconNames;
};

class COREKIT_EXPORT LaunchUrlProcessor {
public:
    // Hands a link of the app's own scheme (the first scheme of the first URL type of the info
    // dictionary, any letter case) to `handler`; false for anything else.
    static bool processUrl(const LaunchLink& link, LaunchURLHandler& handler);
    static QString appScheme();
};

} // namespace corekit
