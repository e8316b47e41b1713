#include "drop_sound.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

#include "data_files.h"

namespace mofu {

DropSound::DropSound(std::function<void()> beep, QObject* parent)
    : QObject(parent), beep_(beep ? std::move(beep) : [] { QApplication::beep(); }) {}

QSoundEffect* DropSound::EffectFor(const QString& bareName) {
    if (auto found = effects_.constFind(bareName); found != effects_.constEnd()) return *found;
    const QString path = FindDataFile(bareName);
    QSoundEffect* effect = nullptr;
    if (QFileInfo(path).isFile()) {
        effect = new QSoundEffect(this);
        connect(effect, &QSoundEffect::statusChanged, this,
                [this, effect] { OnStatusChanged(effect); });
        effect->setSource(QUrl::fromLocalFile(path));
    }
    effects_.insert(bareName, effect);
    return effect;
}

void DropSound::Preload(const QString& bareName) {
    EffectFor(bareName);
}

void DropSound::PlayAsync(const QString& bareName) {
    QSoundEffect* effect = EffectFor(bareName);
    // A file that is missing or that the decoder refused: the desktop's default sound.
    if (!effect || effect->status() == QSoundEffect::Error) {
        beep_();
        return;
    }
    if (effect->status() != QSoundEffect::Ready) ++playsWhileLoading_[effect];
    effect->stop();
    effect->play();  // Qt plays it once loading has finished
}

// Loading is asynchronous: a file found unreadable only now still owes its beep.
void DropSound::OnStatusChanged(QSoundEffect* effect) {
    const auto status = effect->status();
    if (status == QSoundEffect::Loading || status == QSoundEffect::Null) return;
    const int owed = playsWhileLoading_.take(effect);
    if (status == QSoundEffect::Error)
        for (int i = 0; i < owed; ++i) beep_();
}

}  // namespace mofu
