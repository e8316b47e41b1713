/*
 * Joins the file lookup to the sound output: both methods fetch the current sound through file_,
 * and only PlayAsync answers a null one with the beep.
 */
#include "drop_sound.h"

#include <QApplication>

#include "platform/files/data_files.h"
#include "pulse_output.h"

namespace mofu {

DropSound::DropSound(std::function<void()> beep, std::unique_ptr<SoundOutput> output)
    : beep_(beep ? std::move(beep) : [] { QApplication::beep(); }),
      output_(output ? std::move(output) : std::make_unique<PulseOutput>()) {}

void DropSound::Preload(const QString& bareName) {
    // Null may be passed on: PulseOutput still connects, just without a wanted format.
    output_->Open(file_.Current(FindDataFile(bareName)));
}

void DropSound::PlayAsync(const QString& bareName) {
    auto sound = file_.Current(FindDataFile(bareName));
    if (!sound) {
        beep_();
        return;
    }
    output_->Play(std::move(sound));
}

}  // namespace mofu
