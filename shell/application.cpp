#include "application.h"

#include <QFont>
#include <QMessageBox>
#include <exception>

#include <sys/stat.h>
#include <unistd.h>

namespace mofu {

namespace {

// The handler in place before Qt started; a message handler is a plain function, so it
// finds the one to pass messages on to here.
QtMessageHandler handlerBeforeStart = nullptr;

void DropRuntimeFolderComplaints(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
    if (message.startsWith(QLatin1String("QStandardPaths:"))) return;
    if (handlerBeforeStart) handlerBeforeStart(type, context, message);
}

// A runtime folder as Qt takes it: a folder of the user's own, open to nobody else.
bool UsableRuntimeFolder(const QByteArray& path) {
    struct stat info {};
    return !path.isEmpty() && stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 0777) == 0700;
}

// An address of a kind that no D-Bus library connects to: libdbus turns it down before any
// system call, and Qt takes that as no bus.
constexpr char kNoBusAddress[] = "disabled:";

}  // namespace

StartNoSessionBus::StartNoSessionBus() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return;
    // Where libdbus looks before it starts a bus: a socket of the user's own, named "bus",
    // in the runtime folder.
    const QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (!runtimeFolder.isEmpty() && stat((runtimeFolder + "/bus").constData(), &info) == 0 &&
        S_ISSOCK(info.st_mode) && info.st_uid == getuid())
        return;
    qputenv("DBUS_SESSION_BUS_ADDRESS", kNoBusAddress);
}

StartWithoutRuntimeFolder::StartWithoutRuntimeFolder() {
    const QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
    if (UsableRuntimeFolder(runtimeFolder)) return;
    active_ = true;
    // Qt makes a missing runtime folder; one of the wrong mode or owner it only passes by, and
    // it stays named, as the socket of a Wayland server there is found through it.
    struct stat info {};
    if (!runtimeFolder.isEmpty() && stat(runtimeFolder.constData(), &info) != 0) {
        runtimeFolder_ = runtimeFolder;
        qunsetenv("XDG_RUNTIME_DIR");
    }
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
    if (!runtimeFolder_.isNull()) qputenv("XDG_RUNTIME_DIR", runtimeFolder_);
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
