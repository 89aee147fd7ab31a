// Qt Multimedia (and the audio stack under it) is large to load; CoreKit loads this module the
// first time a sound is asked for, so a process that plays none never maps it.
#include <QAudioDevice>
#include <QHash>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QString>
#include <QUrl>

extern "C" Q_DECL_EXPORT bool corekit_sounds_has_audio_output() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

extern "C" Q_DECL_EXPORT void corekit_sounds_play(const QString& file) {
    // One effect per sound, loaded once and kept for the process.
    static QHash<QString, QSoundEffect*> effects;
    QSoundEffect*& effect = effects[file];
    if (!effect) {
        effect = new QSoundEffect;
        effect->setSource(QUrl::fromLocalFile(file));
    }
    effect->play();
}
