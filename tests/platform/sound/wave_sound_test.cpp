// Reading wave files: plain PCM is read, 8-bit widened to 16; anything damaged, or not
// a format we play, is refused, above all a header that claims more than the file holds.
#include "platform/sound/wave_sound.h"

#include <QtTest>
#include <cstdint>

using namespace mofu;

namespace {

// The defaults make a playable format, 16-bit mono PCM, so a row names only the fields it changes.
struct Format {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    int blockAlign = -1;  // -1: the right one
};

void Put16(QByteArray& out, std::uint32_t value) {
    // Low byte first, as RIFF stores numbers: 1000 is 0x03e8 and goes out as e8 03.
    out.append(char(value & 0xff)).append(char(value >> 8 & 0xff));
}
void Put32(QByteArray& out, std::uint32_t value) {
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}
// A `claimed` of zero or more is written as the size in place of the body's own, giving a header
// that lies. It is 64 bits wide so that 0xffffffff stays distinct from the -1 default.
QByteArray Chunk(const char* tag, const QByteArray& body, qint64 claimed = -1) {
    QByteArray out(tag, 4);
    Put32(out, std::uint32_t(claimed < 0 ? body.size() : claimed));
    out += body;
    // The pad byte is not counted in the size: a body of "odd" is stored with size 3 but takes up
    // 4 bytes.
    if (body.size() % 2) out.append('\0');
    return out;
}
QByteArray Fmt(const Format& f) {
    QByteArray body;
    // Bytes per frame over all channels: 8-bit stereo gives 2 * 8 / 8 = 2.
    const int align = f.blockAlign >= 0 ? f.blockAlign : f.channels * f.bits / 8;
    Put16(body, f.tag);
    Put16(body, f.channels);
    Put32(body, f.rate);
    Put32(body, f.rate * std::uint32_t(align));
    Put16(body, std::uint16_t(align));
    Put16(body, f.bits);
    return Chunk("fmt ", body);
}
QByteArray Riff(const QByteArray& chunks) {
    QByteArray out("RIFF");
    // The RIFF size covers the four bytes of "WAVE" as well as the chunks, but not the eight bytes
    // before them.
    Put32(out, std::uint32_t(chunks.size() + 4));
    return out + "WAVE" + chunks;
}
QByteArray Samples16(std::initializer_list<int> values) {
    QByteArray out;
    // The cast keeps the two's complement bits: -1000 becomes 0xfc18.
    for (int v : values) Put16(out, std::uint16_t(v));
    return out;
}

}  // namespace

class WaveSoundTest : public QObject {
    Q_OBJECT

  private slots:
    void readsPcm_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QList<int>>("samples");
        QTest::newRow("16-bit mono") << Riff(Fmt({}) + Chunk("data", Samples16({0, 1000, -1000})))
                                     << 22050 << 1 << QList<int>{0, 1000, -1000};
        // 8-bit samples are unsigned with silence at 128, so each becomes (byte - 128) * 256: 0xff
        // gives 127 * 256 = 32512 and 0x00 gives -32768. The explicit length 4 keeps the zero byte
        // in the array.
        QTest::newRow("8-bit stereo, widened")
            << Riff(Fmt({.channels = 2, .rate = 11025, .bits = 8}) +
                    Chunk("data", QByteArray("\x80\xff\x00\x80", 4)))
            << 11025 << 2 << QList<int>{0, 32512, -32768, 0};
        // A reader that forgot the pad byte after "odd" would look for the next chunk one byte
        // early and miss "fmt ".
        QTest::newRow("other chunks skipped, odd ones padded")
            << Riff(Chunk("LIST", "odd") + Fmt({}) + Chunk("fact", "1234") +
                    Chunk("data", Samples16({7})))
            << 22050 << 1 << QList<int>{7};
        // Three 16-bit samples are 6 bytes and a stereo frame is 4, so one whole frame remains and
        // the 3 goes.
        QTest::newRow("a part frame at the end dropped")
            << Riff(Fmt({.channels = 2}) + Chunk("data", Samples16({1, 2, 3}))) << 22050 << 2
            << QList<int>{1, 2};
    }
    void readsPcm() {
        QFETCH(QByteArray, file);
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(QList<int>, samples);
        const auto sound = ParseWave(
            {reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size())});
        QVERIFY(sound);
        QCOMPARE(sound->rate, rate);
        QCOMPARE(sound->channels, channels);
        QCOMPARE(QList<int>(sound->samples.begin(), sound->samples.end()), samples);
    }

    void refusesWhatItCannotPlay_data() {
        QTest::addColumn<QByteArray>("file");
        // These 8 bytes are sound data for the default format, so a row that changes only the
        // format is refused for that change and not for want of samples.
        const QByteArray data = Chunk("data", Samples16({1, 2, 3, 4}));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut inside the header") << Riff(Fmt({})).left(10);
        QTest::newRow("not RIFF") << Riff(Fmt({}) + data).replace(0, 4, "RIFX");
        QTest::newRow("not WAVE") << Riff(Fmt({}) + data).replace(8, 4, "AVI ");
        QTest::newRow("float samples") << Riff(Fmt({.tag = 3, .bits = 32}) + data);
        QTest::newRow("24-bit") << Riff(Fmt({.bits = 24}) + data);
        QTest::newRow("three channels") << Riff(Fmt({.channels = 3}) + data);
        QTest::newRow("no channels") << Riff(Fmt({.channels = 0}) + data);
        QTest::newRow("rate too low") << Riff(Fmt({.rate = 100}) + data);
        QTest::newRow("rate too high") << Riff(Fmt({.rate = 1'000'000}) + data);
        // 16-bit mono has 2 bytes to a frame, not 4.
        QTest::newRow("wrong block size") << Riff(Fmt({.blockAlign = 4}) + data);
        // The body holds just the format tag, a valid 1, and ends before the channel count.
        QTest::newRow("fmt too short") << Riff(Chunk("fmt ", QByteArray("\x01\x00", 2)) + data);
        QTest::newRow("data before fmt") << Riff(data + Fmt({}));
        QTest::newRow("no data") << Riff(Fmt({}));
        QTest::newRow("no sound in the data") << Riff(Fmt({}) + Chunk("data", ""));
        // Added to an offset in 32 bits, this size would wrap round to a smaller one and could
        // slip past a check against the file's end.
        QTest::newRow("data claims 4 GiB")
            << Riff(Fmt({}) + Chunk("data", Samples16({1, 2}), 0xffffffffLL));
        // 4 bytes are there and 6 are claimed: still a whole number of samples, so only comparing
        // with the file's real length tells.
        QTest::newRow("data claims a little more than there is")
            << Riff(Fmt({}) + Chunk("data", Samples16({1, 2}), 6));
        // The chunks after it are playable, so the refusal must come from the size of a chunk that
        // is merely skipped.
        QTest::newRow("another chunk runs past the end")
            << Riff(Chunk("LIST", "abcd", 0x7fffffff) + Fmt({}) + data);
    }
    void refusesWhatItCannotPlay() {
        QFETCH(QByteArray, file);
        QVERIFY(!ParseWave(
            {reinterpret_cast<const std::uint8_t*>(file.constData()), std::size_t(file.size())}));
    }
};

QTEST_GUILESS_MAIN(WaveSoundTest)
#include "wave_sound_test.moc"
