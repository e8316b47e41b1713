#include "application.h"

#include <QFont>
#include <QMessageBox>
#include <exception>

namespace mofu {

void PreferX11Platform() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    // With no X display on offer, Wayland is tried first, so no failed X connection is reported.
    const bool x11Offered = !qEnvironmentVariableIsEmpty("DISPLAY");
    qputenv("QT_QPA_PLATFORM", x11Offered ? "xcb;wayland" : "wayland;xcb");
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // Before the first window: the X11 window class is taken from the name then.
    setApplicationName(QString::fromLatin1(kWindowClass));
    setDesktopFileName(QString::fromLatin1(kDesktopId));
}

QString Application::Title() {
    return QStringLiteral("もふつみき");
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        QMessageBox::critical(activeWindow(), Title(), QString::fromUtf8(error.what()));
    } catch (...) {
        QMessageBox::critical(activeWindow(), Title(), QStringLiteral("Unknown error."));
    }
    return false;
}

void MapFontNames() {
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    QFont::insertSubstitutions(QStringLiteral("ＤＦＰまるもじ体"),
                               {QStringLiteral("MotoyaLMaru"), QStringLiteral("IPAPGothic")});
}

}  // namespace mofu
