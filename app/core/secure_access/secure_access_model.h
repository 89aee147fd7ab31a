#pragma once

#include <QtQml/qqml.h>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <exception>
#include <optional>
#include <async/completer.h>
#include <functional>
#include <memory>

namespace diary {

class FolderPinEntry;
class PreferencesService;
class SecureStore;

// The lock settings: the PIN (kept in the secure store, with a copy in memory so that reads
// are synchronous), the recovery e-mail and the biometric switch (both in the preferences).
// The PIN itself is not visible to QML; views read only whether one is set.
class SecureAccessModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("SecureAccessModel is provided by the app root")
    Q_PROPERTY(bool hasPinDefined READ hasPinDefined NOTIFY changed)
    Q_PROPERTY(QString pinRecoveryEmail READ pinRecoveryEmail NOTIFY changed)
    Q_PROPERTY(bool pinRecoveryEmailEnabled READ pinRecoveryEmailEnabled NOTIFY changed)
    Q_PROPERTY(bool biometricLoginEnabled READ biometricLoginEnabled NOTIFY changed)
    Q_PROPERTY(bool hasBiometricLoginEnabledPreference READ hasBiometricLoginEnabledPreference NOTIFY changed)
    Q_PROPERTY(bool pinFoundWithoutMark READ pinFoundWithoutMark NOTIFY changed)
    Q_PROPERTY(bool readingKeyring READ readingKeyring NOTIFY readingKeyringChanged)
public:
    // Switches the host's window protection; by default through the native interaction channel.
    using WindowSecureSetter = std::function<QCoro::Task<void>(bool)>;

    // Takes the PreferencesService from the service locator; without a store, the keychain.
    explicit SecureAccessModel(std::shared_ptr<SecureStore> store = nullptr, QObject* parent = nullptr);
    // Without an entry, the PIN's entry of this start's data folder.
    SecureAccessModel(std::shared_ptr<SecureStore> store, std::shared_ptr<PreferencesService> prefs,
                      WindowSecureSetter windowSecure = {}, std::shared_ptr<FolderPinEntry> entry = nullptr,
                      QObject* parent = nullptr);
    ~SecureAccessModel() override;

    // What a start does with the PIN's mark in the settings ("isPinSet"), a plain PIN of old
    // versions and the keyring's answer for this data folder.
    enum class KeyringAnswer { found, notFound, unusable, idDamaged };
    enum class StartDecision {
        lockWithStored,      // the keyring gave this folder's PIN: asked, whatever the settings say
        lockWithPlain,       // the old plain PIN still locks; it moves at a later start
        movePlainAndLock,    // the old plain PIN moves into the keyring and locks
        open,                // no PIN anywhere
        openPinLost,         // marked, but the open keyring holds none: opens, says so, unmarks
        openWithNewId,       // a damaged id file of a folder without a PIN: made anew, named
        refuse,              // marked, and the keyring does not answer: the diary stays shut
        refuseDamagedId,     // marked, and which entry holds the PIN is unknown
    };
    static StartDecision decideAtStart(bool marked, bool plainPin, KeyringAnswer answer);

    // Something a start has to tell the user once, beside the first screen.
    struct StartNotice {
        QString title;
        QString text;
    };

    // Loads the PIN into memory as decideAtStart says, first moving a PIN kept in plain
    // preferences into the secure store. Fails with LockedKeyringError when the diary must stay
    // shut.
    QCoro::Task<void> init();
    // What init() found worth telling (a PIN lost from the keyring, an id file made anew).
    std::optional<StartNotice> takeStartNotice();
    // Starts the secure-store read that init() needs, so that its round trip overlaps with
    // other start-up work; init() takes its answer (or its failure) as its own. Once.
    void startReadingPin();
    // The same before the model exists, on the keyring and the data folder of this start: the
    // next model made with neither store nor entry given takes the read, its store and entry.
    static void startReadingAppPin();

    const QString& pin() const { return m_pin; }
    bool hasPinDefined() const { return !m_pin.isEmpty(); }
    QString pinRecoveryEmail() const;
    bool pinRecoveryEmailEnabled() const { return hasPinDefined() && !pinRecoveryEmail().isEmpty(); }
    bool biometricLoginEnabled() const;
    bool hasBiometricLoginEnabledPreference() const;
    // This start found a PIN in the keyring while the settings said none was set.
    bool pinFoundWithoutMark() const { return m_pinFoundWithoutMark; }
    // init() waits for the keyring's answer (an unlock prompt may be up meanwhile).
    bool readingKeyring() const { return m_readingKeyring; }

    // A new PIN is in memory at once (so the lock holds while it is written) and the task
    // completes once the secure store holds it; if the write fails, the PIN that the store
    // still holds comes back and the task fails. The empty text removes the PIN: memory and the
    // settings follow only once the store has dropped it, so a failed removal leaves the lock on.
    QCoro::Task<void> setPin(QString pin);
    QCoro::Task<void> setPinRecoveryEmail(QString email);
    QCoro::Task<void> setBiometricLoginEnabled(bool enabled);
    // Removes the PIN; once the store has dropped it, switches the window protection off. With
    // a PIN set, a keyring that cannot drop it (locked, missing) fails the task and nothing
    // changes.
    QCoro::Task<void> clear();
    // Fails with SecureStoreError when a PIN is set and the keyring does not answer now: a reset
    // asks before it deletes anything, so that a locked keyring leaves the diary as it was.
    QCoro::Task<void> checkKeyringAnswers();

Q_SIGNALS:
    void changed();
    void readingKeyringChanged();

private:
    // The folder's key and what the store holds under it, or why they could not be read.
    struct StoredPin {
        std::optional<QString> pin;
        std::exception_ptr error;
    };
    struct AppPinRead;
    static AppPinRead*& appPinRead();
    static QCoro::Task<StoredPin> readStoredPin(std::shared_ptr<FolderPinEntry> entry,
                                                std::shared_ptr<SecureStore> store);

    QCoro::Task<void> removePin();
    // init() once the keyring has answered.
    QCoro::Task<void> applyAtStart(StoredPin found, QString plainPin, bool marked);
    void setReadingKeyring(bool reading);
    QCoro::Task<void> dropPlainPin();
    QCoro::Task<void> markPinSet(bool set);
    // Runs secure-store writes one after another, so the last one asked for wins.
    platform::Completer<platform::Done> enqueueWrite(platform::Completer<platform::Done>* previous);

    std::shared_ptr<SecureStore> m_store;
    std::shared_ptr<PreferencesService> m_prefs;
    std::shared_ptr<FolderPinEntry> m_entry;
    WindowSecureSetter m_windowSecure;
    QString m_pin;
    QString m_storedPin; // what the secure store is known to hold
    bool m_pinFoundWithoutMark = false;
    std::optional<StartNotice> m_startNotice;
    bool m_readingKeyring = false;
    quint64 m_pinRequests = 0; // bumped by every change of the PIN
    platform::Completer<platform::Done> m_lastWrite;
    std::optional<QCoro::Task<StoredPin>> m_reading; // started before init()
};

} // namespace diary
