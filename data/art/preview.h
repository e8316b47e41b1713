// Preview pictures for looking at the art: the files as the game reads them,
// composed the way the game composes them, at 1x and enlarged.
#pragma once

#include <QString>

namespace mofu::art {

// Reads the data files under `dataDir` and writes PNGs into `outDir`.
bool WritePreviews(const QString& dataDir, const QString& outDir);

}  // namespace mofu::art
