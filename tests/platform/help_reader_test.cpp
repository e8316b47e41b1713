// The help reader on its own: our mofu.chm, its contents, damaged files, and the text rules.
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include "help_book.h"
#include "html_text.h"
#include "sitemap.h"

namespace mofu::help {

namespace {

// A file that cannot be opened gives an empty array, which the tests then see as a book with the
// wrong status.
QByteArray OurHelpFile() {
    QFile file(QStringLiteral(MOFU_CHM_PATH));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parents come before their children, which is the order the contents are read down the page. The
// pointers lead into the caller's vectors and last only as long as those do.
void CollectEntries(const std::vector<SitemapEntry>& entries, QList<const SitemapEntry*>* all) {
    for (const SitemapEntry& entry : entries) {
        all->append(&entry);
        CollectEntries(entry.children, all);
    }
}

}  // namespace

class HelpReaderTest : public QObject {
    Q_OBJECT
  private slots:
    void ContentsOfOurHelpPointAtPagesInside();
    void LinksOfOurPagesStayInside();
    void DamagedFilesAreRefused_data();
    void DamagedFilesAreRefused();
    void EveryTruncationIsHandled();
    void SitemapNestingAndText();
    void PagesDecodedByDeclarationOrContent_data();
    void PagesDecodedByDeclarationOrContent();
};

void HelpReaderTest::ContentsOfOurHelpPointAtPagesInside() {
    HelpBook book;
    QCOMPARE(book.OpenBytes(OurHelpFile()), HelpBookStatus::Open);
    QCOMPARE(book.DefaultPage(), HelpBook::PageUrl(QStringLiteral("index.html")));

    QList<const SitemapEntry*> entries;
    CollectEntries(book.Contents(), &entries);
    QStringList names;
    for (const SitemapEntry* entry : entries) {
        names.append(entry->name);
        QVERIFY2(book.ReadFile(HelpBook::PageUrl(entry->local)).has_value(),
                 qPrintable(entry->local));
    }
    // The flattened order is checked here, but it says nothing about nesting; the count of
    // children below covers that.
    QCOMPARE(names, (QStringList{"Welcome to もふつみき", "Playing", "The rules",
                                 "Playing with the mouse", "Two players", "Menus and options",
                                 "The evaluation monitor", "The version box"}));
    QCOMPARE(book.Contents().at(1).children.size(), 3u);
}

// Every link, picture and style sheet a page names is in the file too.
void HelpReaderTest::LinksOfOurPagesStayInside() {
    HelpBook book;
    QCOMPARE(book.OpenBytes(OurHelpFile()), HelpBookStatus::Open);
    // Takes the part of a double-quoted reference before any fragment: "rules.html#drop" gives
    // rules.html, while "#top" alone does not match, as it stays on the page.
    const QRegularExpression reference(QStringLiteral(R"((?:href|src)="([^"#:]+)[^"]*")"));
    int checked = 0;
    for (const QString& name : book.FileNames()) {
        if (!name.endsWith(QStringLiteral(".html"))) continue;
        const QUrl pageUrl = HelpBook::PageUrl(name);
        const QString page = DecodeHtml(*book.ReadFile(pageUrl));
        for (const auto& match : reference.globalMatch(page)) {
            // Resolved against the page's own address, so a relative link works from the folder
            // its page is in.
            const QUrl target = pageUrl.resolved(QUrl(match.captured(1)));
            QVERIFY2(book.ReadFile(target).has_value(),
                     qPrintable(name + " -> " + match.captured(1)));
            ++checked;
        }
    }
    // Without a lower bound the test would pass even if the expression matched nothing.
    QVERIFY(checked > 20);
}

void HelpReaderTest::DamagedFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<HelpBookStatus>("status");
    const QByteArray good = OurHelpFile();
    QByteArray noDirectory = good;
    noDirectory.replace(0x78, 0x54, QByteArray(0x54, '\0'));  // the directory header zeroed
    QTest::newRow("empty") << QByteArray() << HelpBookStatus::Empty;
    QTest::newRow("not a help file") << QByteArray("<html>hello</html>") << HelpBookStatus::NotHelp;
    QTest::newRow("header only") << good.first(0x60) << HelpBookStatus::Damaged;
    QTest::newRow("half") << good.first(good.size() / 2) << HelpBookStatus::Damaged;
    QTest::newRow("directory zeroed") << noDirectory << HelpBookStatus::Damaged;
}

void HelpReaderTest::DamagedFilesAreRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(HelpBookStatus, status);
    HelpBook book;
    QCOMPARE(book.OpenBytes(bytes), status);
    // A refused book has to look empty, with neither contents nor files left from the part that
    // was read before the fault showed.
    QVERIFY(book.Contents().empty());
    QVERIFY(!book.ReadFile(HelpBook::PageUrl(QStringLiteral("index.html"))));
}

// Cut anywhere, the file either opens with readable pages or is refused; nothing crashes.
void HelpReaderTest::EveryTruncationIsHandled() {
    const QByteArray good = OurHelpFile();
    // Cuts fall at 0, 61, 122, 183 and so on. The odd step shifts them against the file's fields:
    // those lengths leave 0, 5, 2 and 7 when divided by 8.
    for (qsizetype length = 0; length < good.size(); length += 61) {
        HelpBook book;
        if (book.OpenBytes(good.first(length)) != HelpBookStatus::Open) continue;
        // The results are dropped on purpose: a page may be missing from a cut file, and only
        // returning from the call counts.
        for (const QString& name : book.FileNames()) book.ReadFile(HelpBook::PageUrl(name));
    }
}

void HelpReaderTest::SitemapNestingAndText() {
    // Mixes what real contents files mix: upper and lower case tags, values with and without
    // quotes, named and numeric entities, and lists never closed. The object of another type must
    // not become an entry, which leaves A and C at the top and B under A.
    const auto entries = ParseSitemap(QStringLiteral(
        R"(<ul><li><object type="text/sitemap"><param name="Name" value="A &amp; &#x30bd;">)"
        R"(<param name=Local value=a.html></object>)"
        R"(<ul><li><OBJECT TYPE="text/sitemap"><PARAM NAME="Name" VALUE="B"></OBJECT></ul>)"
        R"(<li><object type="text/site properties"><param name="Name" value="ignored"></object>)"
        R"(<li><object type="text/sitemap"><param name="Name" value="C"></object>)"));
    QCOMPARE(entries.size(), 2u);
    QCOMPARE(entries[0].name, QStringLiteral("A & ソ"));
    QCOMPARE(entries[0].local, QStringLiteral("a.html"));
    QCOMPARE(entries[0].children.size(), 1u);
    QCOMPARE(entries[0].children[0].name, QStringLiteral("B"));
    QCOMPARE(entries[1].name, QStringLiteral("C"));

    // Nesting far beyond the cap is flattened, not followed.
    QString deep;
    // None of the lists is closed, so each one opens inside the one before it.
    for (int i = 0; i < 10000; ++i) {
        deep += QStringLiteral(
            R"(<ul><li><object type="text/sitemap"><param name="Name" value="x"></object>)");
    }
    const auto flattened = ParseSitemap(deep);
    int depth = 0;
    // Follows the last entry of each level down to one without children. The check inside the loop
    // stops the walk at the first level too deep.
    for (const auto* level = &flattened; !level->empty(); level = &level->back().children) {
        ++depth;
        QVERIFY(depth <= kMaxSitemapDepth + 1);
    }
}

void HelpReaderTest::PagesDecodedByDeclarationOrContent_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("declared utf-8") << QByteArray("<meta charset=\"utf-8\">\xe3\x82\xbd")
                                    << QStringLiteral("<meta charset=\"utf-8\">ソ");
    // The bytes 0x83 0x5C are one character in Shift_JIS, though the second alone would be a
    // backslash. They are not valid UTF-8, so the declaration has to be followed.
    QTest::newRow("declared shift_jis")
        << QByteArray(
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
               "\x83\x5c")
        << QStringLiteral(
               "<meta http-equiv=\"Content-Type\" content=\"text/html; "
               "charset=Shift_JIS\">ソ");
    QTest::newRow("undeclared utf-8") << QByteArray("<p>\xe3\x82\xbd") << QStringLiteral("<p>ソ");
    // The byte 0xE9 before a space cannot be UTF-8, so the page is read as Windows-1252. There
    // 0x93 and 0x94 are curly quotes, while in Latin-1 they would be control characters.
    QTest::newRow("undeclared western")
        << QByteArray("<p>caf\xe9 \x93ok\x94") << QStringLiteral("<p>café “ok”");
}

void HelpReaderTest::PagesDecodedByDeclarationOrContent() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeHtml(bytes), text);
}

}  // namespace mofu::help

// Starts without a GUI application, so these tests need no display. The .moc file has to be
// included below because the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(mofu::help::HelpReaderTest)
#include "help_reader_test.moc"
