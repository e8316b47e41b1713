#include "help_viewer.h"

#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "chm_text_browser.h"
#include "platform/x11/safe_area.h"
#include "platform/x11/screen_placement.h"
#include "platform/x11/window_frame.h"
#include "viewer_placement.h"

namespace mofu::help {

namespace {

constexpr int kPageRole = Qt::UserRole;

// The narrowest the viewer gets to fit beside its owner rather than over it.
constexpr QSize kNarrowestViewer(420, 300);

// A window with the window manager's borders, as Qt has them.
QRect FrameOf(const QWidget* window) {
    return window->geometry().marginsAdded(QtWindowFrame(window));
}

// Qt's tree measures every row as if it had all the width it wants, so wrapped entries would
// be cut to one line: this measures them at the width they are given.
class WrappingDelegate : public QStyledItemDelegate {
  public:
    explicit WrappingDelegate(QTreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        int depth = tree_->rootIsDecorated() ? 1 : 0;
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) ++depth;
        QStyleOptionViewItem atWidth(option);
        const int width = tree_->viewport()->width() - tree_->indentation() * depth;
        atWidth.rect = QRect(0, 0, std::max(1, width), 1);
        return QStyledItemDelegate::sizeHint(atWidth, index);
    }

  private:
    QTreeView* tree_;
};

QUrl WithoutFragment(const QUrl& url) {
    return url.adjusted(QUrl::RemoveFragment);
}

void AddEntries(const std::vector<SitemapEntry>& entries, QTreeWidgetItem* parent,
                QTreeWidget* tree) {
    for (const SitemapEntry& entry : entries) {
        auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, entry.name.isEmpty() ? entry.local : entry.name);
        item->setToolTip(0, item->text(0));
        item->setData(0, kPageRole, HelpBook::PageUrl(entry.local));
        AddEntries(entry.children, item, tree);
    }
}

QToolButton* MakeButton(const QString& text, QStyle::StandardPixmap icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

HelpViewer* FindViewer(QWidget* owner, const QString& path) {
    // One viewer per owner and file, found among the windows rather than kept in a global.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* viewer = qobject_cast<HelpViewer*>(window);
        if (viewer != nullptr && viewer->parentWidget() == owner && viewer->Path() == path) {
            return viewer;
        }
    }
    return nullptr;
}

}  // namespace

HelpViewer* ShowHelpViewer(QWidget* owner, const QString& path) {
    HelpViewer* viewer = FindViewer(owner, path);
    if (viewer == nullptr) viewer = new HelpViewer(owner, path);
    viewer->ShowContents();
    return viewer;
}

HelpViewer::HelpViewer(QWidget* owner, const QString& path)
    : QWidget(owner, Qt::Window), path_(path) {
    setObjectName(QStringLiteral("mofuHelpViewer"));
    resize(760, 520);

    back_ = MakeButton(QStringLiteral("Back"), QStyle::SP_ArrowBack, this);
    forward_ = MakeButton(QStringLiteral("Forward"), QStyle::SP_ArrowForward, this);
    home_ = MakeButton(QStringLiteral("Home"), QStyle::SP_DirHomeIcon, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(home_);
    buttons->addStretch();

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("contents"));
    tree_->setHeaderHidden(true);
    // Entries wrap rather than end in "...", however narrow the viewer: rows take the height
    // their text needs at the tree's width, and are measured again when that changes.
    tree_->setWordWrap(true);
    tree_->setTextElideMode(Qt::ElideNone);
    tree_->setUniformRowHeights(false);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree_->header()->setStretchLastSection(true);
    tree_->setItemDelegate(new WrappingDelegate(tree_));
    connect(tree_->header(), &QHeaderView::sectionResized, tree_,
            [this] { tree_->doItemsLayout(); });
    page_ = new ChmTextBrowser(&book_, this);
    page_->setObjectName(QStringLiteral("page"));
    // Narrow enough for the narrowest viewer: left to their own hints, the two panes would
    // not fit beside the main window on a 1280-pixel screen.
    tree_->setMinimumWidth(120);
    page_->setMinimumWidth(240);
    splitter_ = new QSplitter(this);
    splitter_->addWidget(tree_);
    splitter_->addWidget(page_);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({220, 540});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(splitter_, 1);

    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(back_, &QToolButton::clicked, page_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, page_, &QTextBrowser::forward);
    connect(home_, &QToolButton::clicked, this, [this] { page_->setSource(book_.DefaultPage()); });
    connect(page_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(page_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(page_, &QTextBrowser::sourceChanged, this, &HelpViewer::PageChanged);
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OpenItem(item); });
    connect(tree_, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { OpenItem(item); });
    // Return on the current entry opens it too: the first one may be current but not open.
    connect(tree_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { OpenItem(item); });

    Load();
}

