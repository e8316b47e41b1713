// The drop sound: a missing or unreadable file beeps instead, a good file does not,
// and playing never waits for the sound.
#include "platform/drop_sound.h"

#include <QFile>
#include <QtTest>

#include "window_test_support.h"

using namespace mofu;

class DropSoundTest : public QObject {
    Q_OBJECT

  private slots:
    void beepsInsteadOfAFileThatCannotBePlayed_data() {
        QTest::addColumn<QByteArray>("content");  // empty: no such file
        QTest::addColumn<int>("beeps");
        QFile real(QStringLiteral(MOFU_WAV_PATH));
        QVERIFY(real.open(QIODevice::ReadOnly));
        QTest::newRow("missing") << QByteArray() << 2;
        QTest::newRow("not a wave") << QByteArray("RIFF....WAVEnonsense") << 2;
        QTest::newRow("the game's own sound") << real.readAll() << 0;
    }

    void beepsInsteadOfAFileThatCannotBePlayed() {
        QFETCH(QByteArray, content);
        QFETCH(int, beeps);
        QTemporaryDir dir;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // Looked up beside the program too: give it a name that is nowhere else.
        const QString name = QStringLiteral("drop-sound-test.wav");
        if (!content.isEmpty()) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        int heard = 0;
        DropSound sound([&heard] { ++heard; });
        sound.PlayAsync(name);
        sound.PlayAsync(name);  // a second drop cuts the first off
        QTest::qWait(300);      // let loading finish; a refused file beeps then
        QDir::setCurrent(previous);
        QCOMPARE(heard, beeps);
    }
};

QTEST_MAIN(DropSoundTest)
#include "drop_sound_test.moc"
