// Windows bitmap files written byte by byte: uncompressed (BI_RGB), bottom-up,
// a 14-byte file header and a 40-byte info header, rows padded to 4 bytes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace mofu::art {

// 24 bits a pixel; the alpha channel of `image` is ignored.
QByteArray EncodeBmp24(const QImage& image);

// 4 bits a pixel with a 16-entry palette. `image` is Format_Indexed8 whose
// colour table has exactly 16 entries and whose indices are all below 16.
QByteArray EncodeBmp4(const QImage& image);

// Writes `bytes` to `path`, replacing the file; false when it cannot.
bool WriteFileBytes(const QString& path, const QByteArray& bytes);

}  // namespace mofu::art
