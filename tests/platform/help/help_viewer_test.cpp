// The help viewer window over our mofu.chm and over files it cannot show.
#include "help_viewer.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>

#include "tests/paste_gestures.h"

namespace mofu::help {

namespace {

QTreeWidget* TreeOf(HelpViewer* viewer) {
    return viewer->findChild<QTreeWidget*>(QStringLiteral("contents"));
}

QTextBrowser* PageOf(HelpViewer* viewer) {
    return viewer->findChild<QTextBrowser*>(QStringLiteral("page"));
}

QTreeWidgetItem* ItemNamed(QTreeWidget* tree, const QString& name) {
    const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

class HelpViewerTest : public QObject {
    Q_OBJECT
  private slots:
    void ShowsContentsAndFollowsThem();
    void JapaneseBookReadsRightAndOpensAtItsDefaultPage();
    void AskedAgainRaisesTheSameWindow();
    void NeverReadsFilesOutsideTheBook();
    void UnusableFilesGiveAMessage_data();
    void UnusableFilesGiveAMessage();
    void PasteOfAnEmptyClipboardIsHarmless();
    void ContentsReadableAtTheNarrowestViewer();
};

void HelpViewerTest::ShowsContentsAndFollowsThem() {
    QWidget owner;
    HelpViewer* viewer = ShowHelpViewer(&owner, QStringLiteral(MOFU_CHM_PATH));
    QTreeWidget* tree = TreeOf(viewer);
    QTextBrowser* page = PageOf(viewer);
    QVERIFY(viewer->isWindow() && viewer->isVisible());
    QCOMPARE(viewer->parentWidget(), &owner);
    QCOMPARE(page->documentTitle(), QStringLiteral("Welcome to もふつみき"));
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Welcome to もふつみき"));

    QTreeWidgetItem* monitor = ItemNamed(tree, QStringLiteral("The evaluation monitor"));
    QVERIFY(monitor != nullptr);
    tree->setCurrentItem(monitor);
    QCOMPARE(page->documentTitle(), QStringLiteral("The evaluation monitor"));
    QVERIFY(page->toPlainText().contains(QStringLiteral("防御")));

    // A link inside a page, then back and forward; the tree follows the page shown.
    auto* back = viewer->findChild<QToolButton*>();
    QVERIFY(back->isEnabled());
    emit page->anchorClicked(QUrl(QStringLiteral("version.html")));
    QCOMPARE(page->documentTitle(), QStringLiteral("The version box"));
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("The version box"));
    page->backward();
    QCOMPARE(page->documentTitle(), QStringLiteral("The evaluation monitor"));
    page->forward();
    QCOMPARE(page->documentTitle(), QStringLiteral("The version box"));
}

// A book in code page 932 that declares no charset, as Japanese help compilers write them:
// its tree, pages and title in its language's code page. Its default page is the second
// entry, under a heading: the viewer opens there and keeps it when the tree takes the keys.
void HelpViewerTest::JapaneseBookReadsRightAndOpensAtItsDefaultPage() {
    QWidget owner;
    HelpViewer* viewer = ShowHelpViewer(&owner, QStringLiteral(MOFU_JAPANESE_CHM_PATH));
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    QTreeWidget* tree = TreeOf(viewer);
    QTextBrowser* page = PageOf(viewer);
    QStringList names;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) names.append((*it)->text(0));
    QCOMPARE(names, (QStringList{QStringLiteral("はじめに"), QStringLiteral("遊び方"),
                                 QStringLiteral("ルール"), QStringLiteral("二人で遊ぶ")}));

    QCOMPARE(page->source(), HelpBook::PageUrl(QStringLiteral("rules.html")));
    QVERIFY2(page->toPlainText().contains(QStringLiteral("斜めに自分のこまを四つ並べた")),
             qPrintable(page->toPlainText()));
    QVERIFY(page->toPlainText().contains(QStringLiteral("①～⑦")));  // code page 932's own
    QVERIFY(tree->hasFocus());
    QCOMPARE(tree->selectedItems().size(), 1);
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("ルール"));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("もふつみき ヘルプ ①～ - ルール"));

    tree->setCurrentItem(ItemNamed(tree, QStringLiteral("二人で遊ぶ")));
    QVERIFY(page->toPlainText().contains(QStringLiteral("もふとおむすびを交代で落とします")));
}

void HelpViewerTest::AskedAgainRaisesTheSameWindow() {
    QWidget owner;
    HelpViewer* first = ShowHelpViewer(&owner, QStringLiteral(MOFU_CHM_PATH));
    first->close();
    QVERIFY(!first->isVisible());
    HelpViewer* second = ShowHelpViewer(&owner, QStringLiteral(MOFU_CHM_PATH));
    QCOMPARE(second, first);
    QVERIFY(second->isVisible());
    QCOMPARE(owner.findChildren<HelpViewer*>().size(), 1);
}

