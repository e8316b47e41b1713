// The help viewer window: the table of contents as a tree on the left, the pages on the
// right, back and forward above. A top-level window owned by the window that asked for it.
#pragma once

#include <QWidget>

#include "help_book.h"

class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace mofu::help {

class ChmTextBrowser;

class HelpViewer : public QWidget {
    Q_OBJECT
  public:
    HelpViewer(QWidget* owner, const QString& path);

    QString Path() const { return path_; }
    const HelpBook& Book() const { return book_; }

    // Shows and raises the window with the contents tree in front. A help file that could
    // not be opened before is tried again, in case it has turned up since.
    void ShowContents();

  protected:
    bool event(QEvent* event) override;

  private:
    void Load();
    void ShowProblem();
    void FillTree();
    void OpenItem(QTreeWidgetItem* item);
    void PageChanged(const QUrl& url);
    void UpdateTitle();
    // `border` is the viewer's frame border as far as it is known (the owner's before the
    // first showing).
    void PlaceBesideOwner(QMargins border);
    void KeepFrameOnScreen();

    QString path_;
    HelpBook book_;
    QTreeWidget* tree_;
    ChmTextBrowser* page_;
    QToolButton* back_;
    QToolButton* forward_;
    QToolButton* home_;
    QSplitter* splitter_;
    bool placed_ = false;
    bool frameCheckPending_ = false;
    QMargins placedWithBorder_;  // the border the last placing assumed
};

// Opens the viewer of `path` for `owner` at its table of contents: the one already open
// for them if there is one, else a new one.
HelpViewer* ShowHelpViewer(QWidget* owner, const QString& path);

}  // namespace mofu::help
