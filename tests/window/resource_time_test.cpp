// The pictures built into the program carry the build's one time stamp, never the times
// the checkout gave their files: two builds of the same sources are the same bytes.
#include <QDirIterator>
#include <QFileInfo>
#include <QtTest>

#include "window/icons.h"

class ResourceTimeTest : public QObject {
    Q_OBJECT

  private slots:
    void builtInPicturesCarryTheBuildsTimeStamp() {
        (void)mofu::MofuIcon();  // registers the built-in pictures
        const QDateTime stamp = QDateTime::fromSecsSinceEpoch(MOFU_SOURCE_DATE_EPOCH);
        int seen = 0;
        for (QDirIterator it(QStringLiteral(":/icons"), QDir::Files); it.hasNext(); ++seen) {
            const QFileInfo file(it.next());
            QCOMPARE(file.lastModified(), stamp);
        }
        QCOMPARE(seen, 4);
    }
};

QTEST_MAIN(ResourceTimeTest)
#include "resource_time_test.moc"
