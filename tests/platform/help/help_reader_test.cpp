// The help reader on its own: our mofu.chm, its contents, damaged files, and the text rules.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <QTest>
#include <QtEndian>
#include <limits>

#include "tests/platform/files/pipe_swap.h"
#include "chm_entry_limits.h"
#include "chm_system_info.h"
#include "chm_listing.h"
#include "help_book.h"
#include "html_text.h"
#include "sitemap.h"

namespace mofu::help {

namespace {

// Gives empty bytes when the file cannot be opened; the tests then fail at their first check that
// the book is Open.
QByteArray OurHelpFile() {
    QFile file(QStringLiteral(MOFU_CHM_PATH));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Our help file with one entry of its directory claiming another place or size.
QByteArray WithEntry(const QByteArray& chm, const QByteArray& name, quint64 offset,
                     quint64 length) {
    // The listing comes back in a single chunk, the default of WithChmListing, so all entries have
    // to fit in one. A name that matches no entry changes no claim.
    std::vector<ChmListingEntry> entries = ReadChmListing(chm);
    for (ChmListingEntry& entry : entries) {
        if (entry.name == name) {
            entry.offset = offset;
            entry.length = length;
        }
    }
    return WithChmListing(chm, entries);
}

// Crafted files are also seeds for the fuzzer: MOFU_WRITE_FUZZ_SEEDS=fuzz/corpus/chm
// writes them there.
void WriteFuzzSeed(const char* name, const QByteArray& bytes) {
    // Without the variable nothing is written, so an ordinary test run leaves no files behind.
    const QString folder = qEnvironmentVariable("MOFU_WRITE_FUZZ_SEEDS");
    if (folder.isEmpty()) return;
    // Each run of other characters becomes one dash: "page of 2^62 bytes" is written as
    // page-of-2-62-bytes.chm.
    QString fileName = QString::fromUtf8(name).toLower();
    fileName.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    QFile file(QDir(folder).filePath(fileName + QStringLiteral(".chm")));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// Lists a parent before its children, in reading order. The pointers lead into the given vectors,
// so they hold only while those live unchanged.
void CollectEntries(const std::vector<SitemapEntry>& entries, QList<const SitemapEntry*>* all) {
    for (const SitemapEntry& entry : entries) {
        all->append(&entry);
        CollectEntries(entry.children, all);
    }
}

}  // namespace

// Qt Test runs the private slots in the order declared. A slot with a partner ending in _data runs
// once for each row that partner adds, and QFETCH picks up the row's columns by name.
class HelpReaderTest : public QObject {
    Q_OBJECT
  private slots:
    void ContentsOfOurHelpPointAtPagesInside();
    void PipeSwappedInIsNotWaitedFor();
    void LinksOfOurPagesStayInside();
    void DamagedFilesAreRefused_data();
    void DamagedFilesAreRefused();
    void EveryTruncationIsHandled();
    void HeaderFaultsOfOtherCompilersAreMended_data();
    void HeaderFaultsOfOtherCompilersAreMended();
    void EntriesClaimingTooMuchGiveNothing_data();
    void EntriesClaimingTooMuchGiveNothing();
    void EntryLimitsFollowTheFilesRealSize_data();
    void EntryLimitsFollowTheFilesRealSize();
    void SitemapNestingAndText();
    void SystemTextsInTheBooksCodePage_data();
    void SystemTextsInTheBooksCodePage();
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
    QCOMPARE(names, (QStringList{"Welcome to もふつみき", "Playing", "The rules",
                                 "Playing with the mouse", "Two players", "Menus and options",
                                 "The evaluation monitor", "The version box"}));
    // The flattened names above do not show the nesting, so the second top-level entry is checked
    // for its three children here.
    QCOMPARE(book.Contents().at(1).children.size(), 3u);
}

// Every link, picture and style sheet a page names is in the file too.
void HelpReaderTest::LinksOfOurPagesStayInside() {
    HelpBook book;
    QCOMPARE(book.OpenBytes(OurHelpFile()), HelpBookStatus::Open);
    // Only the part before a fragment is captured: "rules.html#start" is looked up as
    // "rules.html", and a link that is nothing but a fragment does not match at all.
    const QRegularExpression reference(QStringLiteral(R"((?:href|src)="([^"#:]+)[^"]*")"));
    int checked = 0;
    for (const QString& name : book.FileNames()) {
        if (!name.endsWith(QStringLiteral(".html"))) continue;
        const QUrl pageUrl = HelpBook::PageUrl(name);
        const QString page = DecodeHtml(*book.ReadFile(pageUrl));
        for (const auto& match : reference.globalMatch(page)) {
            // Links are relative to the page that holds them, so each is resolved against that
            // page's address before the lookup.
            const QUrl target = pageUrl.resolved(QUrl(match.captured(1)));
            QVERIFY2(book.ReadFile(target).has_value(),
                     qPrintable(name + " -> " + match.captured(1)));
            ++checked;
        }
    }
    // Guards against passing for nothing: if the pattern stopped matching, the loop above would
    // check no link and still succeed.
    QVERIFY(checked > 20);
}

// A named pipe put in the book's place after it was found: refused at once, and the book
// opens again once it is back.
void HelpReaderTest::PipeSwappedInIsNotWaitedFor() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mofu.chm"));
    QVERIFY(QFile::copy(QStringLiteral(MOFU_CHM_PATH), path));
    HelpBook book;
    {
        // The inner block ends the pipe object's life before the real book is put back at the same
        // path.
        const PipeSwappedInAtOpen pipe(path);
        QCOMPARE(book.OpenFile(path), HelpBookStatus::Unreadable);
        QVERIFY(pipe.Swapped());
        QVERIFY(!pipe.HadToRescue());
    }
    // QFile::copy does not overwrite, so whatever stands at the path has to go first. The same
    // HelpBook is then used again, which shows that a refused open does not spoil it for the next
    // one.
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::copy(QStringLiteral(MOFU_CHM_PATH), path));
    QCOMPARE(book.OpenFile(path), HelpBookStatus::Open);
}

void HelpReaderTest::DamagedFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<HelpBookStatus>("status");
    const QByteArray good = OurHelpFile();
    QByteArray noDirectory = good;
    // As many bytes go in as come out, so everything behind the directory header keeps its place
    // and only the header itself is lost.
    noDirectory.replace(0x78, 0x54, QByteArray(0x54, '\0'));  // the directory header zeroed
    QByteArray unknownGuid = good;
    // This is the first byte of the second GUID. The value 0x10 there repeats the first GUID and
    // is accepted in HeaderFaultsOfOtherCompilersAreMended; 0x12 matches neither and has to be
    // refused.
    unknownGuid[0x28] = '\x12';
    QTest::newRow("empty") << QByteArray() << HelpBookStatus::Empty;
    QTest::newRow("not a help file") << QByteArray("<html>hello</html>") << HelpBookStatus::NotHelp;
    // The cut falls right after the content offset field, which takes the eight bytes from 0x58,
    // so the directory is gone altogether.
    QTest::newRow("header only") << good.first(0x60) << HelpBookStatus::Damaged;
    QTest::newRow("half") << good.first(good.size() / 2) << HelpBookStatus::Damaged;
    QTest::newRow("directory zeroed") << noDirectory << HelpBookStatus::Damaged;
    QTest::newRow("second guid unknown") << unknownGuid << HelpBookStatus::Damaged;
}

void HelpReaderTest::DamagedFilesAreRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(HelpBookStatus, status);
    HelpBook book;
    QCOMPARE(book.OpenBytes(bytes), status);
    // A refused book must look empty to its user: no contents, and no value for a page that the
    // undamaged file does have.
    QVERIFY(book.Contents().empty());
    QVERIFY(!book.ReadFile(HelpBook::PageUrl(QStringLiteral("index.html"))));
}

