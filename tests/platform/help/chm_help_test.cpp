// The help launcher: how it binds the engine library and what it asks of it.
#include "platform/help/chm_help.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include "fake_help_engine.h"

namespace mofu {

class ChmHelpTest : public QObject {
    Q_OBJECT
  private slots:
    void PassesProgramDirectoryUnchanged_data();
    void PassesProgramDirectoryUnchanged();
    void UnboundHelpDoesNothing_data();
    void UnboundHelpDoesNothing();
    void UsesTheProgramsOwnDirectory();
    void RealEngineOpensOneViewerAndReleasesIt();
};

void ChmHelpTest::PassesProgramDirectoryUnchanged_data() {
    QTest::addColumn<QString>("directoryName");
    QTest::newRow("spaces") << QStringLiteral("My Games/mofu 2");
    // ソ is the character whose second byte in the old Japanese code page is a backslash.
    QTest::newRow("katakana so") << QStringLiteral("ソフト/もふつみき");
    QTest::newRow("both") << QStringLiteral("ゲーム ソフト/mofu tsumiki");
}

// The engine is found beside the program and asked, every time, for the help file
// beside the program, with the owner, at the table of contents.
void ChmHelpTest::PassesProgramDirectoryUnchanged() {
    QFETCH(QString, directoryName);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString programDirectory = root.filePath(directoryName) + u'/';
    QVERIFY(QDir().mkpath(programDirectory));
    const QString engineCopy = programDirectory + QStringLiteral("libfake_help_engine.so");
    QVERIFY(QFile::copy(QStringLiteral(FAKE_HELP_ENGINE_PATH), engineCopy));

    ChmHelp help(QStringLiteral("fake_help_engine"), programDirectory);
    QVERIFY(help.IsBound());
    QWidget owner;
    help.ShowChmHelp(&owner, QStringLiteral("mofu.chm"));
    help.ShowChmHelp(&owner, QStringLiteral("mofu.chm"));

    QLibrary recorder(engineCopy);  // the same loaded library, for its records
    QVERIFY(recorder.load());
    auto count = reinterpret_cast<FakeHelpCallCountFn>(recorder.resolve("FakeHelpCallCount"));
    auto callAt = reinterpret_cast<FakeHelpCallAtFn>(recorder.resolve("FakeHelpCallAt"));
    QVERIFY(count != nullptr && callAt != nullptr);
    QCOMPARE(count(), 2);
    for (int i = 0; i < 2; ++i) {
        const FakeHelpCall* call = callAt(i);
        QCOMPARE(call->owner, &owner);
        QCOMPARE(QString::fromUtf16(call->path), programDirectory + QStringLiteral("mofu.chm"));
        QCOMPARE(call->command, 1u);
        QCOMPARE(call->data, 0u);
    }
}

void ChmHelpTest::UnboundHelpDoesNothing_data() {
    QTest::addColumn<QString>("library");
    QTest::newRow("no library") << QStringLiteral("no_such_help_engine");
    QTest::newRow("no entry point") << QStringLiteral(ENGINE_WITHOUT_ENTRY_PATH);
}

void ChmHelpTest::UnboundHelpDoesNothing() {
    QFETCH(QString, library);
    ChmHelp help(library);
    QVERIFY(!help.IsBound());
    QWidget owner;
    help.ShowChmHelp(&owner, QStringLiteral("mofu.chm"));
    QVERIFY(owner.findChildren<QWidget*>().isEmpty());
}

void ChmHelpTest::UsesTheProgramsOwnDirectory() {
    const QString expected = QDir(QCoreApplication::applicationDirPath()).absolutePath() + u'/';
    QCOMPARE(ChmHelp::OwnProgramDirectory(), expected);
}

// The real engine, asked twice, shows one viewer owned by the window, with the contents of
// the help file beside the program; releasing the engine takes its viewer with it.
void ChmHelpTest::RealEngineOpensOneViewerAndReleasesIt() {
    QTemporaryDir root;
    const QString programDirectory = root.filePath(QStringLiteral("ソフト 2")) + u'/';
    QVERIFY(QDir().mkpath(programDirectory));
    QVERIFY(QFile::copy(QStringLiteral(MOFU_CHM_PATH), programDirectory + "mofu.chm"));

    QWidget owner;
    QPointer<QWidget> viewer;
    {
        ChmHelp help(QStringLiteral(REAL_HELP_ENGINE_PATH), programDirectory);
        QVERIFY(help.IsBound());
        help.ShowChmHelp(&owner, QStringLiteral("mofu.chm"));
        help.ShowChmHelp(&owner, QStringLiteral("mofu.chm"));
        const QList<QWidget*> windows =
            owner.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(windows.size(), 1);
        viewer = windows.first();
        QVERIFY(viewer->isWindow());
        QVERIFY(viewer->isVisible());
        auto* contents = viewer->findChild<QTreeWidget*>(QStringLiteral("contents"));
        QVERIFY(contents != nullptr);
        QVERIFY(contents->topLevelItemCount() > 0);
    }
    QVERIFY(viewer.isNull());
}

}  // namespace mofu

QTEST_MAIN(mofu::ChmHelpTest)
#include "chm_help_test.moc"
