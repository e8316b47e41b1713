// With no XDG_RUNTIME_DIR, starting the application makes no runtime folder in the temporary
// folder (Qt's own fallback would), says nothing about it, and leaves TMPDIR as it was.
// Its own program: the environment has to be set before the application object exists.
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>

#include "shell/application.h"

int main(int argc, char** argv) {
    QTemporaryDir temp;
    if (!temp.isValid()) return 2;
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        std::fprintf(stderr, "message: %s\n", qPrintable(message));
    });
    {
        mofu::Application app(argc, argv);
        const QStringList made =
            QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        if (!made.isEmpty()) {
            std::fprintf(stderr, "FAIL: made %s\n", qPrintable(made.join(' ')));
            return 1;
        }
        if (qgetenv("TMPDIR") != QFile::encodeName(temp.path())) {
            std::fprintf(stderr, "FAIL: TMPDIR is %s\n", qgetenv("TMPDIR").constData());
            return 1;
        }
    }
    std::puts("PASS: no runtime folder made");
    return 0;
}
