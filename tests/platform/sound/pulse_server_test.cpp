// Finding the sound server and its cookie: where the client library would look, without
// making anything; no socket means no server.
#include "platform/sound/pulse_server.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace mofu;

namespace {

const char* const kVariables[] = {"PULSE_SERVER", "PULSE_RUNTIME_PATH", "XDG_RUNTIME_DIR",
                                  "PULSE_COOKIE", "XDG_CONFIG_HOME",    "HOME"};

// Every variable the lookup reads, cleared for a test and put back after it.
class CleanEnvironment {
  public:
    CleanEnvironment() {
        for (const char* name : kVariables) {
            saved_.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            qunsetenv(name);
        }
    }
    ~CleanEnvironment() {
        for (const auto& [name, set, value] : saved_) {
            if (set)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
    }
    CleanEnvironment(const CleanEnvironment&) = delete;
    CleanEnvironment& operator=(const CleanEnvironment&) = delete;

  private:
    struct Saved {
        const char* name;
        bool set;
        QByteArray value;
    };
    QList<Saved> saved_;
};

// A listening socket's file, as a server leaves it.
void MakeSocket(const QString& path) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    QVERIFY(native.size() < static_cast<qsizetype>(sizeof(address.sun_path)));
    memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
    QCOMPARE(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    close(fd);
}

void MakeFile(const QString& path) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(256, 'x'));
}

}  // namespace

class PulseServerTest : public QObject {
    Q_OBJECT

  private slots:
    void findsTheSocketWhereTheLibraryWouldLook_data() {
        QTest::addColumn<QStringList>("setup");  // VARIABLE=relative/dir, socket:path, file:path
        QTest::addColumn<QString>("address");    // "-" for no server
        QTest::newRow("nothing set") << QStringList{} << "-";
        QTest::newRow("runtime folder, no server") << QStringList{"XDG_RUNTIME_DIR=run"} << "-";
        QTest::newRow("runtime folder's server")
            << QStringList{"XDG_RUNTIME_DIR=run", "socket:run/pulse/native"}
            << "unix:run/pulse/native";
        QTest::newRow("a plain file where the socket would be")
            << QStringList{"XDG_RUNTIME_DIR=run", "file:run/pulse/native"} << "-";
        QTest::newRow("the server's own runtime path comes first")
            << QStringList{"XDG_RUNTIME_DIR=run", "socket:run/pulse/native",
                           "PULSE_RUNTIME_PATH=own", "socket:own/native"}
            << "unix:own/native";
        QTest::newRow("and is the only place looked at when named")
            << QStringList{"XDG_RUNTIME_DIR=run", "socket:run/pulse/native",
                           "PULSE_RUNTIME_PATH=own"}
            << "-";
        QTest::newRow("a server named by the user is the library's to find")
            << QStringList{"PULSE_SERVER=tcp:elsewhere"} << "";
    }
    void findsTheSocketWhereTheLibraryWouldLook() {
        QFETCH(QStringList, setup);
        QFETCH(QString, address);
        if (QFileInfo::exists(QStringLiteral("/run/pulse/native")))
            QSKIP("a system-wide sound server runs here");
        CleanEnvironment environment;
        QTemporaryDir dir;
        for (const QString& step : setup) {
            const QString path = dir.filePath(step.section(':', 1));
            if (step.startsWith(QLatin1String("socket:")))
                MakeSocket(path);
            else if (step.startsWith(QLatin1String("file:")))
                MakeFile(path);
            else if (step.startsWith(QLatin1String("PULSE_SERVER=")))
                qputenv("PULSE_SERVER", step.section('=', 1).toUtf8());
            else
                qputenv(step.section('=', 0, 0).toUtf8(),
                        QFile::encodeName(dir.filePath(step.section('=', 1))));
        }
        const auto server = FindPulseServer();
        if (address == QLatin1String("-")) {
            QVERIFY(!server);
            return;
        }
        QVERIFY(server);
        const QString expected =
            address.isEmpty() ? QString() : QStringLiteral("unix:") + dir.filePath(address.mid(5));
        QCOMPARE(QString::fromStdString(server->address), expected);
    }

    void showsAnExistingCookieOrOneThatNeedsNoFile_data() {
        QTest::addColumn<QStringList>("files");  // relative to the home folder
        QTest::addColumn<bool>("ownConfigFolder");
        QTest::addColumn<QString>("cookie");  // relative to the home folder, or absolute
        QTest::newRow("none: all zeros") << QStringList{} << false << "/dev/zero";
        QTest::newRow("the usual place") << QStringList{".config/pulse/cookie", ".pulse-cookie"}
                                         << false << ".config/pulse/cookie";
        QTest::newRow("the old place") << QStringList{".pulse-cookie"} << false << ".pulse-cookie";
        QTest::newRow("a config folder of the user's own")
            << QStringList{"conf/pulse/cookie", ".config/pulse/cookie"} << true
            << "conf/pulse/cookie";
    }
    void showsAnExistingCookieOrOneThatNeedsNoFile() {
        QFETCH(QStringList, files);
        QFETCH(bool, ownConfigFolder);
        QFETCH(QString, cookie);
        CleanEnvironment environment;
        QTemporaryDir home;
        qputenv("HOME", QFile::encodeName(home.path()));
        if (ownConfigFolder) qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("conf")));
        qputenv("PULSE_SERVER", "unix:/nowhere");
        for (const QString& file : files) MakeFile(home.filePath(file));
        const auto server = FindPulseServer();
        QVERIFY(server);
        QCOMPARE(QString::fromStdString(server->cookie),
                 cookie.startsWith('/') ? cookie : home.filePath(cookie));
    }

    void leavesACookieNamedByTheUserToTheLibrary() {
        CleanEnvironment environment;
        qputenv("PULSE_COOKIE", "/somewhere/cookie");
        qputenv("PULSE_SERVER", "unix:/nowhere");
        const auto server = FindPulseServer();
        QVERIFY(server);
        QVERIFY(server->cookie.empty());
    }
};

QTEST_GUILESS_MAIN(PulseServerTest)
#include "pulse_server_test.moc"
