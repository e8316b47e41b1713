// The few facts the viewer needs from a help archive's "#SYSTEM" file: its title,
// its contents file and its first page.
#pragma once

#include <QByteArray>
#include <QString>

namespace mofu::help {

struct ChmSystemInfo {
    QString title;
    QString contentsFile;  // as written by the author, e.g. "contents.hhc"
    QString defaultTopic;  // e.g. "index.html"
};

// Reads the records of a "#SYSTEM" file; missing or broken records leave fields empty.
ChmSystemInfo ParseChmSystemInfo(const QByteArray& systemFile);

}  // namespace mofu::help
