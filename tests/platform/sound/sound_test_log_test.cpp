// The sound tests' log of the drop stream: on only for a descriptor that is open, and then
// one line per event with the wall-clock time; off, it writes nowhere.
#include "platform/sound/sound_test_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QtTest>

using namespace mofu;

namespace {

// A pipe whose read end is looked at without waiting.
class Pipe {
  public:
    Pipe() {
        // On failure both descriptors become -1, which the destructor skips. O_NONBLOCK lets Read
        // come back at once from an empty pipe instead of hanging the test.
        if (pipe2(fds_, O_NONBLOCK) != 0) fds_[0] = fds_[1] = -1;
    }
    ~Pipe() {
        for (const int fd : fds_)
            if (fd >= 0) close(fd);
    }
    // A copy would hold the same two descriptors, and both destructors would close them.
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int WriteEnd() const { return fds_[1]; }
    QByteArray Read() const {
        char buffer[4096];
        const auto got = read(fds_[0], buffer, sizeof buffer);
        // An empty pipe makes read return -1, so "nothing written" comes back as an empty array.
        return got > 0 ? QByteArray(buffer, static_cast<qsizetype>(got)) : QByteArray();
    }

  private:
    int fds_[2];
};

}  // namespace

class SoundTestLogTest : public QObject {
    Q_OBJECT

  private slots:
    // Cleared before each row as well as after, so that a value from the caller's environment
    // cannot reach the "unset" row.
    void init() { qunsetenv("MOFU_SOUND_LOG_FD"); }
    void cleanup() { qunsetenv("MOFU_SOUND_LOG_FD"); }

    void writesOneLinePerEventToTheDescriptorNamed() {
        Pipe pipe;
        // Descriptors 0 to 2 count as off, so a pipe that landed there would fail the test for the
        // wrong reason.
        QVERIFY(pipe.WriteEnd() >= 3);
        qputenv("MOFU_SOUND_LOG_FD", QByteArray::number(pipe.WriteEnd()));
        const SoundTestLog log;
        QVERIFY(log.On());
        log.Note("write", 4096, 16756);
        log.Note("cork");
        const QList<QByteArray> lines = pipe.Read().split('\n');
        // Two lines, each ended by a newline, split into three parts, the last one empty.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[2].isEmpty());
        const QList<QByteArray> write = lines[0].split(' ');
        QCOMPARE(write.size(), 4);
        QCOMPARE(write[0], QByteArray("write"));
        // The time is written in seconds, hence the division; a minute's slack allows for a slow
        // machine.
        const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000;
        QVERIFY(qAbs(write[1].toDouble() - now) < 60);
        QCOMPARE(write[2], QByteArray("4096"));
        QCOMPARE(write[3], QByteArray("16756"));
        QVERIFY(lines[1].startsWith("cork ") && lines[1].endsWith(" 0 0"));
    }

    void isOffUnlessTheValueNamesAnOpenDescriptorPastTheStandardOnes_data() {
        QTest::addColumn<QByteArray>("value");
        // A null array, unlike the empty one in the next row, leaves the variable unset.
        QTest::newRow("unset") << QByteArray();
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("not a number") << QByteArray("log");
        // The %1 becomes the pipe's own write end, say "5x": a parser that stopped at the x would
        // find an open descriptor, and its line would show up in the pipe.
        QTest::newRow("number and more") << QByteArray("%1x");
        QTest::newRow("standard error") << QByteArray("2");
        QTest::newRow("negative") << QByteArray("-1");
        QTest::newRow("closed") << QByteArray("closed");
    }
    void isOffUnlessTheValueNamesAnOpenDescriptorPastTheStandardOnes() {
        QFETCH(QByteArray, value);
        Pipe pipe;
        // Duplicating and closing yields a plausible number, past the standard ones, that is no
        // longer open.
        int closedFd = dup(pipe.WriteEnd());
        close(closedFd);
        if (value == "closed") value = QByteArray::number(closedFd);
        value.replace("%1", QByteArray::number(pipe.WriteEnd()));
        if (!value.isNull()) qputenv("MOFU_SOUND_LOG_FD", value);
        const SoundTestLog log;
        QVERIFY(!log.On());
        log.Note("play", 0, 1);
        QVERIFY(pipe.Read().isEmpty());
    }
};

QTEST_GUILESS_MAIN(SoundTestLogTest)
#include "sound_test_log_test.moc"
