// Checks of the written files against what the game needs of them: formats,
// sizes, and the tile strip's transparency.
#pragma once

#include <QString>

namespace mofu::art {

// Checks the files under `dataDir`, prints one line per check; true when all pass.
bool CheckArt(const QString& dataDir);

}  // namespace mofu::art
