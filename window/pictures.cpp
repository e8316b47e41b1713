#include "pictures.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include "platform/data_files.h"

namespace mofu {
namespace {

inline constexpr QRgb kBackdropFill = 0xFFF6EBDD;  // warm paper, matches the art's sky

[[noreturn]] void Fail(const QString& path, const QString& what) {
    throw PictureError(
        QStringLiteral("Cannot load the picture \"%1\": %2").arg(path, what).toStdString());
}

}  // namespace

QImage LoadBitmap(const QString& bareName, QSize minimumSize) {
    const QString path = FindDataFile(bareName);
    QFile file(path);
    if (!file.exists()) Fail(path, QStringLiteral("the file does not exist."));
    if (!file.open(QIODevice::ReadOnly))
        Fail(path, QStringLiteral("the file cannot be read (%1).").arg(file.errorString()));

    QImageReader reader(&file, "bmp");
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead()) Fail(path, QStringLiteral("it is not a Windows bitmap."));
    const QSize claimed = reader.size();
    if (!claimed.isValid() || claimed.width() > kMaxBitmapSide || claimed.height() > kMaxBitmapSide)
        Fail(path, QStringLiteral("its header claims an impossible size (%1 x %2).")
                       .arg(claimed.width())
                       .arg(claimed.height()));
    if (claimed.width() < minimumSize.width() || claimed.height() < minimumSize.height())
        Fail(path, QStringLiteral("it is %1 x %2 pixels; at least %3 x %4 are needed.")
                       .arg(claimed.width())
                       .arg(claimed.height())
                       .arg(minimumSize.width())
                       .arg(minimumSize.height()));
    QImage image = reader.read();
    if (image.isNull())
        Fail(path, QStringLiteral("the bitmap is damaged (%1).").arg(reader.errorString()));
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage FitBackdrop(const QImage& loaded) {
    QImage backdrop(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    backdrop.fill(kBackdropFill);
    QPainter painter(&backdrop);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, loaded);
    return backdrop;
}

}  // namespace mofu
