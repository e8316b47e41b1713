// The exported entry point: opens (or raises) the viewer of a help file for its owner.
#include <QApplication>
#include <type_traits>

#include "help_engine_api.h"
#include "help_viewer.h"

extern "C" __attribute__((visibility("default"))) QWidget* MofuHtmlHelp(QWidget* owner,
                                                                        const char16_t* path,
                                                                        std::uint32_t command,
                                                                        std::uintptr_t /*data*/) {
    static_assert(std::is_same_v<decltype(&MofuHtmlHelp), mofu::help::HelpEntryPoint>);
    // Widgets need a widget application; without one there is nothing we can show.
    if (path == nullptr || command != mofu::help::kHelpDisplayToc ||
        qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return nullptr;
    }
    return mofu::help::ShowHelpViewer(owner, QString::fromUtf16(path));
}
