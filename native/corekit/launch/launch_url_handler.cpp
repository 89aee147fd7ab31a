/*
 * Turns a launch link into an action. processUrl accepts only links whose scheme matches the app's
 * own, read from the info dictionary, and hands them to the head of a handler chain. A handler
 * either takes the link and returns true or forwards it through passOn, which answers false at the
 * end of the chain. LaunchLink carries the text beside the parsed QUrl, so handlers can compare
 * hosts in their written letter case.
 */
#include "launch/launch_url_handler.h"

#include "device/run_config.h"
#include "foundation/main_bundle.h"
#include "foundation/value_conversion.h"
#include "time/clock.h"

#include <chrono>
#include <cstdio>

namespace corekit {

LaunchLink::LaunchLink(const QString& text)
    : m_text(text)
    , m_url(text) {}

LaunchLink::LaunchLink(const QUrl& url)
    : m_text(url.toString(QUrl::FullyEncoded))
    , m_url(url) {}

QString LaunchLink::host() const {
    const QString lowered = m_url.host(QUrl::FullyDecoded);
    if (lowered.isEmpty())
        return {};
    // The authority of "scheme://authority/path?query#fragment", without user info and port.
    const qsizetype colon = m_text.indexOf(QLatin1Char(':'));
    // Without "//" right after the first colon the text has no authority to read from, so QUrl's
    // own host is the best answer.
    if (colon < 0 || QStringView(m_text).mid(colon + 1, 2) != QLatin1String("//"))
        return lowered;
    const qsizetype start = colon + 3;
    qsizetype end = start;
    while (end < m_text.size() && !QStringLiteral("/?#").contains(m_text.at(end)))
        ++end;
    QString authority = m_text.mid(start, end - start);
    // Without an '@' lastIndexOf gives -1, so mid(0) keeps the whole authority.
    authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
    // A bracketed IPv6 address has colons of its own, which the port cut below would mistake for a
    // port separator.
    if (authority.startsWith(QLatin1Char('[')))
        return lowered;
    if (const qsizetype port = authority.lastIndexOf(QLatin1Char(':')); port >= 0)
        authority.truncate(port);
    const QString written = QUrl::fromPercentEncoding(authority.toUtf8());
    // Anything QUrl changed beyond letter case (international names): its form is the host.
    return written.compare(lowered, Qt::CaseInsensitive) == 0 ? written : lowered;
}

std::shared_ptr<LaunchURLHandler> LaunchURLHandler::setNext(std::shared_ptr<LaunchURLHandler> handler) {
    // Replaces the handler linked here before; the rest of that old chain lives on only if someone
    // else holds it.
    m_next = handler;
    return handler;
}

bool LaunchURLHandler::handle(const LaunchLink& link) {
    return passOn(link);
}

std::optional<LaunchURLHandler::Parsed> LaunchURLHandler::parse(const LaunchLink& link) {
    if (!link.url().isValid())
        return std::nullopt;
    const QString host = link.host();
    if (host.isEmpty())
        return std::nullopt;
    return Parsed{link.url(), host};
}

ExtraIconsUrlHandler::ExtraIconsUrlHandler(const QStringList& iconNames) {
    // The list position becomes part of the host: with two names, "vlseticonextra0" maps to the
    // first and "vlseticonextra1" to the second. Reordering the list changes what existing links
    // select.
    for (int i = 0; i < iconNames.size(); ++i)
        m_extraIconNames.insert(QStringLiteral("vlseticonextra") + QString::number(i), iconNames.at(i));
}

bool ExtraIconsUrlHandler::handle(const LaunchLink& link) {
    auto parsed = parse(link);
    if (!parsed)
        return passOn(link);
    // An empty optional stands for the primary icon. It stays empty for the default host and also
    // for an unknown one, such as "vlseticonextra5" with two names.
    std::optional<QString> icon;
    if (parsed->host != QStringLiteral("vlseticondefault")) {
        auto it = m_extraIconNames.constFind(parsed->host);
        if (it != m_extraIconNames.constEnd())
            icon = *it;
    }
    // The lambda owns a copy of the icon name and does not capture the handler, since it runs long
    // after this method has returned. The true below therefore means that the link was taken, not
    // that the icon has changed.
    platform::TimerSource::current().singleShot(std::chrono::milliseconds(kDelayMs), nullptr,
                                                [icon] { UIApplication::setAlternateIconName(icon); });
    return true;
}

QString LaunchUrlProcessor::appScheme() {
    const auto types = convert::toList(MainBundle::infoValue(QStringLiteral("CFBundleURLTypes")));
    if (!types || types->isEmpty())
        return {};
    const auto first = convert::toMap(types->first());
    if (!first)
        return {};
    const auto schemes = convert::toList(first->value(QStringLiteral("CFBundleURLSchemes")));
    if (!schemes || schemes->isEmpty())
        return {};
    return convert::toString(schemes->first()).value_or(QString()).toLower();
}

bool LaunchUrlProcessor::processUrl(const LaunchLink& link, LaunchURLHandler& handler) {
    const QUrl& url = link.url();
    if (!url.isValid() || url.scheme().isEmpty()) {
        std::fprintf(stdout, "Invalid URL\n");
        std::fflush(stdout);
        return false;
    }
    const QString own = appScheme();
    // appScheme gives an empty string when any step of its lookup fails, and then no link is
    // accepted. Its result is already lower-case, so only the link's side is lowered here.
    if (own.isEmpty() || url.scheme().toLower() != own)
        return false;
    return handler.handle(link);
}

} // namespace corekit
