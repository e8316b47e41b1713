#include "window/icons.h"

// Resources of a static library must be registered by hand before first use.
static void RegisterIconResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(mofu_icons);
        return true;
    }();
    (void)registered;
}

namespace mofu {

// The 32 x 32 picture is the icon proper; the larger ones keep it crisp on docks and
// high-DPI task bars.
QIcon MofuIcon() {
    RegisterIconResources();
    QIcon icon(QStringLiteral(":/icons/mofu32.png"));
    icon.addFile(QStringLiteral(":/icons/mofu48.png"));
    icon.addFile(QStringLiteral(":/icons/mofu128.png"));
    return icon;
}

QPixmap ProgramIconPixmap() {
    RegisterIconResources();
    return QPixmap(QStringLiteral(":/icons/program_icon.bmp"));
}

}  // namespace mofu
