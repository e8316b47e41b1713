/*
 * Turns a bare data file name into a path to open, testing only the working directory's candidate
 * for existence.
 */
#include "data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace mofu {

QString FindDataFile(const QString& bareName) {
    const QFileInfo inWorkingDir(QDir::current(), bareName);
    if (inWorkingDir.exists()) return inWorkingDir.absoluteFilePath();
    return QDir(QCoreApplication::applicationDirPath()).filePath(bareName);
}

}  // namespace mofu
