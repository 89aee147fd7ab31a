/*
 * Sends sound requests to one process-wide player that can be swapped under a mutex. The desktop
 * player turns an identifier into a file name, checks that the file and an audio output exist, and
 * plays it through functions taken from a separately loaded module. The recording player only
 * notes the requests.
 */
#include "haptics/system_sounds.h"

#include "foundation/bundle.h"
#include "foundation/lazy_module.h"

#include <QDir>
#include <QFileInfo>

namespace corekit {

namespace {

std::mutex& soundPlayerMutex() {
    static std::mutex mutex;
    return mutex;
}

// Starts with a desktop player, and install() swaps a null pointer for a new one, so current()
// does not return null.
std::shared_ptr<SystemSoundPlayer>& soundPlayerSlot() {
    static std::shared_ptr<SystemSoundPlayer> player = std::make_shared<DesktopSoundPlayer>();
    return player;
}

// Its own address lies inside this library, which gives the lookups below a point to locate the
// library by.
const void* anchor() {
    return reinterpret_cast<const void*>(&anchor);
}

// The audio output lives in a module beside this library, loaded on the first sound.
struct SoundOutput {
    bool (*hasAudioOutput)() = nullptr;
    void (*play)(const QString& file) = nullptr;
};

const SoundOutput& soundOutput() {
    // Initialised once, even with several threads. A failed load is remembered as well and not
    // tried again.
    static const SoundOutput output = [] {
        const auto functions = loadModuleBeside(anchor(), QStringLiteral(COREKIT_SOUNDS_MODULE),
                                                {"corekit_sounds_has_audio_output", "corekit_sounds_play"});
        if (functions.empty())
            return SoundOutput{};
        // The casts rely on the functions coming back in the order the names were passed.
        return SoundOutput{reinterpret_cast<bool (*)()>(functions[0]),
                           reinterpret_cast<void (*)(const QString&)>(functions[1])};
    }();
    return output;
}

} // namespace

std::shared_ptr<SystemSoundPlayer> SystemSoundPlayer::current() {
    std::lock_guard lock(soundPlayerMutex());
    // The returned copy keeps the player alive for its caller even if another is installed
    // meanwhile.
    return soundPlayerSlot();
}

void SystemSoundPlayer::install(std::shared_ptr<SystemSoundPlayer> player) {
    std::lock_guard lock(soundPlayerMutex());
    soundPlayerSlot() = player ? std::move(player) : std::make_shared<DesktopSoundPlayer>();
}

QString DesktopSoundPlayer::soundsFolder() {
    return QDir(Bundle::codeLocation(anchor())).filePath(QStringLiteral("CoreKitResources.bundle/sounds"));
}

bool DesktopSoundPlayer::hasAudioOutput() {
    const SoundOutput& output = soundOutput();
    return output.hasAudioOutput && output.hasAudioOutput();
}

void DesktopSoundPlayer::play(int soundId) {
    playFile(QString::number(soundId));
}

void DesktopSoundPlayer::playInputClick() {
    playFile(QStringLiteral("input_click"));
}

void DesktopSoundPlayer::playFile(const QString& name) {
    const QString file = QDir(soundsFolder()).filePath(name + QStringLiteral(".wav"));
    // The file test comes first, so a missing sound does not load the module. A true
    // hasAudioOutput() also means the module's functions were found, so play can be called below.
    if (!QFileInfo::exists(file) || !hasAudioOutput())
        return;
    soundOutput().play(file);
}

void RecordingSoundPlayer::play(int soundId) {
    std::lock_guard lock(m_mutex);
    m_played << QString::number(soundId);
}

void RecordingSoundPlayer::playInputClick() {
    std::lock_guard lock(m_mutex);
    m_played << QStringLiteral("input click");
}

QStringList RecordingSoundPlayer::played() const {
    std::lock_guard lock(m_mutex);
    return m_played;
}

} // namespace corekit
