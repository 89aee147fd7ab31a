#pragma once
#include "corekit_export.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <memory>
#include <mutex>

namespace corekit {

// The one way the native frameworks open links and ask whether another app can take one.
class COREKIT_EXPORT UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Whether some installed program handles the link's scheme.
    virtual bool canOpen(const QUrl& url) const = 0;
    virtual bool open(const QUrl& url) = 0;

    // The desktop's opener unless a test installs another. Safe from any thread.
    static std::shared_ptr<UrlOpener> current();
    static void install(std::shared_ptr<UrlOpener> opener); // none restores the desktop's
};

// Opens through the desktop (QDesktopServices); a scheme can be opened when an installed
// desktop entry declares "x-scheme-handler/<scheme>" or the user's mimeapps lists name one.
class COREKIT_EXPORT DesktopUrlOpener : public UrlOpener {
public:
    bool canOpen(const QUrl& url) const override;
    bool open(const QUrl& url) override;
    static bool hasSchemeHandler(const QString& scheme);
};

// Test double: the schemes it was told are installed, and every link it was asked to open.
class COREKIT_EXPORT RecordingUrlOpener : public UrlOpener {
public:
    explicit RecordingUrlOpener(QSet<QString> installedSchemes = {})
        : m_schemes(std::move(installedSchemes)) {}
    bool canOpen(const QUrl& url) const override;
    bool open(const QUrl& url) override;
    QList<QUrl> opened() const;

private:
    QSet<QString> m_schemes;
    mutable std::mutex m_mutex;
    QList<QUrl> m_opened;
};

} // namespace corekit
