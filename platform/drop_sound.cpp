#include "drop_sound.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include "data_files.h"

namespace mofu {

DropSound::DropSound(QObject* parent) : QObject(parent) {}

QSoundEffect* DropSound::EffectFor(const QString& bareName) {
    if (auto found = effects_.constFind(bareName); found != effects_.constEnd()) return *found;
    const QString path = FindDataFile(bareName);
    QSoundEffect* effect = nullptr;
    if (QFileInfo(path).isFile()) {
        effect = new QSoundEffect(this);
        effect->setSource(QUrl::fromLocalFile(path));
    }
    effects_.insert(bareName, effect);
    return effect;
}

void DropSound::Preload(const QString& bareName) { EffectFor(bareName); }

void DropSound::PlayAsync(const QString& bareName) {
    QSoundEffect* effect = EffectFor(bareName);
    // A file that is missing or that the decoder refused: the desktop's default sound.
    if (!effect || effect->status() == QSoundEffect::Error) {
        QApplication::beep();
        return;
    }
    effect->stop();
    effect->play();  // queued by Qt until loading has finished
}

}  // namespace mofu
