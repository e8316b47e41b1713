// An error thrown inside an event handler is shown in a standard error box and the
// program goes on; the two Windows font faces the windows ask for reach installed Japanese fonts;
// the desktop knows the game by ASCII ids; the platform is the Wayland session's own where a
// compositor listens, else X11 first, unless the user chose one.
#include "shell/application.h"
#include "shell/platform_choice.h"

#include <QFontInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstring>
#include <stdexcept>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Throws only for QEvent::User, so the test chooses the moment; other event types go on to QObject
// and behave normally.
class ThrowingHandler : public QObject {
  public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User) throw std::runtime_error("the handler failed");
        return QObject::event(event);
    }
};

// Puts an environment variable back as it was, set or not.
class EnvironmentKept {
  public:
    // Construct this before the variable is changed, since the value is read here. Only the
    // pointer to the name is kept, so the name must outlive the object; string literals do.
    explicit EnvironmentKept(const char* name)
        : name_(name), wasSet_(qEnvironmentVariableIsSet(name)), value_(qgetenv(name)) {}
    ~EnvironmentKept() {
        // qgetenv gives an empty array both for an unset variable and for an empty one, so wasSet_
        // decides whether to write the value back or remove the variable.
        if (wasSet_)
            qputenv(name_, value_);
        else
            qunsetenv(name_);
    }
    // A copy would restore the variable a second time. The array in the test still works because
    // its elements are built in place.
    EnvironmentKept(const EnvironmentKept&) = delete;
    EnvironmentKept& operator=(const EnvironmentKept&) = delete;

  private:
    const char* name_;
    bool wasSet_;
    QByteArray value_;
};

