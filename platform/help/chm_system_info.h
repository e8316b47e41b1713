// The few facts the viewer needs from a help archive's "#SYSTEM" file: its title,
// its contents file, its first page and the charset its text is in.
#pragma once

#include <QByteArray>
#include <QString>

namespace mofu::help {

struct ChmSystemInfo {
    QString title;
    QString contentsFile;  // as written by the author, e.g. "contents.hhc"
    QString defaultTopic;  // e.g. "index.html"
    QByteArray charset;    // the code page of the book's language, e.g. "windows-932"
};

// Reads the records of a "#SYSTEM" file; missing or broken records leave fields empty.
// Its texts are UTF-8 when they are valid UTF-8, else in the code page of the language the
// file names, or of `headerLanguage` (the archive header's) when it names none.
ChmSystemInfo ParseChmSystemInfo(const QByteArray& systemFile, quint32 headerLanguage = 0x409);

}  // namespace mofu::help
