#include "haptics/system_sounds.h"

#include "foundation/bundle.h"

#include <QAudioDevice>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace corekit {

namespace {

std::mutex& soundPlayerMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<SystemSoundPlayer>& soundPlayerSlot() {
    static std::shared_ptr<SystemSoundPlayer> player = std::make_shared<DesktopSoundPlayer>();
    return player;
}

const void* anchor() {
    return reinterpret_cast<const void*>(&anchor);
}

} // namespace

std::shared_ptr<SystemSoundPlayer> SystemSoundPlayer::current() {
    std::lock_guard lock(soundPlayerMutex());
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
    return !QMediaDevices::audioOutputs().isEmpty();
}

void DesktopSoundPlayer::play(int soundId) {
    playFile(QString::number(soundId));
}

void DesktopSoundPlayer::playInputClick() {
    playFile(QStringLiteral("input_click"));
}

void DesktopSoundPlayer::playFile(const QString& name) {
    const QString file = QDir(soundsFolder()).filePath(name + QStringLiteral(".wav"));
    if (!QFileInfo::exists(file) || !hasAudioOutput())
        return;
    // One effect per sound, loaded once and kept for the process.
    static QHash<QString, QSoundEffect*> effects;
    QSoundEffect*& effect = effects[file];
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(file));
    }
    effect->play();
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