// Cut anywhere, the file either opens with readable pages or is refused; nothing crashes.
void HelpReaderTest::EveryTruncationIsHandled() {
    const QByteArray good = OurHelpFile();
    // The odd step makes the cuts fall at changing places within fields and chunks, where a power
    // of two would keep hitting the same alignment. The first lengths are 0, 61 and 122.
    for (qsizetype length = 0; length < good.size(); length += 61) {
        HelpBook book;
        if (book.OpenBytes(good.first(length)) != HelpBookStatus::Open) continue;
        // What the reads return is ignored on purpose: a cut book may lack pages, and the test
        // only asks that reading them does not bring the process down.
        for (const QString& name : book.FileNames()) book.ReadFile(HelpBook::PageUrl(name));
    }
}

void HelpReaderTest::HeaderFaultsOfOtherCompilersAreMended_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = OurHelpFile();
    QByteArray guidTwice = good;
    guidTwice[0x28] = '\x10';
    const std::vector<ChmListingEntry> entries = ReadChmListing(good);
    QTest::newRow("first guid written twice") << guidTwice;
    // Every listing row holds the same entries. This one spreads them over three chunks with a
    // correct header, so a failure here points at the chunk links and not at the wrongly named
    // first chunk of the next two rows.
    QTest::newRow("listing in three chunks") << WithChmListing(good, entries, 3, 0);
    // The header names chunk 1 although chunk 0 holds the first entries; a reader that only
    // follows the links forward from there would miss them.
    QTest::newRow("listing named from its second chunk") << WithChmListing(good, entries, 3, 1);
    QTest::newRow("listing named from its last chunk") << WithChmListing(good, entries, 3, 2);
    QByteArray both = WithChmListing(good, entries, 2, 1);
    both[0x28] = '\x10';
    QTest::newRow("both") << both;
    WriteFuzzSeed("guid-twice-listing-from-second-chunk", both);
}

