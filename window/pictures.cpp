/*
 * Turns a picture file into an RGB32 image, or throws PictureError with a message that names the
 * path. LoadBitmap reads the file, checks its header and compares its size with the minimum before
 * it decodes any pixels, so each step can rely on the ones before it. The failures it finds all
 * leave through Fail. FitBackdrop is a separate step that brings a loaded picture to the fixed
 * backdrop size.
 */
#include "pictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <cstdlib>

#include "platform/files/bitmap_check.h"
#include "platform/files/data_files.h"
#include "platform/files/read_regular_file.h"

namespace mofu {
namespace {

inline constexpr QRgb kBackdropFill = 0xFFF6EBDD;  // warm paper, matches the art's sky

// Never returns, so the cases of LoadBitmap's switch that end in it need no break. Both texts go
// in with one arg call: with two chained calls, a path containing "%2" would be taken for the
// second placeholder.
[[noreturn]] void Fail(const QString& path, const QString& what) {
    throw PictureError(
        QStringLiteral("Cannot load the picture \"%1\": %2").arg(path, what).toStdString());
}

QString Explain(const BitmapCheck& check) {
    const QString detail = QString::fromStdString(check.detail);
    switch (check.fault) {
        case BitmapFault::kNotBitmap:
            return QStringLiteral("it is not a Windows bitmap.");
        case BitmapFault::kCutShort:
            return QStringLiteral("the file is cut short or damaged: %1.").arg(detail);
        case BitmapFault::kUnsupported:
            return QStringLiteral("it is a kind of bitmap this program cannot read (%1).")
                .arg(detail);
        case BitmapFault::kImpossibleSize:
            return QStringLiteral("its header claims an impossible size (%1).").arg(detail);
        case BitmapFault::kDamaged:
            return QStringLiteral("the bitmap is damaged: %1.").arg(detail);
        // Gives the empty text below; LoadBitmap asks for an explanation only when there is a
        // fault.
        case BitmapFault::kNone:
            break;
    }
    return {};
}

}  // namespace

QImage LoadBitmap(const QString& bareName, QSize minimumSize) {
    const QString path = FindDataFile(bareName);
    // Opened without waiting and looked at once open: a named pipe put there would
    // otherwise keep the open waiting for a writer for ever.
    const RegularFile file = ReadRegularFile(path, kMaxPictureFileBytes);
    switch (file.problem) {
        case FileProblem::kNone:
            break;
        case FileProblem::kMissing:
            // Missing in both places: named where it is looked for first, the working directory.
            Fail(QFileInfo(QDir::current(), bareName).absoluteFilePath(),
                 QStringLiteral("the file does not exist. It is not in the program's folder (%1) "
                                "either, which was looked at too.")
                     .arg(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));
        case FileProblem::kNotRegular:
            // The path is looked at again only to choose the wording; both branches throw.
            if (QFileInfo(path).isDir())
                Fail(path, QStringLiteral("the file cannot be read: it is a folder."));
            Fail(path, QStringLiteral("the file cannot be read: it is not an ordinary file "
                                      "(a pipe, a socket or a device)."));
        case FileProblem::kTooLarge:
            Fail(path, QStringLiteral("the file is far too large to be one of the game's "
                                      "pictures (more than %1 bytes).")
                           .arg(kMaxPictureFileBytes));
        case FileProblem::kUnreadable:
            Fail(path, QStringLiteral("the file cannot be read (%1).").arg(file.reason));
    }
    // A read without a problem can still give no bytes; this gets its own message before the
    // header is looked at.
    if (file.bytes.isEmpty()) Fail(path, QStringLiteral("the file is empty."));
    // The span only borrows the bytes, so `file` has to stay alive and unchanged while it is used.
    const std::span<const std::uint8_t> content(
        reinterpret_cast<const std::uint8_t*>(file.bytes.constData()),
        static_cast<std::size_t>(file.bytes.size()));
    const BitmapCheck check = CheckBitmap(content, kMaxBitmapSide);
    if (check.fault != BitmapFault::kNone) Fail(path, Explain(check));
    const qint64 width = check.width;
    // A bitmap stored top row first has a negative height: -256 counts as 256 rows against the
    // minimum.
    const qint64 height = std::abs(check.height);
    if (width < minimumSize.width() || height < minimumSize.height())
        Fail(path, QStringLiteral("it is %1 x %2 pixels; at least %3 x %4 are needed.")
                       .arg(width)
                       .arg(height)
                       .arg(minimumSize.width())
                       .arg(minimumSize.height()));

    // The reader decodes the very bytes that were checked.
    QByteArray raw = file.bytes;
    // QBuffer needs a non-const array and `file` is const, hence `raw`. It shares the bytes rather
    // than duplicating them, as nothing writes through a read-only buffer.
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    QImage image = reader.read();
    if (image.isNull())
        Fail(path, QStringLiteral("the bitmap is damaged (%1).").arg(reader.errorString()));
    // One pixel layout whatever the file's colour depth, with the alpha byte at 0xFF as in
    // kMaskColour, so pixels can be compared with it directly.
    return image.convertToFormat(QImage::Format_RGB32);
}

// Nothing is scaled. A 200 x 100 picture leaves 88 columns at the right and 156 rows at the bottom
// in the fill colour; a 300 x 300 one loses 12 columns and 44 rows there.
QImage FitBackdrop(const QImage& loaded) {
    QImage backdrop(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    backdrop.fill(kBackdropFill);
    QPainter painter(&backdrop);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, loaded);
    return backdrop;
}

}  // namespace mofu