void HelpViewer::Load() {
    book_.OpenFile(path_);
    if (!book_.IsOpen()) {
        ShowProblem();
        return;
    }
    FillTree();
    page_->clearHistory();
    page_->setSource(book_.DefaultPage());
    home_->setEnabled(true);
    // A tree that takes the keyboard with no current entry makes its first entry current,
    // which would open that entry in place of the book's default page. With no entry for the
    // default page, the first one is made current quietly, unselected, so nothing opens.
    if (tree_->currentItem() == nullptr && tree_->topLevelItemCount() > 0) {
        const QSignalBlocker blocker(tree_);
        tree_->setCurrentItem(tree_->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    }
}

void HelpViewer::ShowProblem() {
    tree_->clear();
    home_->setEnabled(false);
    page_->setHtml(QStringLiteral("<h2>The help could not be opened</h2><p>%1</p><p>%2</p>")
                       .arg(DescribeStatus(book_.Status()).toHtmlEscaped(),
                            QDir::toNativeSeparators(path_).toHtmlEscaped()));
    UpdateTitle();
}

void HelpViewer::FillTree() {
    const QSignalBlocker blocker(tree_);
    tree_->clear();
    AddEntries(book_.Contents(), nullptr, tree_);
    tree_->expandAll();
}

void HelpViewer::OpenItem(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    const QUrl url = item->data(0, kPageRole).toUrl();
    if (url.isEmpty() || WithoutFragment(url) == WithoutFragment(page_->source())) {
        if (url.hasFragment()) page_->scrollToAnchor(url.fragment());
        return;
    }
    page_->setSource(url);
}

void HelpViewer::PageChanged(const QUrl& url) {
    // Keep the tree on the entry of the page shown, however the page was reached.
    const QUrl page = WithoutFragment(url);
    for (QTreeWidgetItemIterator it(tree_); *it != nullptr; ++it) {
        if (WithoutFragment((*it)->data(0, kPageRole).toUrl()) == page) {
            if (tree_->currentItem() == nullptr ||
                WithoutFragment(tree_->currentItem()->data(0, kPageRole).toUrl()) != page) {
                const QSignalBlocker blocker(tree_);
                tree_->setCurrentItem(*it);
            }
            break;
        }
    }
    UpdateTitle();
}

void HelpViewer::UpdateTitle() {
    QString title = book_.Title();
    if (title.isEmpty()) title = QFileInfo(path_).fileName();
    const QString pageTitle = book_.IsOpen() ? page_->documentTitle() : QString();
    setWindowTitle(pageTitle.isEmpty() ? title : title + QStringLiteral(" - ") + pageTitle);
}

void HelpViewer::PlaceBesideOwner(QMargins border) {
    QWidget* owner = parentWidget();
    if (owner == nullptr || owner->screen() == nullptr) return;
    const QRect ownerFrame = FrameOf(owner);
    const QSize narrowest = kNarrowestViewer.expandedTo(minimumSizeHint());
    const QRect available = SafeArea(*owner->screen());
    const QRect frame = PlaceBeside(ownerFrame, size().grownBy(border), narrowest.grownBy(border),
                                    available);
    const QSize inside = frame.size().shrunkBy(border);
    if (inside.width() < width()) {
        // Narrowed to fit beside the owner: the contents keep their share, the page the rest.
        splitter_->setSizes({inside.width() * 3 / 10, inside.width() * 7 / 10});
    }
    resize(inside);
    move(frame.topLeft());
    placedWithBorder_ = border;
    frameCheckPending_ = true;
}

void HelpViewer::KeepFrameOnScreen() {
    if (screen() == nullptr) return;
    const QRect frame = FrameOf(this);
    // A frame larger than the screen keeps its top-left corner on it.
    const QPoint corner = OntoArea(frame, SafeArea(*screen()), false).topLeft();
    if (corner != frame.topLeft()) move(corner);
}

bool HelpViewer::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // The first move or resize that comes with the real frame settles the first placing.
    if (frameCheckPending_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        const QMargins border = QtWindowFrame(this);
        if (!border.isNull()) {
            frameCheckPending_ = false;
            // Placed with a border that was only a guess (the owner's, or none while the window
            // manager was still busy with the owner): place again with the real one, so the
            // viewer does not end up over the main window.
            if (border != placedWithBorder_) PlaceBesideOwner(border);
            KeepFrameOnScreen();
        }
    }
    return handled;
}

void HelpViewer::ShowContents() {
    if (!book_.IsOpen()) Load();
    QWidget* owner = parentWidget();
    // Placed beside the game when first shown, and again when it comes back after the game
    // went to another monitor; otherwise it comes back where the user left it.
    if (owner != nullptr && (!placed_ || (!isVisible() && screen() != owner->screen()))) {
        if (screen() != owner->screen()) setScreen(owner->screen());
        // The viewer has no frame until it is first shown: the owner's borders stand in for
        // its own until the window manager has drawn it.
        PlaceBesideOwner(QtWindowFrame(owner));
        placed_ = true;
    }
    showNormal();
    raise();
    activateWindow();
    tree_->setFocus(Qt::OtherFocusReason);
}

}  // namespace mofu::help
