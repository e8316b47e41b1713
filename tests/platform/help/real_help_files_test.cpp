// The help viewer over help files that others compiled, as a player might have them: Debian's
// lcl.chm, 16 MB, 20,000 files, from a compiler that gets two header fields wrong, and two
// small ones whose contents do not lead to their default page (clam.chm from clamav-testfiles,
// OpenMCDF.chm from openmcdf). Each case is skipped when its file could not be fetched. It prints what it measured and sets no time limit.
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include "chm_archive.h"
#include "help_viewer.h"
#include "html_text.h"

namespace mofu::help {

namespace {

// Pages opened from the contents: spread evenly over the whole tree.
constexpr int kSampledPages = 300;

QString RealHelpFile(const QString& name) {
    const QString folder =
        qEnvironmentVariable("MOFU_REAL_HELP_DIR", QStringLiteral(MOFU_REAL_HELP_DIR));
    return QDir(folder).filePath(name);
}

long PeakMemoryKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

class RealHelpFilesTest : public QObject {
    Q_OBJECT
  private slots:
    void LclOpensWholeAndItsPagesShow();
    void EveryFileOfLclComesOut();
    void OpensAtTheBooksDefaultPage_data();
    void OpensAtTheBooksDefaultPage();
};

void RealHelpFilesTest::LclOpensWholeAndItsPagesShow() {
    const QString path = RealHelpFile(QStringLiteral("lcl.chm"));
    if (!QFileInfo::exists(path)) QSKIP(qPrintable(path + " is not there"));

    QWidget owner;
    QElapsedTimer clock;
    clock.start();
    HelpViewer* viewer = ShowHelpViewer(&owner, path);
    const qint64 openMs = clock.elapsed();
    auto* tree = viewer->findChild<QTreeWidget*>(QStringLiteral("contents"));
    auto* page = viewer->findChild<QTextBrowser*>(QStringLiteral("page"));
    QCOMPARE(viewer->Book().Status(), HelpBookStatus::Open);

    // The tree holds every entry of the contents file, and most of them lead to a page.
    const auto contentsFile =
        viewer->Book().ReadFile(HelpBook::PageUrl(QStringLiteral("Default.hhc")));
    QVERIFY(contentsFile.has_value());
    const qsizetype entries =
        DecodeHtml(*contentsFile)
            .count(QRegularExpression(QStringLiteral(R"(type\s*=\s*"text/sitemap")"),
                                      QRegularExpression::CaseInsensitiveOption));
    QList<QTreeWidgetItem*> items;
    int treeEntries = 0;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it, ++treeEntries) {
        if (!(*it)->data(0, Qt::UserRole).toUrl().isEmpty()) items.append(*it);
    }
    QCOMPARE(treeEntries, entries);
    QVERIFY2(items.size() > 2500, qPrintable(QString::number(items.size())));

    QSet<QString> files;
    for (const QString& name : viewer->Book().FileNames()) files.insert(name.toCaseFolded());
    const QRegularExpression reference(QStringLiteral("(?:href|src)\\s*=\\s*\"([^\"]*)\""),
                                       QRegularExpression::CaseInsensitiveOption);
    int links = 0;
    QStringList brokenLinks;

    clock.restart();
    QStringList failures;
    int sampled = 0;
    const qsizetype step = items.size() / kSampledPages;
    for (qsizetype i = 0; i < items.size(); i += step) {
        QTreeWidgetItem* item = items[i];
        tree->setCurrentItem(item);
        ++sampled;
        const QString text = page->toPlainText();
        if (text.trimmed().isEmpty() || text.contains(QStringLiteral("Page not found"))) {
            failures.append(item->data(0, Qt::UserRole).toString());
        }
        // Its links, pictures and style sheets point at files inside the book.
        const QString html = DecodeHtml(viewer->Book().ReadFile(page->source()).value_or(""));
        for (const auto& match : reference.globalMatch(html)) {
            const QUrl link(match.captured(1));
            if (!link.isRelative() || link.path().isEmpty()) continue;  // elsewhere, or this page
            ++links;
            const QUrl target = page->source().resolved(link);
            if (!files.contains(target.path().toCaseFolded())) brokenLinks.append(target.path());
        }
    }
    const qint64 pagesMs = clock.elapsed();
    qInfo(
        "lcl.chm: opened with its contents in %lld ms; %d entries in the tree, %lld with "
        "a page; %d of %d sampled pages shown, %lld ms each; %lld of their %d links found; "
        "peak memory %ld KiB",
        openMs, treeEntries, static_cast<long long>(items.size()), sampled - int(failures.size()),
        sampled, pagesMs / sampled, static_cast<long long>(links - brokenLinks.size()), links,
        PeakMemoryKib());
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u' ')));
    QVERIFY2(brokenLinks.isEmpty(), qPrintable(brokenLinks.mid(0, 20).join(u' ')));
}

// Every file in the directory decompresses to its stated length, in directory order, which
// jumps back and forth through the compressed stream.
void RealHelpFilesTest::EveryFileOfLclComesOut() {
    const QString path = RealHelpFile(QStringLiteral("lcl.chm"));
    if (!QFileInfo::exists(path)) QSKIP(qPrintable(path + " is not there"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto archive = ChmArchive::Open(file.readAll(), nullptr);
    QVERIFY(archive != nullptr);
    QElapsedTimer clock;
    clock.start();
    QStringList failures;
    const QStringList names = archive->FileNames();
    for (const QString& name : names) {
        if (!archive->Extract(name)) failures.append(name);
    }
    qInfo("lcl.chm: %lld of %lld files read in %lld ms",
          static_cast<long long>(names.size() - failures.size()),
          static_cast<long long>(names.size()), clock.elapsed());
    QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 20).join(u' ')));
}

// The viewer opens where the author said it should, with the matching contents entry
// chosen when there is one.
// clam.chm's one contents entry is a path on its author's machine, and OpenMCDF.chm has
// no entry for its default page: both open at the default page, with no entry chosen, and
// stay there when the contents tree takes the keyboard.
void RealHelpFilesTest::OpensAtTheBooksDefaultPage_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("shows");
    QTest::newRow("clam.chm") << "clam.chm" << "/clam.exe.txt" << "KERNEL32";
    QTest::newRow("OpenMCDF.chm")
        << "OpenMCDF.chm" << "/html/d4648875-d41a-783b-d5f4-638df39ee413.htm" << "Namespaces";
}

void RealHelpFilesTest::OpensAtTheBooksDefaultPage() {
    QFETCH(QString, file);
    QFETCH(QString, page);
    QFETCH(QString, shows);
    const QString path = RealHelpFile(file);
    if (!QFileInfo::exists(path)) QSKIP(qPrintable(path + " is not there"));
    QWidget owner;
    HelpViewer* viewer = ShowHelpViewer(&owner, path);
    QVERIFY(QTest::qWaitForWindowActive(viewer));
    auto* tree = viewer->findChild<QTreeWidget*>(QStringLiteral("contents"));
    auto* browser = viewer->findChild<QTextBrowser*>(QStringLiteral("page"));
    QVERIFY(tree->hasFocus());
    QCOMPARE(browser->source().path(), page);
    QVERIFY2(browser->toPlainText().contains(shows), qPrintable(browser->toPlainText().left(200)));
    QVERIFY(tree->selectedItems().isEmpty());
}

}  // namespace mofu::help

QTEST_MAIN(mofu::help::RealHelpFilesTest)
#include "real_help_files_test.moc"
