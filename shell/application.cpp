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

namespace {

// The handler in place before Qt started; a message handler is a plain function, so it
// finds the one to pass messages on to here.
QtMessageHandler handlerBeforeStart = nullptr;

void DropRuntimeFolderComplaints(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths:"))) return;
    if (handlerBeforeStart) handlerBeforeStart(type, context, message);
}

}  // namespace

StartWithoutRuntimeFolder::StartWithoutRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    active_ = true;
    if (qEnvironmentVariableIsSet("TMPDIR")) tempFolder_ = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/dev/null");  // no folder can be made under it
    handlerBeforeStart = qInstallMessageHandler(DropRuntimeFolderComplaints);
}

void StartWithoutRuntimeFolder::Restore() {
    if (!active_) return;
    active_ = false;
    if (tempFolder_.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tempFolder_);
    qInstallMessageHandler(handlerBeforeStart);
    handlerBeforeStart = nullptr;
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    Restore();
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
