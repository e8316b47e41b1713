#include "help_viewer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "chm_text_browser.h"

namespace mofu::help {

namespace {

constexpr int kPageRole = Qt::UserRole;

QUrl WithoutFragment(const QUrl& url) {
    return url.adjusted(QUrl::RemoveFragment);
}

void AddEntries(const std::vector<SitemapEntry>& entries, QTreeWidgetItem* parent,
                QTreeWidget* tree) {
    for (const SitemapEntry& entry : entries) {
        auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, entry.name.isEmpty() ? entry.local : entry.name);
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
    page_ = new ChmTextBrowser(&book_, this);
    page_->setObjectName(QStringLiteral("page"));
    auto* splitter = new QSplitter(this);
    splitter->addWidget(tree_);
    splitter->addWidget(page_);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 540});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addWidget(splitter, 1);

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

void HelpViewer::PlaceBesideOwner() {
    QWidget* owner = parentWidget();
    if (owner == nullptr) return;
    QScreen* screen = owner->screen();
    const QRect ownerFrame = owner->frameGeometry();
    QRect wanted(ownerFrame.topRight() + QPoint(12, 0), size());
    if (screen != nullptr) {
        const QRect available = screen->availableGeometry();
        if (wanted.right() > available.right()) wanted.moveRight(available.right());
        if (wanted.bottom() > available.bottom()) wanted.moveBottom(available.bottom());
        if (wanted.left() < available.left()) wanted.moveLeft(available.left());
        if (wanted.top() < available.top()) wanted.moveTop(available.top());
    }
    move(wanted.topLeft());
}

void HelpViewer::ShowContents() {
    if (!book_.IsOpen()) Load();
    if (!placed_) {
        PlaceBesideOwner();
        placed_ = true;
    }
    showNormal();
    raise();
    activateWindow();
    tree_->setFocus(Qt::OtherFocusReason);
}

}  // namespace mofu::help
