// Faults that a widely used free help compiler writes into every CHM header, mended in the
// reader's own copy of the file before libmspack reads it. Nothing else is touched: a
// header wrong in any other way is left for libmspack to refuse.
#pragma once

#include <QByteArray>

namespace mofu::help {

// The compiler writes the first header GUID where the second belongs; libmspack refuses
// such a file outright.
void MendSecondHeaderGuid(QByteArray* bytes);

// The compiler names the second chunk of the directory listing as its first; libmspack
// starts there and never sees the files of the real first chunk. The chunks are linked,
// so the real first one is found by following the links back.
void MendFirstListingChunk(QByteArray* bytes);

}  // namespace mofu::help
