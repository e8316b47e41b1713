// The page view of the help viewer: every page, picture and style sheet comes from the
// help book, nothing from the disk or the network; links that leave the book open in the
// desktop's browser only when clicked.
#pragma once

#include <QTextBrowser>

namespace mofu::help {

class HelpBook;

class ChmTextBrowser : public QTextBrowser {
    Q_OBJECT
  public:
    ChmTextBrowser(const HelpBook* book, QWidget* parent);

    QVariant loadResource(int type, const QUrl& name) override;

  private:
    void FollowLink(const QUrl& url);

    const HelpBook* book_;
};

}  // namespace mofu::help
