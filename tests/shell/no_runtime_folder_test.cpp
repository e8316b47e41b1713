// Started with no usable XDG_RUNTIME_DIR (unset, empty, a missing folder, one open to others,
// one of another owner), starting the application makes no runtime folder: not the missing
// one, none in the temporary folder (Qt's own fallback would), says nothing about it, and
// leaves XDG_RUNTIME_DIR and TMPDIR as they were.
// Its own program: the environment has to be set before the application object exists.
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <unistd.h>

#include "shell/application.h"

namespace {

struct Setup {
    const char* name;
    std::optional<QByteArray> runtimeFolder;  // none: unset
};

bool Fail(const char* setup, const QString& what) {
    std::fprintf(stderr, "FAIL: %s: %s\n", setup, qPrintable(what));
    return false;
}

bool StartsWithoutMaking(int& argc, char** argv, const Setup& setup, const QString& temp,
                         const QString& runtimeParent) {
    if (setup.runtimeFolder)
        qputenv("XDG_RUNTIME_DIR", *setup.runtimeFolder);
    else
        qunsetenv("XDG_RUNTIME_DIR");
    const auto entries = [](const QString& folder) {
        QStringList found;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) found << it.next();
        return found;
    };
    const QStringList before = entries(runtimeParent);
    {
        mofu::Application app(argc, argv);
        const QStringList made = entries(temp);
        if (!made.isEmpty()) return Fail(setup.name, "made " + made.join(' '));
        if (entries(runtimeParent) != before)
            return Fail(setup.name, "made " + entries(runtimeParent).join(' '));
        if (qgetenv("TMPDIR") != QFile::encodeName(temp))
            return Fail(setup.name, "TMPDIR is " + qEnvironmentVariable("TMPDIR"));
        if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") != setup.runtimeFolder.has_value() ||
            (setup.runtimeFolder && qgetenv("XDG_RUNTIME_DIR") != *setup.runtimeFolder))
            return Fail(setup.name, "XDG_RUNTIME_DIR is " + qEnvironmentVariable("XDG_RUNTIME_DIR"));
    }
    std::printf("PASS: %s: no runtime folder made\n", setup.name);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir temp, runtimeParent;
    if (!temp.isValid() || !runtimeParent.isValid()) return 2;
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        std::fprintf(stderr, "message: %s\n", qPrintable(message));
    });
    const QByteArray parent = QFile::encodeName(runtimeParent.path());
    const QByteArray open = parent + "/open", theirs = parent + "/theirs";
    if (!QDir().mkdir(QString::fromLocal8Bit(open), QFile::Permissions(0x7755)) ||
        !QDir().mkdir(QString::fromLocal8Bit(theirs), QFile::Permissions(0x7700)))
        return 2;
    // Another user's folder: made so where the test may give it away, else the root folder.
    const bool givenAway = chown(theirs.constData(), 65534, 65534) == 0;
    const Setup setups[] = {
        {"unset", std::nullopt},
        {"empty", QByteArray()},
        {"a missing folder", parent + "/missing"},
        {"a folder open to others", open},
        {"a folder of another owner", givenAway ? theirs : QByteArray("/")},
    };
    bool passed = true;
    for (const Setup& setup : setups)
        passed = StartsWithoutMaking(argc, argv, setup, temp.path(), runtimeParent.path()) && passed;
    return passed ? 0 : 1;
}
