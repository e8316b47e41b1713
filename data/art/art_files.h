// Every file the tool makes, and where in the data folder it goes.
#pragma once

#include <QString>

namespace mofu::art {

// Draws every picture and sound and writes them under `dataDir`; prints what
// it wrote. False when a file could not be written.
bool WriteAllArt(const QString& dataDir);

}  // namespace mofu::art
