#include "chm_text_browser.h"

#include <QDesktopServices>
#include <QTextDocument>

#include "help_book.h"
#include "html_text.h"

namespace mofu::help {

ChmTextBrowser::ChmTextBrowser(const HelpBook* book, QWidget* parent)
    : QTextBrowser(parent), book_(book) {
    // We follow links ourselves: left to itself the browser would hand relative links of a
    // non-file page to the desktop.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &ChmTextBrowser::FollowLink);
}

QVariant ChmTextBrowser::loadResource(int type, const QUrl& name) {
    // An empty (not null) answer for everything outside the book: given a null one the
    // document would go and read local files itself.
    const std::optional<QByteArray> bytes =
        HelpBook::IsBookUrl(name) ? book_->ReadFile(name) : std::nullopt;
    switch (type) {
        case QTextDocument::HtmlResource:
            if (!bytes) {
                return QStringLiteral(
                           "<html><body><h2>Page not found</h2><p>%1 is not in this "
                           "help file.</p></body></html>")
                    .arg(name.toDisplayString().toHtmlEscaped());
            }
            return DecodeHtml(*bytes, book_->Charset());
        case QTextDocument::ImageResource:
            return bytes.value_or(QByteArray());
        default:
            return bytes ? DecodeHtml(*bytes, book_->Charset()) : QString();
    }
}

void ChmTextBrowser::FollowLink(const QUrl& url) {
    const QUrl target = source().resolved(url);
    if (HelpBook::IsBookUrl(target)) {
        setSource(target);
    } else if (target.scheme() == u"http" || target.scheme() == u"https") {
        QDesktopServices::openUrl(target);
    }
}

}  // namespace mofu::help