// A page's picture or style sheet naming a local file gets nothing, not the file.
void HelpViewerTest::NeverReadsFilesOutsideTheBook() {
    QTemporaryDir directory;
    const QString secret = directory.filePath(QStringLiteral("secret.css"));
    QFile file(secret);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("p { color: red }");
    file.close();

    QWidget owner;
    HelpViewer* viewer = ShowHelpViewer(&owner, QStringLiteral(MOFU_CHM_PATH));
    QTextDocument* document = PageOf(viewer)->document();
    for (int type : {QTextDocument::StyleSheetResource, QTextDocument::ImageResource,
                     QTextDocument::HtmlResource}) {
        const QVariant loaded = document->resource(type, QUrl::fromLocalFile(secret));
        QVERIFY(!loaded.toString().contains(QStringLiteral("color")));
        QVERIFY(!loaded.toByteArray().contains("color"));
    }
}

void HelpViewerTest::UnusableFilesGiveAMessage_data() {
    QFile good(QStringLiteral(MOFU_CHM_PATH));
    QVERIFY(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    QByteArray scrambled = bytes;
    for (qsizetype i = 0x60; i < scrambled.size(); i += 7) scrambled[i] = char(scrambled[i] ^ 0x5a);

    QTest::addColumn<QByteArray>("contents");  // a null array: no file at all
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray() << QStringLiteral("not found");
    QTest::newRow("empty") << QByteArray("") << QStringLiteral("empty");
    QTest::newRow("other kind") << QByteArray("GIF89a....")
                                << QStringLiteral("not a compiled help");
    QTest::newRow("truncated") << bytes.first(bytes.size() / 3) << QStringLiteral("damaged");
    QTest::newRow("scrambled") << scrambled << QStringLiteral("damaged");
}

void HelpViewerTest::UnusableFilesGiveAMessage() {
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("mofu.chm"));
    if (!contents.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QWidget owner;
    HelpViewer* viewer = ShowHelpViewer(&owner, path);
    const QString message = PageOf(viewer)->toPlainText();
    QVERIFY2(message.contains(QStringLiteral("could not be opened")), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(TreeOf(viewer)->topLevelItemCount(), 0);
}

// The page is read-only, so Qt refuses every paste before the step that crashes on an
// empty clipboard in Qt 6.4; the viewer must survive all the gestures.
void HelpViewerTest::PasteOfAnEmptyClipboardIsHarmless() {
    QWidget owner;
    HelpViewer* viewer = ShowHelpViewer(&owner, QStringLiteral(MOFU_CHM_PATH));
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QTextBrowser* page = PageOf(viewer);
    const QString before = page->toPlainText();
    QGuiApplication::clipboard()->setMimeData(new QMimeData);  // holds no format, as on X11
    test::PasteEveryWay(page);
    QGuiApplication::clipboard()->clear();
    test::PasteEveryWay(page);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    test::PasteEveryWay(page);
    QCOMPARE(page->toPlainText(), before);
}

// Beside a main window in the middle of a small screen the viewer is at its narrowest; every
// contents entry still shows its whole text, wrapped onto more lines where it must.
void HelpViewerTest::ContentsReadableAtTheNarrowestViewer() {
    QWidget owner;
    owner.resize(288, 274);
    const QRect screen = owner.screen()->availableGeometry();
    owner.move(screen.center() - QPoint(144, 137));
    owner.show();
    HelpViewer* viewer = ShowHelpViewer(&owner, QStringLiteral(MOFU_CHM_PATH));
    QVERIFY(QTest::qWaitForWindowExposed(viewer));
    QVERIFY2(viewer->width() < 500, "the viewer was not narrowed");
    QTreeWidget* tree = TreeOf(viewer);
    QCoreApplication::processEvents();
    int entries = 0;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it, ++entries) {
        const QString text = (*it)->text(0);
        const QRect shown = tree->visualItemRect(*it);
        // The item's text stands inside the row with a few pixels of margin on each side.
        const QRect needed = tree->fontMetrics().boundingRect(
            QRect(0, 0, shown.width() - 8, 10000), Qt::TextWordWrap, text);
        QVERIFY2(needed.width() <= shown.width() && needed.height() <= shown.height(),
                 qPrintable(QStringLiteral("\"%1\" needs %2 x %3 in a row of %4 x %5")
                                .arg(text)
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(shown.width())
                                .arg(shown.height())));
        QCOMPARE((*it)->toolTip(0), text);
    }
    QVERIFY(entries > 3);
}

}  // namespace mofu::help

QTEST_MAIN(mofu::help::HelpViewerTest)
#include "help_viewer_test.moc"
