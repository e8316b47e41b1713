/*
 * Draws the pictures and the sound, encodes each into bytes in memory and writes them below the
 * data folder. WriteAllArt takes the fixed names from a table and the launcher icons from their
 * list of sizes, sending both through one lambda that prints and records the outcome.
 */
#include "art_files.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include "bmp_file.h"
#include "desktop_icons.h"
#include "drop_sound.h"
#include "icons.h"
#include "tile_strip.h"
#include "title_screen.h"
#include "wav_file.h"

namespace mofu::art {
namespace {

// Encodes into memory, so that PNGs take the same path to disk as the other formats.
QByteArray EncodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

bool WriteAllArt(const QString& dataDir) {
    const QDir dir(dataDir);
    if (!dir.mkpath(QStringLiteral("icons"))) return false;
    // Drawn once and used for both the BMP and the PNG, which therefore show the same picture.
    const QImage windowIcon32 = WindowIcon16(32);
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"mofudemo.bmp", EncodeBmp24(TitleScreen())},
        {"mofupatn.bmp", EncodeBmp24(TileStrip())},
        {"mofu.wav", EncodeWav16Mono(DropSound(), kDropSoundRate)},
        {"icons/program_icon.bmp", EncodeBmp4(ProgramIcon())},
        {"icons/mofu32.bmp", EncodeBmp4(windowIcon32)},
        {"icons/mofu32.png", EncodePng(WithTealTransparent(windowIcon32))},
        {"icons/mofu48.png", EncodePng(WindowIconFull(48))},
        {"icons/mofu128.png", EncodePng(WindowIconFull(128))},
    };
    QTextStream out(stdout);
    bool allWritten = true;
    // A failure is recorded but does not stop the remaining files. The folder is made first
    // because opening a file for writing does not create its parents.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        const bool written =
            QDir().mkpath(QFileInfo(path).path()) && WriteFileBytes(path, bytes);
        out << (written ? "wrote " : "FAILED ") << path << " (" << bytes.size() << " bytes)\n";
        allWritten = allWritten && written;
    };
    for (const auto& file : files) write(QString::fromLatin1(file.name), file.bytes);
    for (const int size : kDesktopIconSizes) {
        write(DesktopIconPath(size), EncodePng(DesktopIcon(size)));
    }
    return allWritten;
}

}  // namespace mofu::art