// They open as if the faults were not there: every file, the same contents.
void HelpReaderTest::HeaderFaultsOfOtherCompilersAreMended() {
    QFETCH(QByteArray, bytes);
    HelpBook good;
    QCOMPARE(good.OpenBytes(OurHelpFile()), HelpBookStatus::Open);
    HelpBook book;
    QCOMPARE(book.OpenBytes(bytes), HelpBookStatus::Open);
    // The lists are compared in order as well as in content, so files from a chunk before the
    // named one must also come back in their usual place.
    QCOMPARE(book.FileNames(), good.FileNames());
    QCOMPARE(book.Title(), good.Title());
    QCOMPARE(book.Contents().size(), good.Contents().size());
    for (const QString& name : good.FileNames()) {
        QCOMPARE(book.ReadFile(HelpBook::PageUrl(name)), good.ReadFile(HelpBook::PageUrl(name)));
    }
}

void HelpReaderTest::EntriesClaimingTooMuchGiveNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("readable");
    const QByteArray good = OurHelpFile();
    // Fits a signed 64-bit number by itself, but an offset of 2^62 with a length of 2^62 + 1 ends
    // at 2^63 + 1, past the largest value, 2^63 - 1. A limit check that simply adds the two would
    // overflow.
    constexpr quint64 kHuge = quint64{1} << 62;
    // The entry called name gets the false offset and length; page is what is read afterwards. In
    // the last three rows these differ: the claim is about another file, and the page must stay
    // readable in spite of it.
    const struct {
        const char* row;
        const char* name;
        quint64 offset;
        quint64 length;
        const char* page;
        bool readable;
    } cases[] = {
        {"page of 2^62 bytes", "/rules.html", 4094, kHuge, "rules.html", false},
        {"page 2^62 bytes in", "/rules.html", kHuge, 1773, "rules.html", false},
        {"page whose end passes 2^63", "/rules.html", kHuge, kHuge + 1, "rules.html", false},
        {"page longer than the stream holds", "/rules.html", 4094, 400000, "rules.html", false},
        {"page beyond what the stream can hold", "/rules.html", 4094, 6196 * 129, "rules.html",
         false},
        {"plain file of 2^62 bytes", "/#SYSTEM", 136, kHuge, "index.html", true},
        {"plain file past the end", "/_#_README_#_", 30000, 136, "index.html", true},
        {"stored stream of 2^62 bytes", "::DataSpace/Storage/MSCompressed/Content", 4569, kHuge,
         "rules.html", true},
    };
    for (const auto& claim : cases) {
        const QByteArray bytes = WithEntry(good, claim.name, claim.offset, claim.length);
        QTest::newRow(claim.row) << bytes << QString::fromUtf8(claim.page) << claim.readable;
        WriteFuzzSeed(claim.row, bytes);
    }
}

