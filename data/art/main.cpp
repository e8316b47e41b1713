// mofu-art: draws the game's pictures, icons and drop sound.
//
//   mofu-art DATADIR                    write every file into DATADIR
//   mofu-art --check DATADIR            verify the files in DATADIR
//   mofu-art --preview OUTDIR DATADIR   compose preview pictures from them
#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

#include "art_check.h"
#include "art_files.h"
#include "preview.h"

int main(int argc, char* argv[]) {
    // Headless: the tool only paints into images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments().mid(1);
    if (args.size() == 1 && !args[0].startsWith(QLatin1Char('-'))) {
        return mofu::art::WriteAllArt(args[0]) ? 0 : 1;
    }
    if (args.size() == 2 && args[0] == QLatin1String("--check")) {
        return mofu::art::CheckArt(args[1]) ? 0 : 1;
    }
    if (args.size() == 3 && args[0] == QLatin1String("--preview")) {
        return mofu::art::WritePreviews(args[2], args[1]) ? 0 : 1;
    }
    QTextStream(stderr) << "usage: mofu-art DATADIR | --check DATADIR | --preview OUTDIR DATADIR\n";
    return 2;
}
