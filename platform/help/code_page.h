// The charset a help book's text is in when the book declares none: help compilers write
// in the Windows code page of the book's language (932 for Japanese, 1252 for Western...).
#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace mofu::help {

// A charset name QStringDecoder knows ("windows-932"), for a Windows language id (0x0411);
// Windows-1252 for languages written in the Latin alphabet and for ids we do not know.
QByteArray CharsetOfLanguage(quint32 languageId);

}  // namespace mofu::help
