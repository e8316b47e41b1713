// Where the game's data files are found: the working directory first, then the
// directory of the program's own file, so the game runs from any directory.
#pragma once

#include <QString>

namespace mofu {

// The path to open for a bare data file name: "./name" when anything by that name is there,
// else the same name beside the program (returned even when it does not exist,
// so the error names the place that was tried last).
QString FindDataFile(const QString& bareName);

}  // namespace mofu
