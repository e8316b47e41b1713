// The exported entry point: opens (or raises) the viewer of a help file for its owner.
#include <QApplication>

#include "help_engine_api.h"
#include "help_viewer.h"

namespace {

mofu::help::HelpViewer* FindViewer(QWidget* owner, const QString& path) {
    // One viewer per owner and file, found among the windows rather than kept in a global.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* viewer = qobject_cast<mofu::help::HelpViewer*>(window);
        if (viewer != nullptr && viewer->parentWidget() == owner && viewer->Path() == path) {
            return viewer;
        }
    }
    return nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) QWidget* MofuHtmlHelp(
    QWidget* owner, const char16_t* path, std::uint32_t command, std::uintptr_t /*data*/) {
    static_assert(std::is_same_v<decltype(&MofuHtmlHelp), mofu::help::HelpEntryPoint>);
    if (path == nullptr || command != mofu::help::kHelpDisplayToc ||
        qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return nullptr;
    }
    const QString file = QString::fromUtf16(path);
    mofu::help::HelpViewer* viewer = FindViewer(owner, file);
    if (viewer == nullptr) viewer = new mofu::help::HelpViewer(owner, file);
    viewer->ShowContents();
    return viewer;
}
