#include "shell/icons.h"

// Resources of a static library must be registered by hand before first use.
static void RegisterIconResources() {
    static const bool registered = [] {
        Q_INIT_RESOURCE(mofu_icons);
        return true;
    }();
    (void)registered;
}

namespace mofu {

QIcon MofuIcon() {
    RegisterIconResources();
    return QIcon(QStringLiteral(":/icons/mofu32.png"));
}

QPixmap ProgramIconPixmap() {
    RegisterIconResources();
    return QPixmap(QStringLiteral(":/icons/program_icon.bmp"));
}

}  // namespace mofu