// Claims beyond the file are refused before anything is decompressed or set aside for
// them; the rest of the book is still there.
void HelpReaderTest::EntriesClaimingTooMuchGiveNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, page);
    QFETCH(bool, readable);
    HelpBook book;
    // A false claim about one entry must not cost the whole book, so it still has to open.
    QCOMPARE(book.OpenBytes(bytes), HelpBookStatus::Open);
    QCOMPARE(book.ReadFile(HelpBook::PageUrl(page)).has_value(), readable);
    QVERIFY(book.ReadFile(HelpBook::PageUrl(QStringLiteral("style.css"))).has_value());
}

void HelpReaderTest::EntryLimitsFollowTheFilesRealSize_data() {
    QTest::addColumn<int>("section");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<bool>("allowed");
    // The figures of a large real help file: 16 MB, its compressed stream 15 MB, its
    // uncompressed section 170 MB with a 10.8 MB keyword index near the end.
    constexpr qint64 kStored = 15323610;
    // File size less the start of section 0, 16293323 - 921804 = 15371519: the bytes an
    // uncompressed entry can lie in. The same two figures are given to ChmEntryLimits in the test,
    // and they have to change together.
    constexpr qint64 kPlain = 16293323 - 921804;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    QTest::newRow("contents 146 MiB in") << 1 << qint64{153630761} << qint64{827839} << true;
    QTest::newRow("keyword index of 10.8 MB") << 1 << qint64{159076544} << qint64{10803097} << true;
    // The limit is 15323610 * 128 = 1961422080. An entry of 100 bytes starting 100 before it ends
    // exactly there and is allowed; one of 101 bytes is not.
    QTest::newRow("ending at 128 times the stream")
        << 1 << kStored * 128 - 100 << qint64{100} << true;
    QTest::newRow("a byte past that") << 1 << kStored * 128 - 100 << qint64{101} << false;
    QTest::newRow("entry of 64 MiB") << 1 << qint64{0} << ChmEntryLimits::kMaxEntryBytes << true;
    QTest::newRow("a byte more") << 1 << qint64{0} << ChmEntryLimits::kMaxEntryBytes + 1 << false;
    // Adding these as signed numbers would overflow, so the limit has to be checked without
    // relying on that sum.
    QTest::newRow("end past the range") << 1 << kMax - 5 << qint64{10} << false;
    // Here the end would be -1 + 10 = 9, well inside the limit, so only a check of the sign
    // refuses it. The next row does the same with the length.
    QTest::newRow("negative offset") << 1 << qint64{-1} << qint64{10} << false;
    QTest::newRow("negative length") << 1 << qint64{10} << qint64{-1} << false;
    QTest::newRow("plain up to the file's end") << 0 << kPlain - 100 << qint64{100} << true;
    QTest::newRow("a byte past the file's end") << 0 << kPlain - 100 << qint64{101} << false;
    QTest::newRow("plain end past the range") << 0 << kMax << kMax << false;
}

