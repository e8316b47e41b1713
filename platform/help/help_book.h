// A help file as the viewer sees it: opened from disk or bytes, its title, its table
// of contents, its first page, and any file inside it by path. No widgets here.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

#include "chm_archive.h"
#include "sitemap.h"

namespace mofu::help {

enum class HelpBookStatus { Open, Missing, Unreadable, TooLarge, Empty, NotHelp, Damaged };

// One line for the reader saying why the help could not be shown.
QString DescribeStatus(HelpBookStatus status);

class HelpBook {
  public:
    // A help file is read into memory whole; anything this big is not ours.
    static constexpr qint64 kMaxArchiveBytes = 64 * 1024 * 1024;

    HelpBook();
    ~HelpBook();
    HelpBook(const HelpBook&) = delete;
    HelpBook& operator=(const HelpBook&) = delete;

    HelpBookStatus OpenFile(const QString& path);
    HelpBookStatus OpenBytes(QByteArray bytes);
    HelpBookStatus Status() const { return status_; }
    bool IsOpen() const { return status_ == HelpBookStatus::Open; }

    QString Title() const { return title_; }
    const std::vector<SitemapEntry>& Contents() const { return contents_; }
    QUrl DefaultPage() const { return defaultPage_; }
    // What the book's pages are in when they declare nothing: its language's code page.
    QByteArray Charset() const { return charset_; }
    QStringList FileNames() const;

    // The file behind a page URL of this book; nothing for other URLs or missing files.
    std::optional<QByteArray> ReadFile(const QUrl& url) const;

    // The scheme of the URLs that point inside a book: "chm:/rules.html".
    static QString Scheme();
    // The URL of a sitemap "Local" value ("rules.html#top", "ms-its:x.chm::/a.html").
    static QUrl PageUrl(const QString& local);
    // Whether a URL points inside a book.
    static bool IsBookUrl(const QUrl& url);

  private:
    void ReadStructure(quint32 headerLanguage);
    QString FindFileForUrl(const QUrl& url) const;

    HelpBookStatus status_ = HelpBookStatus::Missing;
    std::unique_ptr<ChmArchive> archive_;
    QString title_;
    std::vector<SitemapEntry> contents_;
    QUrl defaultPage_;
    QByteArray charset_;
};

}  // namespace mofu::help
