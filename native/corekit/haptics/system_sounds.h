#pragma once
#include "corekit_export.h"

#include <QList>
#include <QString>
#include <memory>
#include <mutex>

namespace corekit {

// Plays the platform's short sounds by identifier (1104 click, 1519 short and 4095 long
// vibration) and the keyboard's input click.
class COREKIT_EXPORT SystemSoundPlayer {
public:
    virtual ~SystemSoundPlayer() = default;
    virtual void play(int soundId) = 0;
    virtual void playInputClick() = 0;

    // The desktop's player unless a test installs another. Safe from any thread.
    static std::shared_ptr<SystemSoundPlayer> current();
    static void install(std::shared_ptr<SystemSoundPlayer> player); // none restores the desktop's
};

// Plays the bundled sounds ("sounds/<id>.wav", "sounds/input_click.wav" of CoreKitResources)
// through Qt Multimedia; does nothing without an audio output or a sound file. Main thread.
class COREKIT_EXPORT DesktopSoundPlayer : public SystemSoundPlayer {
public:
    void play(int soundId) override;
    void playInputClick() override;
    // Where the sounds are looked for: CoreKitResources.bundle beside this library.
    static QString soundsFolder();
    static bool hasAudioOutput();

private:
    void playFile(const QString& name);
};

// Test double: the identifiers it was asked to play ("input click" for the click).
class COREKIT_EXPORT RecordingSoundPlayer : public SystemSoundPlayer {
public:
    void play(int soundId) override;
    void playInputClick() override;
    QStringList played() const;

private:
    mutable std::mutex m_mutex;
    QStringList m_played;
};

} // namespace corekit