void HelpReaderTest::EntryLimitsFollowTheFilesRealSize() {
    QFETCH(int, section);
    QFETCH(qint64, offset);
    QFETCH(qint64, length);
    QFETCH(bool, allowed);
    // The libmspack structures are filled by hand, with no archive behind them, so sizes far
    // larger than a test file can be tried. Fields not set here are zero.
    mschmd_header header{};
    header.sec0.base.id = 0;
    header.sec1.base.id = 1;
    header.sec0.offset = 921804;
    header.length = std::numeric_limits<qint64>::max();  // what the file claims is not used
    mschmd_file content{};
    content.section = &header.sec0.base;
    // The stream lies in section 0 and ends at 47909 + 15323610 = 15371519, exactly the end of the
    // file, so it passes the limit for plain entries itself.
    content.offset = 47909;
    content.length = 15323610;
    header.sec1.content = &content;
    mschmd_file file{};
    file.section = section == 0 ? &header.sec0.base : &header.sec1.base;
    file.offset = offset;
    file.length = length;
    QCOMPARE(ChmEntryLimits(header, 16293323).Allows(file), allowed);

    // Without a compressed stream nothing compressed is allowed at all.
    header.sec1.content = nullptr;
    // Plain entries do not depend on the stream, so their expected result stays the same.
    QCOMPARE(ChmEntryLimits(header, 16293323).Allows(file), allowed && section == 0);
}

