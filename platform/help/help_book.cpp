#include "help_book.h"

#include <QtEndian>

#include "chm_system_info.h"
#include "html_text.h"
#include "platform/files/read_regular_file.h"

namespace mofu::help {

namespace {

const SitemapEntry* FirstEntryWithPage(const std::vector<SitemapEntry>& entries) {
    for (const SitemapEntry& entry : entries) {
        if (!entry.local.isEmpty()) return &entry;
        if (const SitemapEntry* child = FirstEntryWithPage(entry.children)) return child;
    }
    return nullptr;
}

}  // namespace

QString DescribeStatus(HelpBookStatus status) {
    switch (status) {
        case HelpBookStatus::Open:
            return QStringLiteral("The help file is open.");
        case HelpBookStatus::Missing:
            return QStringLiteral("The help file was not found.");
        case HelpBookStatus::Unreadable:
            return QStringLiteral("The help file could not be read.");
        case HelpBookStatus::TooLarge:
            return QStringLiteral("The file is far too large to be a help file.");
        case HelpBookStatus::Empty:
            return QStringLiteral("The help file is empty.");
        case HelpBookStatus::NotHelp:
            return QStringLiteral("The file is not a compiled help file.");
        case HelpBookStatus::Damaged:
            return QStringLiteral("The help file is damaged.");
    }
    return {};
}

HelpBook::HelpBook() = default;
HelpBook::~HelpBook() = default;

HelpBookStatus HelpBook::OpenFile(const QString& path) {
    // Never a blocking open: a named pipe put in the book's place would wait for a writer.
    RegularFile file = ReadRegularFile(path, kMaxArchiveBytes);
    switch (file.problem) {
        case FileProblem::kNone:
            return OpenBytes(std::move(file.bytes));
        case FileProblem::kMissing:
            return status_ = HelpBookStatus::Missing;
        case FileProblem::kTooLarge:
            return status_ = HelpBookStatus::TooLarge;
        case FileProblem::kNotRegular:
        case FileProblem::kUnreadable:
            break;
    }
    return status_ = HelpBookStatus::Unreadable;
}

HelpBookStatus HelpBook::OpenBytes(QByteArray bytes) {
    archive_.reset();
    title_.clear();
    contents_.clear();
    defaultPage_.clear();
    charset_.clear();
    // The archive header names the book's language too, for a book without one in "#SYSTEM".
    constexpr qsizetype kHeaderLanguageAt = 0x14;
    const quint32 headerLanguage =
        bytes.size() >= kHeaderLanguageAt + 4
            ? qFromLittleEndian<quint32>(bytes.constData() + kHeaderLanguageAt)
            : 0x409;
    ChmOpenError error = ChmOpenError::None;
    archive_ = ChmArchive::Open(std::move(bytes), &error);
    switch (error) {
        case ChmOpenError::None:
            break;
        case ChmOpenError::Empty:
            return status_ = HelpBookStatus::Empty;
        case ChmOpenError::NotChm:
            return status_ = HelpBookStatus::NotHelp;
        case ChmOpenError::Damaged:
            return status_ = HelpBookStatus::Damaged;
    }
    ReadStructure(headerLanguage);
    // An archive with no page to show is of no use as help: call it damaged.
    status_ = defaultPage_.isEmpty() ? HelpBookStatus::Damaged : HelpBookStatus::Open;
    if (!IsOpen()) archive_.reset();
    return status_;
}

void HelpBook::ReadStructure(quint32 headerLanguage) {
    const auto systemFile = archive_->Extract(QStringLiteral("/#SYSTEM"));
    const ChmSystemInfo system = ParseChmSystemInfo(systemFile.value_or(QByteArray()), headerLanguage);
    title_ = system.title;
    charset_ = system.charset;

    QString contentsFile = FindFileForUrl(PageUrl(system.contentsFile));
    if (contentsFile.isEmpty()) {
        for (const QString& name : archive_->FileNames()) {
            if (name.endsWith(QStringLiteral(".hhc"), Qt::CaseInsensitive)) {
                contentsFile = name;
                break;
            }
        }
    }
    if (!contentsFile.isEmpty()) {
        if (const auto sitemap = archive_->Extract(contentsFile)) {
            contents_ = ParseSitemap(DecodeHtml(*sitemap, charset_));
        }
    }

    // The first page: the author's choice if it is there, else the first one in the contents,
    // else any page at all. It must also come out whole: a cut-off file often still has its
    // directory but not its pages.
    for (const QUrl& candidate :
         {PageUrl(system.defaultTopic), FirstEntryWithPage(contents_) != nullptr
                                            ? PageUrl(FirstEntryWithPage(contents_)->local)
                                            : QUrl()}) {
        if (ReadFile(candidate)) {
            defaultPage_ = candidate;
            return;
        }
    }
    for (const QString& name : archive_->FileNames()) {
        if (name.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive) ||
            name.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive)) {
            if (archive_->Extract(name)) defaultPage_ = PageUrl(name);
            return;
        }
    }
}

QStringList HelpBook::FileNames() const {
    return archive_ != nullptr ? archive_->FileNames() : QStringList();
}

QString HelpBook::FindFileForUrl(const QUrl& url) const {
    if (archive_ == nullptr || !IsBookUrl(url)) return {};
    return archive_->FindFile(url.path());
}

std::optional<QByteArray> HelpBook::ReadFile(const QUrl& url) const {
    const QString name = FindFileForUrl(url);
    if (name.isEmpty()) return std::nullopt;
    return archive_->Extract(name);
}

QString HelpBook::Scheme() {
    return QStringLiteral("chm");
}

QUrl HelpBook::PageUrl(const QString& local) {
    QString inside = local.trimmed();
    if (inside.isEmpty()) return {};
    inside.replace(u'\\', u'/');  // help authors on other systems write backslashes
    // "ms-its:book.chm::/page.html" and "mk:@MSITStore:book.chm::/page.html" name a page
    // of a book; we only ever show our own, so the part after "::" is what counts.
    const qsizetype separator = inside.indexOf(QStringLiteral("::"));
    if (separator >= 0) inside = inside.mid(separator + 2);
    const QUrl relative(inside);
    if (!relative.isRelative()) return relative;
    QUrl root;
    root.setScheme(Scheme());
    root.setPath(QStringLiteral("/"));
    return root.resolved(relative);
}

bool HelpBook::IsBookUrl(const QUrl& url) {
    return url.scheme() == Scheme();
}

}  // namespace mofu::help
