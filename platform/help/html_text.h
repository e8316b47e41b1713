// Turning the bytes of a help page into text: the charset the page declares, else a
// sensible guess (never the blind UTF-8 a text browser would assume).
#pragma once

#include <QByteArray>
#include <QString>

namespace mofu::help {

// The charset named in the page's first bytes ("<meta charset=...>" or a content-type
// meta), empty when there is none.
QByteArray DeclaredCharset(const QByteArray& html);

// Decodes a page: a byte order mark wins, then the declared charset if we know it,
// then UTF-8 when the bytes are valid UTF-8, then `fallbackCharset` (e.g. the archive's
// code page), and finally Windows-1252.
QString DecodeHtml(const QByteArray& html, const QByteArray& fallbackCharset = {});

// Replaces character references (&amp;, &#12477;, &#x30bd;, ...) in an attribute value.
QString DecodeEntities(const QString& text);

}  // namespace mofu::help
