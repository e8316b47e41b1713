#include "chm_help.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/help/help_engine_api.h"

namespace mofu {

struct ChmHelp::Binding {
    QString programDirectory;
    QLibrary library;
    help::HelpEntryPoint entry = nullptr;
    // The viewers the engine opened: their code lives in the library, so they must be
    // gone before it is unloaded.
    std::vector<QPointer<QWidget>> viewers;
};

namespace {

QString WithSeparator(const QString& directory) {
    return directory.endsWith(u'/') ? directory : directory + u'/';
}

// Loads `library`: a bare name is looked for beside the program first, as the platform
// the game was designed on did, and then in the system's library path.
bool LoadEngine(QLibrary& library, const QString& name, const QString& programDirectory) {
    if (!name.contains(u'/')) {
        library.setFileName(programDirectory + name);
        if (library.load()) return true;
    }
    library.setFileName(name);
    return library.load();
}

}  // namespace

ChmHelp::ChmHelp(const QString& libraryName, const QString& programDirectory)
    : binding_(std::make_unique<Binding>()) {
    binding_->programDirectory =
        WithSeparator(programDirectory.isEmpty() ? OwnProgramDirectory() : programDirectory);
    if (!LoadEngine(binding_->library, libraryName, binding_->programDirectory)) return;
    binding_->entry =
        reinterpret_cast<help::HelpEntryPoint>(binding_->library.resolve(help::kHelpEntryName));
}

ChmHelp::~ChmHelp() {
    // A library without the entry point stays loaded to the end of the process.
    if (binding_->entry == nullptr) return;
    bool viewersRemain = false;
    for (const QPointer<QWidget>& viewer : binding_->viewers) {
        if (viewer.isNull()) continue;
        // Without an application the widgets cannot be deleted; then the code they need stays.
        if (QCoreApplication::instance() != nullptr) {
            delete viewer.data();
        } else {
            viewersRemain = true;
        }
    }
    if (!viewersRemain) binding_->library.unload();
}

bool ChmHelp::IsBound() const {
    return binding_->entry != nullptr;
}

void ChmHelp::ShowChmHelp(QWidget* owner, const QString& fileName) {
    if (binding_->entry == nullptr) return;
    // The help file lies beside the program; the working directory plays no part.
    const QString path = binding_->programDirectory + fileName;
    QWidget* viewer = binding_->entry(owner, reinterpret_cast<const char16_t*>(path.utf16()),
                                      help::kHelpDisplayToc, 0);
    if (viewer == nullptr) return;
    std::erase_if(binding_->viewers, [](const QPointer<QWidget>& known) { return known.isNull(); });
    for (const QPointer<QWidget>& known : binding_->viewers) {
        if (known == viewer) return;
    }
    binding_->viewers.emplace_back(viewer);
}

QString ChmHelp::OwnProgramDirectory() {
    // The kernel's link to the running program's file, so no application object is needed.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return WithSeparator(QFileInfo(program).absolutePath());
}

}  // namespace mofu