// A Unix socket at `path`, listening or (a compositor's left behind) not.
struct ListeningSocket {
    ListeningSocket(const QByteArray& path, bool listening) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The comparison is >= so that at least one zero of the cleared sun_path remains as
        // terminator. A longer path leaves fd at -1 and ok false, which the test checks before
        // going on.
        if (static_cast<size_t>(path.size()) >= sizeof(address.sun_path)) return;
        std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // bind creates the socket file. Without listen the file stays but refuses connections,
        // just like one whose compositor has gone.
        ok = fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
             (!listening || listen(fd, 4) == 0);
    }
    // Closes only the descriptor; the socket file stays until the temporary folder is removed.
    ~ListeningSocket() {
        if (fd >= 0) close(fd);
    }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    int fd = -1;
    bool ok = false;
};

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

  private slots:
    void errorInAHandlerIsShownAndTheProgramGoesOn() {
        QString title, text;
        QTimer poll;
        // The timer keeps firing inside the event loop of a modal box, so it can read the box and
        // dismiss it. Without it the box would wait for a user and the test would hang.
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Both texts are copied before accept(), as the box may be gone once it is closed.
                title = box->windowTitle();
                text = box->text();
                box->accept();
            }
        });
        poll.start(5);
        ThrowingHandler handler;
        // The queue takes ownership of the event, hence the bare new. Nothing is thrown yet: the
        // event is delivered when QTRY_COMPARE below runs the event loop.
        QCoreApplication::postEvent(&handler, new QEvent(QEvent::User));
        QTRY_COMPARE(text, QStringLiteral("the handler failed"));
        QCOMPARE(title, QStringLiteral("もふつみき"));
        // Still alive: the next event is handled as usual.
        bool handled = false;
        // A zero timer needs a working event loop, so it fires only if the exception did not end
        // or block it.
        QTimer::singleShot(0, [&] { handled = true; });
        QTRY_VERIFY(handled);
    }

    void desktopIdsAreAsciiAndTheTitleStaysJapanese() {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("mofu"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.mofu.Mofu"));
        QCOMPARE(mofu::Application::Title(), QStringLiteral("もふつみき"));
    }

    // The session's sockets: a compositor's, one left behind by a compositor that has gone
    // (nothing listens), and a plain file.
    void platformFollowsTheSession_data() {
        QTest::addColumn<QByteArray>("chosen");  // "-" for unset, as are the others
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QByteArray>("runtimeFolder");  // "@" for the test's own
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QByteArray>("used");
        const QByteArray none("-"), own("@"), x(":0");
        // Qt tries the platforms of such a list from left to right, so the second is the fallback
        // if the first cannot start.
        const QByteArray waylandFirst("wayland;xcb"), x11First("xcb;wayland");
        QTest::newRow("Wayland session") << none << QByteArray("live") << own << x << waylandFirst;
        QTest::newRow("Wayland alone") << none << QByteArray("live") << own << none << waylandFirst;
        // Becomes the full path of the live socket, so it must be found even with XDG_RUNTIME_DIR
        // unset.
        QTest::newRow("absolute path") << none << QByteArray("@/live") << none << x << waylandFirst;
        QTest::newRow("compositor gone") << none << QByteArray("stale") << own << x << x11First;
        QTest::newRow("no such socket") << none << QByteArray("missing") << own << x << x11First;
        QTest::newRow("not a socket") << none << QByteArray("file") << own << x << x11First;
        // The socket does listen, but a bare name cannot be turned into a path without the runtime
        // folder.
        QTest::newRow("name without runtime folder") << none << QByteArray("live") << none << x << x11First;
        QTest::newRow("empty name") << none << QByteArray("") << own << x << x11First;
        QTest::newRow("X11 session") << none << none << own << x << x11First;
        QTest::newRow("empty choice") << QByteArray("") << none << own << x << x11First;
        // The other rows that have no live compositor and no choice set DISPLAY and expect X11
        // first; with no DISPLAY either, Wayland leads.
        QTest::newRow("nothing offered") << none << none << none << none << waylandFirst;
        QTest::newRow("xcb chosen in a Wayland session")
            << QByteArray("xcb") << QByteArray("live") << own << x << QByteArray("xcb");
        QTest::newRow("wayland chosen in an X11 session")
            << QByteArray("wayland") << none << own << x << QByteArray("wayland");
    }

    void platformFollowsTheSession() {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QByteArray, runtimeFolder);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, used);
        // Declared before the sockets and the file, so it is destroyed after them and removes what
        // they leave on disk.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray own = QFile::encodeName(folder.path());
        const ListeningSocket live(own + "/live", true);
        const ListeningSocket stale(own + "/stale", false);
        QFile file(folder.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(live.ok && stale.ok);

        // Must come before the first set() call. The destructors also run when a failing QCOMPARE
        // returns early, so one row cannot leak its environment into the next.
        const EnvironmentKept keep[] = {EnvironmentKept("QT_QPA_PLATFORM"),
                                        EnvironmentKept("WAYLAND_DISPLAY"),
                                        EnvironmentKept("XDG_RUNTIME_DIR"),
                                        EnvironmentKept("DISPLAY")};
        // "-" removes the variable, while an empty value leaves it set but empty; the rows tell
        // these apart. "@/live" becomes the test folder's path followed by "/live".
        const auto set = [&](const char* name, QByteArray value) {
            if (value == "-") return qunsetenv(name);
            value.replace('@', own);
            return qputenv(name, value);
        };
        set("QT_QPA_PLATFORM", chosen);
        set("WAYLAND_DISPLAY", waylandDisplay);
        set("XDG_RUNTIME_DIR", runtimeFolder);
        set("DISPLAY", display);
        // The application is already running on its platform, so only the variable written for a
        // later start is checked here.
        mofu::PreferSessionPlatform();
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), used);
    }

    void windowsFaceNamesReachJapaneseFonts_data() {
        QTest::addColumn<QString>("face");
        QTest::newRow("gothic") << QStringLiteral("ＭＳ Ｐゴシック");
        QTest::newRow("rounded") << QStringLiteral("ＤＦＰまるもじ体");
    }

    void windowsFaceNamesReachJapaneseFonts() {
        QFETCH(QString, face);
        // QFont keeps the name it was asked for; QFontInfo reports the font really matched, which
        // shows whether the mapping worked.
        const QFontInfo shown{QFont(face)};
        QVERIFY2(shown.family().contains(QStringLiteral("IPA")) ||
                     shown.family().contains(QStringLiteral("Motoya")),
                 qPrintable(shown.family()));
        // A matching family name is not enough: the font must also have a glyph for a kana.
        QVERIFY(QFontMetrics(QFont(face)).inFont(QChar(0x3082)));  // も
    }
};

int main(int argc, char** argv) {
    // Not QTEST_MAIN, which would create a plain QApplication: the tests need this class's error
    // box and ids. The object must exist before fonts are mapped and tests run.
    mofu::Application app(argc, argv);
    mofu::MapFontNames();
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
