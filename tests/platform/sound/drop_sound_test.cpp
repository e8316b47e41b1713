// The drop sound: a missing or unusable file beeps instead, a good one is played; the file
// is looked at again on every drop; and with no sound server playing never waits.
#include "platform/sound/drop_sound.h"

#include <QFile>
#include <QtTest>

#include "tests/platform/files/pipe_swap.h"

using namespace mofu;

namespace {

// Records what would be heard.
class FakeOutput final : public SoundOutput {
  public:
    explicit FakeOutput(QList<int>* playedRates, int* opened)
        : playedRates_(playedRates), opened_(opened) {}
    void Open(std::shared_ptr<const WaveSound> likely) override {
        if (likely) ++*opened_;
    }
    void Play(std::shared_ptr<const WaveSound> sound) override {
        playedRates_->append(sound->rate);
    }

  private:
    QList<int>* playedRates_;
    int* opened_;
};

QByteArray RealSound() {
    QFile real(QStringLiteral(MOFU_WAV_PATH));
    return real.open(QIODevice::ReadOnly) ? real.readAll() : QByteArray();
}

// The real sound with another rate written in: a different sound of the same size.
QByteArray AtRate(QByteArray wave, quint32 rate) {
    for (int i = 0; i < 4; ++i) wave[24 + i] = char(rate >> (8 * i) & 0xff);
    return wave;
}

// Runs in a fresh working directory. The file name is looked up beside the program too:
// it is one that is nowhere else.
class InTemporaryDirectory {
  public:
    InTemporaryDirectory() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~InTemporaryDirectory() { QDir::setCurrent(previous_); }
    void Write(const QByteArray& content, const QDateTime& modified = {}) const {
        QFile file(dir_.filePath(kName));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.flush();
        if (modified.isValid())
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    void Remove() const { QFile::remove(dir_.filePath(kName)); }
    QString Path() const { return dir_.filePath(kName); }
    static inline const QString kName = QStringLiteral("drop-sound-test.wav");

  private:
    QTemporaryDir dir_;
    QString previous_;
};

}  // namespace

class DropSoundTest : public QObject {
    Q_OBJECT

  private slots:
    void beepsInsteadOfAFileThatCannotBePlayed_data() {
        QTest::addColumn<QByteArray>("content");  // empty: no such file
        QTest::addColumn<int>("beeps");
        const QByteArray real = RealSound();
        QVERIFY(!real.isEmpty());
        QByteArray claimsTooMuch = real;
        claimsTooMuch.replace(40, 4, "\xff\xff\xff\xff");  // the data chunk's size: 4 GiB
        QTest::newRow("missing") << QByteArray() << 2;
        QTest::newRow("not a wave") << QByteArray("RIFF....WAVEnonsense") << 2;
        QTest::newRow("claims 4 GiB of sound") << claimsTooMuch << 2;
        QTest::newRow("cut short") << real.left(real.size() / 2) << 2;
        QTest::newRow("the game's own sound") << real << 0;
    }
    void beepsInsteadOfAFileThatCannotBePlayed() {
        QFETCH(QByteArray, content);
        QFETCH(int, beeps);
        InTemporaryDirectory dir;
        if (!content.isEmpty()) dir.Write(content);
        int heard = 0;
        QList<int> played;
        int opened = 0;
        DropSound sound([&heard] { ++heard; }, std::make_unique<FakeOutput>(&played, &opened));
        sound.PlayAsync(InTemporaryDirectory::kName);
        sound.PlayAsync(InTemporaryDirectory::kName);
        QCOMPARE(heard, beeps);
        QCOMPARE(played.size(), 2 - beeps);
    }

    // A file that appears, changes or goes away while the game runs is noticed at the next drop.
    void looksAtTheFileAgainAtEveryDrop() {
        InTemporaryDirectory dir;
        int heard = 0;
        QList<int> played;
        int opened = 0;
        DropSound sound([&heard] { ++heard; }, std::make_unique<FakeOutput>(&played, &opened));
        sound.Preload(InTemporaryDirectory::kName);
        QCOMPARE(opened, 0);  // nothing to get ready for yet
        sound.PlayAsync(InTemporaryDirectory::kName);
        QCOMPARE(heard, 1);

        dir.Write(AtRate(RealSound(), 22050));
        sound.Preload(InTemporaryDirectory::kName);
        QCOMPARE(opened, 1);
        sound.PlayAsync(InTemporaryDirectory::kName);
        // The same size: only the time tells.
        dir.Write(AtRate(RealSound(), 11025), QDateTime::currentDateTime().addSecs(5));
        sound.PlayAsync(InTemporaryDirectory::kName);
        QCOMPARE(played, (QList<int>{22050, 11025}));

        dir.Remove();
        sound.PlayAsync(InTemporaryDirectory::kName);
        QCOMPARE(heard, 2);
        QCOMPARE(played.size(), 2);
    }

    // A named pipe put in the file's place after the look, before the open: the drop beeps
    // and the game goes on, and a sound file put back is played again.
    void pipeSwappedInAfterTheLookIsNotWaitedFor() {
        InTemporaryDirectory dir;
        int heard = 0;
        QList<int> played;
        int opened = 0;
        DropSound sound([&heard] { ++heard; }, std::make_unique<FakeOutput>(&played, &opened));
        dir.Write(AtRate(RealSound(), 22050));
        {
            const PipeSwappedInAtOpen pipe(dir.Path());
            sound.PlayAsync(InTemporaryDirectory::kName);
            QVERIFY(pipe.Swapped());
            QVERIFY(!pipe.HadToRescue());
            sound.PlayAsync(InTemporaryDirectory::kName);  // the pipe is still there
        }
        QCOMPARE(heard, 2);
        dir.Remove();
        dir.Write(AtRate(RealSound(), 11025));
        sound.PlayAsync(InTemporaryDirectory::kName);
        QCOMPARE(played, QList<int>{11025});
    }

    // The real output with no sound server to talk to: silence, no beep, and a clean end.
    void playsWithoutAServerWithoutWaiting() {
        qputenv("PULSE_SERVER",
                QByteArray("unix:") + QDir::tempPath().toUtf8() + "/mofu-no-such-server");
        InTemporaryDirectory dir;
        dir.Write(RealSound());
        int heard = 0;
        {
            DropSound sound([&heard] { ++heard; });
            sound.Preload(InTemporaryDirectory::kName);
            for (int i = 0; i < 5; ++i) sound.PlayAsync(InTemporaryDirectory::kName);
        }
        QCOMPARE(heard, 0);
        qunsetenv("PULSE_SERVER");
    }
};

QTEST_MAIN(DropSoundTest)
#include "drop_sound_test.moc"