// A "#SYSTEM" file's title and default page in the code page of its language, named in
// its language record (before or after the texts) or, without one, in the archive header.
void HelpReaderTest::SystemTextsInTheBooksCodePage_data() {
    QTest::addColumn<quint32>("language");  // 0: no language record
    QTest::addColumn<quint32>("headerLanguage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("codec");  // what the compiler wrote it in
    // The header names another language than the record in this and most later rows, so a parser
    // that took the header's would decode the text wrongly. The circled digit is in code page 932
    // but not in plain Shift_JIS.
    QTest::newRow("Japanese") << 0x411u << 0x409u << QStringLiteral("もふつみき①") << QByteArray("CP932");
    QTest::newRow("Japanese, header only") << 0u << 0x411u << QStringLiteral("遊び方") << QByteArray("CP932");
    // This language and the next, 0x804 and 0x404, share the low ten bits, 0x004, yet need
    // different code pages. The whole number has to decide, not the primary language alone.
    QTest::newRow("Simplified Chinese") << 0x804u << 0x409u << QStringLiteral("帮助") << QByteArray("GBK");
    QTest::newRow("Traditional Chinese") << 0x404u << 0x409u << QStringLiteral("說明") << QByteArray("Big5");
    QTest::newRow("Korean") << 0x412u << 0x409u << QStringLiteral("도움말") << QByteArray("CP949");
    QTest::newRow("Russian") << 0x419u << 0x409u << QStringLiteral("Справка") << QByteArray("CP1251");
    // The low bits, 0x1A, are shared with Croatian, which is written in code page 1250, so here
    // too the upper bits matter.
    QTest::newRow("Serbian, Cyrillic") << 0xC1Au << 0x409u << QStringLiteral("Помоћ") << QByteArray("CP1251");
    QTest::newRow("Polish") << 0x415u << 0x409u << QStringLiteral("Pomoc źródła") << QByteArray("CP1250");
    QTest::newRow("Greek") << 0x408u << 0x409u << QStringLiteral("Βοήθεια") << QByteArray("CP1253");
    // The dash tells code page 1252 from Latin-1, which has no such character.
    QTest::newRow("German") << 0x407u << 0x409u << QStringLiteral("Übersicht – Hilfe") << QByteArray("CP1252");
    // The language would call for code page 1252 here and 932 in the next row, but the bytes are
    // UTF-8 and must be recognized as such.
    QTest::newRow("UTF-8 in an English book") << 0x409u << 0x409u << QStringLiteral("もふつみき Help") << QByteArray("UTF-8");
    QTest::newRow("UTF-8 in a Japanese book") << 0x411u << 0x411u << QStringLiteral("もふつみき") << QByteArray("UTF-8");
}

void HelpReaderTest::SystemTextsInTheBooksCodePage() {
    QFETCH(quint32, language);
    QFETCH(quint32, headerLanguage);
    QFETCH(QString, text);
    QFETCH(QByteArray, codec);
    QStringEncoder encoder(codec.constData());
    // Which code pages the encoder knows depends on how Qt was built; an unknown name fails here
    // and not as a puzzling difference in the texts.
    QVERIFY(encoder.isValid());
    // Turning the result into a QByteArray is what runs the encoder, so hasError means something
    // only after this line. The added zero byte ends the text and counts in the record's length.
    const QByteArray encoded = QByteArray(encoder.encode(text)) + '\0';
    QVERIFY(!encoder.hasError());
    // A record is a two-byte code, a two-byte length and the data, both numbers little-endian:
    // code 3 with "ab" and its zero byte gives 03 00 03 00 61 62 00.
    const auto record = [](quint16 code, const QByteArray& data) {
        QByteArray bytes(4, '\0');
        qToLittleEndian<quint16>(code, bytes.data());
        qToLittleEndian<quint16>(static_cast<quint16>(data.size()), bytes.data() + 2);
        return bytes + data;
    };
    QByteArray languageRecord(4, '\0');
    qToLittleEndian<quint32>(language, languageRecord.data());
    languageRecord += QByteArray(24, '\0');
    QByteArray system = QByteArray(4, '\3') + record(3, encoded) + record(2, encoded);
    if (language != 0) system += record(4, languageRecord);  // after the texts it applies to
    const ChmSystemInfo info = ParseChmSystemInfo(system, headerLanguage);
    QCOMPARE(info.title, text);
    QCOMPARE(info.defaultTopic, text);
}

void HelpReaderTest::SitemapNestingAndText() {
    // Mixes upper and lower case tags, quoted and bare values, and list items left open. The inner
    // list follows the first object and so becomes its children; the "site properties" object is
    // no entry and must leave no trace between A and C.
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
    // None of these lists is ever closed, so each one opens a level below the last.
    for (int i = 0; i < 10000; ++i) {
        deep += QStringLiteral(
            R"(<ul><li><object type="text/sitemap"><param name="Name" value="x"></object>)");
    }
    const auto flattened = ParseSitemap(deep);
    int depth = 0;
    // Goes down through the last entry of each level until one has no children. The loop condition
    // keeps back() from being called on an empty level, and the check inside stops the walk once
    // it passes the cap.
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
    // The second byte, 0x5C, is a backslash in ASCII, so the pair gives the right character only
    // if it is decoded as one.
    QTest::newRow("declared shift_jis")
        << QByteArray(
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">"
               "\x83\x5c")
        << QStringLiteral(
               "<meta http-equiv=\"Content-Type\" content=\"text/html; "
               "charset=Shift_JIS\">ソ");
    QTest::newRow("undeclared utf-8") << QByteArray("<p>\xe3\x82\xbd") << QStringLiteral("<p>ソ");
    // 0xE9 followed by a space is not valid UTF-8, which rules that out. The bytes 0x93 and 0x94
    // are curly quotes in code page 1252 but control codes in Latin-1, so the expected text
    // settles which of the two is used.
    QTest::newRow("undeclared western")
        << QByteArray("<p>caf\xe9 \x93ok\x94") << QStringLiteral("<p>café “ok”");
}

void HelpReaderTest::PagesDecodedByDeclarationOrContent() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeHtml(bytes), text);
}

}  // namespace mofu::help

// Runs with a QCoreApplication only, so no display is needed. The .moc file has to be included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(mofu::help::HelpReaderTest)
#include "help_reader_test.moc"
