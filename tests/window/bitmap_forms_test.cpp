// Every standard form of the Windows bitmap that the reader decodes is taken with the right
// pixels; a file of any of them cut short, a form the reader cannot decode, and a picture
// name that is not an ordinary file are refused with a message that says so.
#include <QFile>
#include <QtTest>
#include <array>
#include <cstdlib>
#include <sys/stat.h>

#include "tests/platform/files/pipe_swap.h"
#include "window/pictures.h"
#include "window_test_support.h"

using namespace mofu;
using namespace mofu::test;

namespace {

// The test picture: 5 x 3 pixels (odd width: padded rows, a lone last nibble), pixel (x, y)
// in colour (x + 2y) mod n of eight pure colours, exact at every depth.
constexpr int kWidth = 5;
constexpr int kHeight = 3;
// Each channel is either 0 or 255, so reducing the depth loses nothing. The order matters: 1-bit
// pictures use just the first two, black and red.
const std::array<QRgb, 8> kColours = {qRgb(0, 0, 0),     qRgb(255, 0, 0),   qRgb(0, 255, 0),
                                      qRgb(0, 0, 255),   qRgb(255, 255, 0), qRgb(0, 255, 255),
                                      qRgb(255, 0, 255), qRgb(255, 255, 255)};

// For palette depths only. 4 and 8 bits could hold more colours, but the picture uses eight.
int ColourCount(int bits) {
    return bits == 1 ? 2 : 8;
}

// Pixel (3, 1) gives 3 + 2 = 5: colour 5 of eight, or 5 mod 2 = 1 in a 1-bit picture.
int IndexAt(int x, int y, int colours) {
    return (x + 2 * y) % colours;
}

// Builds the picture from the same formula as the writers but without any file format, so that the
// decoded file has something independent to match.
QImage Expected(int bits) {
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.setPixel(x, y, kColours[IndexAt(x, y, bits <= 8 ? ColourCount(bits) : 8)]);
    return picture;
}

// The test rows fill this by position, as in Form{8, 0, 40, false, 300}, so reordering the fields
// would silently change their meaning.
struct Form {
    int bits = 24;
    quint32 compression = 0;  // 0 none, 1 8-bit runs, 2 4-bit runs, 3 colour masks
    // 12 selects the old header, with 16-bit sizes and 3-byte colour entries; from 108 on, the
    // colour masks lie inside the header.
    quint32 headerSize = 40;
    // Stored in the file as a negative height, with the top row first.
    bool topDown = false;
    quint32 coloursClaimed = 0;  // 0: as many as the picture uses
};

// Collects the file in memory, low byte first as the format demands: U32(40) appends 28 00 00 00
// in hexadecimal.
class Writer {
  public:
    void U8(int v) { bytes.append(char(v & 0xFF)); }
    void U16(quint32 v) {
        U8(int(v));
        U8(int(v >> 8));
    }
    void U32(quint32 v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    // Padding counts from the start of the row, not of the file: pixel data may begin at an offset
    // such as 54, which is no multiple of 4.
    void PadTo4(qsizetype from) {
        while ((bytes.size() - from) % 4) U8(0);
    }
    QByteArray bytes;
};

// The bit-field masks of the 16- and 32-bit forms: 5-6-5 and 8-8-8.
std::array<quint32, 3> Masks(int bits) {
    // Must agree with what WritePixel stores: these masks tell the reader where each colour's bits
    // lie.
    if (bits == 16) return {0xF800, 0x07E0, 0x001F};
    return {0xFF0000, 0x00FF00, 0x0000FF};
}

void WritePixel(Writer& out, const Form& form, QRgb c) {
    // Reduces each channel to on or off, which is enough because the colours have no values in
    // between. Yellow becomes FFE0 with 5-6-5 masks and 7FE0 in the plain 5-5-5 layout.
    const bool r = qRed(c), g = qGreen(c), b = qBlue(c);
    if (form.bits == 16 && form.compression == 3)
        out.U16((r ? 0xF800 : 0) | (g ? 0x07E0 : 0) | (b ? 0x1F : 0));
    else if (form.bits == 16)
        out.U16((r ? 0x7C00 : 0) | (g ? 0x03E0 : 0) | (b ? 0x1F : 0));
    else {
        // Blue comes first. With the zero byte added at 32 bits, this also fits the 8-8-8 masks,
        // so both 32-bit forms share this branch.
        out.U8(qBlue(c));
        out.U8(qGreen(c));
        out.U8(qRed(c));
        if (form.bits == 32) out.U8(0);
    }
}

// Palette pixels fill each byte from the high bits down. At 4 bits the top row, 0 1 2 3 4, becomes
// 01 23 40 and one padding byte; at 1 bit, 0 1 0 1 0 becomes 50 and three.
void WriteRow(Writer& out, const Form& form, int y) {
    const qsizetype start = out.bytes.size();
    if (form.bits <= 8) {
        int acc = 0, used = 0;
        for (int x = 0; x < kWidth; ++x) {
            acc = (acc << form.bits) | IndexAt(x, y, ColourCount(form.bits));
            used += form.bits;
            // The test for exactly 8 works because the depths used here, 1, 4 and 8, divide 8
            // evenly.
            if (used == 8) {
                out.U8(acc);
                acc = used = 0;
            }
        }
        // Moves a last, partly filled byte's pixels to its high end, where readers look first.
        if (used) out.U8(acc << (8 - used));
    } else {
        for (int x = 0; x < kWidth; ++x) WritePixel(out, form, kColours[IndexAt(x, y, 8)]);
    }
    out.PadTo4(start);
}

// Run-length rows, bottom up: three pixels written out, then two runs of one pixel each.
void WriteRunLengthRows(Writer& out, bool fourBit) {
    // For 8 bits the top row comes out as 00 03 00 01 02 00, 01 03, 01 04, 00 01: three literal
    // pixels with padding, two runs, end mark.
    for (int y = kHeight - 1; y >= 0; --y) {
        const auto at = [y](int x) { return IndexAt(x, y, 8); };
        // A zero followed by a count of 3 or more announces literal pixels. 0, 1 and 2 in that
        // place are control codes, so three is the shortest literal stretch.
        out.U8(0);
        out.U8(3);
        if (fourBit) {
            // Three 4-bit pixels take two bytes, already an even count, so this branch needs no
            // padding.
            out.U8(at(0) << 4 | at(1));
            out.U8(at(2) << 4);
        } else {
            out.U8(at(0));
            out.U8(at(1));
            out.U8(at(2));
            out.U8(0);  // pads the three bytes to an even count
        }
        for (int x = 3; x < kWidth; ++x) {
            out.U8(1);
            // A 4-bit run alternates between the two halves of its byte, high half first, so a run
            // of one pixel uses only the high half.
            out.U8(fourBit ? at(x) << 4 : at(x));
        }
        out.U8(0);
        out.U8(y == 0 ? 1 : 0);  // end of row, or end of bitmap after the top row
    }
}

// Puts the file together in its fixed order: file header, information header, masks, colour table,
// pixels. The combinations of fields are not checked, so a caller can also ask for a file that
// readers must refuse.
QByteArray Bitmap(const Form& form) {
    const bool old = form.headerSize == 12;
    // The 12-byte header has no field for the number of colours, so its table must be full: 256
    // entries at 8 bits, though the picture uses eight.
    const int colours = form.bits > 8 ? 0 : old ? 1 << form.bits : ColourCount(form.bits);
    const bool masksAfterHeader = form.compression == 3 && form.headerSize < 108;
    // For 8 bits with a 40-byte header this is 14 + 40 + 8 * 4 = 86; with the 12-byte header it is
    // 14 + 12 + 256 * 3 = 794. It must match the bytes written below, or readers would start at
    // the wrong place.
    const quint32 pixelsAt =
        14 + form.headerSize + (masksAfterHeader ? 12 : 0) + colours * (old ? 3 : 4);
    const int height = form.topDown ? -kHeight : kHeight;
    Writer out;
    out.U8('B');
    out.U8('M');
    out.U32(0);  // the file's size: not needed by readers
    out.U32(0);
    out.U32(pixelsAt);
    out.U32(form.headerSize);
    if (old) {
        out.U16(kWidth);
        out.U16(quint32(height));
        out.U16(1);
        out.U16(form.bits);
    } else {
        out.U32(kWidth);
        // A top-down height of -3 is stored in two's complement, as FD FF FF FF.
        out.U32(quint32(height));
        out.U16(1);
        out.U16(form.bits);
        out.U32(form.compression);
        out.U32(0);  // image size
        out.U32(2835);
        out.U32(2835);
        // A claimed count changes only this field; the table below keeps its real length.
        out.U32(form.coloursClaimed ? form.coloursClaimed : quint32(colours));
        out.U32(0);
        while (out.bytes.size() < 14 + qsizetype(form.headerSize)) out.U8(0);
    }
    const auto masks = Masks(form.bits);
    // 54 is 14 + 40, just past the fields written above. The zeros already there are overwritten,
    // not added to, so pixelsAt needs no extra 12 bytes.
    if (form.headerSize >= 108 && form.compression == 3)  // the masks are inside the header
        for (int i = 0; i < 3; ++i)
            for (int b = 0; b < 4; ++b) out.bytes[54 + 4 * i + b] = char(masks[i] >> (8 * b));
    if (masksAfterHeader)
        for (quint32 mask : masks) out.U32(mask);
    for (int i = 0; i < colours; ++i) {
        // The eight colours repeat to fill the 256 entries of the old header's table.
        const QRgb c = kColours[i % 8];
        out.U8(qBlue(c));
        out.U8(qGreen(c));
        out.U8(qRed(c));
        if (!old) out.U8(0);
    }
    if (form.compression == 1 || form.compression == 2) {
        WriteRunLengthRows(out, form.compression == 2);
    } else {
        // Rows are normally stored from the bottom up, so the first one written is y = 2 unless
        // the form is top-down.
        for (int i = 0; i < kHeight; ++i) WriteRow(out, form, form.topDown ? i : kHeight - 1 - i);
    }
    return out.bytes;
}

// A bitmap of `form` whose header asks for other bits or compression than its data has.
QByteArray WithField(QByteArray bytes, int at, int value) {
    // Changes one byte, so it suits little-endian fields whose upper bytes are zero and values
    // below 256. The array was passed by value, so the caller's copy stays intact.
    bytes[at] = char(value);
    return bytes;
}

void WriteFile(const QString& path, const QByteArray& content) {
    QFile out(path);
    // On failure this returns from the helper only: the test is marked as failed, but its caller
    // runs on.
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(content);
}

// An empty result means the picture loaded, so the checks for a certain message then fail too.
// Exceptions of other types are not caught here.
QString LoadError(const QString& name) {
    try {
        LoadBitmap(name);
    } catch (const PictureError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

}  // namespace

// Lets a Form travel through QVariant as a column of test data. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Form)

class BitmapFormsTest : public QObject {
    Q_OBJECT

  private slots:
    void decodableFormsAreTakenWholeAndRefusedCutShort_data() {
        QTest::addColumn<Form>("form");
        QTest::newRow("1 bit") << Form{1};
        QTest::newRow("4 bits") << Form{4};
        QTest::newRow("8 bits") << Form{8};
        QTest::newRow("16 bits") << Form{16};
        QTest::newRow("16 bits, 5-6-5 masks") << Form{16, 3};
        QTest::newRow("24 bits") << Form{24};
        QTest::newRow("32 bits") << Form{32};
        QTest::newRow("32 bits, masks") << Form{32, 3};
        QTest::newRow("4-bit runs") << Form{4, 2};
        QTest::newRow("8-bit runs") << Form{8, 1};
        QTest::newRow("24 bits, top-down") << Form{24, 0, 40, true};
        QTest::newRow("1 bit, top-down") << Form{1, 0, 40, true};
        QTest::newRow("8 bits, 12-byte header") << Form{8, 0, 12};
        QTest::newRow("24 bits, 12-byte header") << Form{24, 0, 12};
        QTest::newRow("32 bits, 124-byte header") << Form{32, 0, 124};
        QTest::newRow("16 bits, 108-byte header with masks") << Form{16, 3, 108};
    }

    void decodableFormsAreTakenWholeAndRefusedCutShort() {
        QFETCH(Form, form);
        PictureDir dir;
        // Kept whole in memory, because the cuts further down are taken from it while the file on
        // disk is overwritten.
        const QByteArray whole = Bitmap(form);
        WriteFile(dir.FilePath(QStringLiteral("form.bmp")), whole);
        QImage loaded;
        try {
            loaded = LoadBitmap(QStringLiteral("form.bmp"));
        } catch (const PictureError& error) {
            QFAIL(error.what());
        }
        QCOMPARE(loaded.size(), QSize(kWidth, kHeight));
        const QImage expected = Expected(form.bits);
        // Five bits of a colour give full strength as 248 or 255, as the reader's version has it.
        const int slack = form.bits == 16 ? 7 : 0;
        // Compares red, green and blue separately and ignores alpha.
        const auto near = [slack](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= slack &&
                   std::abs(qGreen(a) - qGreen(b)) <= slack &&
                   std::abs(qBlue(a) - qBlue(b)) <= slack;
        };
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                QVERIFY2(near(loaded.pixel(x, y), expected.pixel(x, y)),
                         qPrintable(QStringLiteral("pixel %1,%2 is %3, not %4")
                                        .arg(x)
                                        .arg(y)
                                        .arg(loaded.pixel(x, y), 8, 16)
                                        .arg(expected.pixel(x, y), 8, 16)));

        // Cut anywhere: after the headers, in the middle, one byte before the end.
        const qsizetype pixelsAt = quint8(whole[10]) | quint8(whole[11]) << 8;
        // For plain 24 bits the sizes are 54, 78 and 101 of 102 bytes. For 8-bit runs the last
        // cut, 121 of 122, loses only half of the end mark, and even that must be refused.
        for (const qsizetype size : {pixelsAt, (pixelsAt + whole.size()) / 2, whole.size() - 1}) {
            WriteFile(dir.FilePath(QStringLiteral("form.bmp")), whole.left(size));
            const QString message = LoadError(QStringLiteral("form.bmp"));
            QVERIFY2(message.contains(QStringLiteral("form.bmp")) &&
                         message.contains(QStringLiteral("cut short")),
                     qPrintable(QStringLiteral("%1 of %2 bytes: \"%3\"")
                                    .arg(size)
                                    .arg(whole.size())
                                    .arg(message)));
        }
    }

    void formsTheReaderCannotDecodeAreNamed_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("says");
        // A valid 5 x 3 file; the rows below each spoil one header byte of a copy, so the message
        // can only be about that field.
        const QByteArray bits24 = Bitmap(Form{24});
        QTest::newRow("2 bits per pixel")
            << WithField(bits24, 28, 2) << "cannot read (2 bits per pixel";
        QTest::newRow("compression 4 (JPEG)")
            << WithField(bits24, 30, 4) << "cannot read (24 bits per pixel with compression method 4";
        // Compression 1 belongs to 8-bit pixels; lowering the depth to 4 makes the pair
        // contradictory though each value is valid by itself.
        QTest::newRow("8-bit runs at 4 bits")
            << WithField(Bitmap(Form{8, 1}), 28, 4) << "cannot read (4 bits per pixel with compression method 1";
        QTest::newRow("56-byte header") << WithField(bits24, 14, 56) << "cannot read (an information header of 56 bytes";
        QTest::newRow("two planes") << WithField(bits24, 26, 2) << "cannot read (2 colour planes";
        // 300 does not fit the single byte that WithField changes, so Form supplies it. Eight bits
        // can address only 256 colours.
        QTest::newRow("300 colours") << Bitmap(Form{8, 0, 40, false, 300}) << "damaged: its colour table claims 300 colours";
        QTest::newRow("no height") << WithField(bits24, 22, 0) << "impossible size (5 x 0)";
        QTest::newRow("signature only") << QByteArray("BM") << "cut short";
        QTest::newRow("not a bitmap") << QByteArray("GIF89a") << "not a Windows bitmap";
        QTest::newRow("empty") << QByteArray() << "the file is empty";
    }

    void formsTheReaderCannotDecodeAreNamed() {
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        PictureDir dir;
        WriteFile(dir.FilePath(QStringLiteral("odd.bmp")), content);
        const QString message = LoadError(QStringLiteral("odd.bmp"));
        QVERIFY2(message.contains(QStringLiteral("odd.bmp")) && message.contains(says),
                 qPrintable(message));
        // An unset QSize is -1 x -1; this catches a message quoting a size that was never read.
        QVERIFY2(!message.contains(QStringLiteral("-1 x -1")), qPrintable(message));
    }

    // A named pipe under the picture's name is refused without waiting for a writer, whether
    // it was there all along or was put there after the file was found.
    void pipeUnderThePictureNameIsRefusedWithoutWaiting_data() {
        QTest::addColumn<bool>("beforeTheLook");
        QTest::newRow("there all along") << true;
        QTest::newRow("swapped in before the open") << false;
    }
    void pipeUnderThePictureNameIsRefusedWithoutWaiting() {
        QFETCH(bool, beforeTheLook);
        PictureDir dir;
        const QString path = dir.FilePath(QStringLiteral("mofupatn.bmp"));
        if (beforeTheLook) {
            // mkfifo fails if the name is already taken, so any picture there has to go first.
            QFile::remove(path);
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        }
        // Has to exist before LoadError runs, since in the second row the pipe replaces the file
        // only when the loader opens it.
        const PipeSwappedInAtOpen pipe(path);
        const QString message = LoadError(QStringLiteral("mofupatn.bmp"));
        QVERIFY(pipe.Swapped());
        // The message alone would not show whether the load had first been held up by the pipe, so
        // this is checked separately.
        QVERIFY(!pipe.HadToRescue());
        QVERIFY2(message.contains(path) && message.contains(QStringLiteral("not an ordinary file")),
                 qPrintable(message));
    }
};

QTEST_MAIN(BitmapFormsTest)
#include "bitmap_forms_test.moc"
