/*
 * Turns page bytes into text and resolves the character references in text already decoded.
 * DecodeHtml tries candidate encodings in order; DeclaredCharset supplies the one the page names,
 * and DecodeWith answers nullopt when a candidate does not serve, which sends control on to the
 * next. DecodeEntities is a separate pass over a string. The functions share no state and can be
 * called in any order.
 */
#include "html_text.h"

#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace mofu::help {

namespace {

// A declaration must stand in the head; looking further would pick up prose about charsets.
constexpr qsizetype kDeclarationWindow = 2048;

// The longest character reference we decode, "#x10FFFF" or "quot", with room to spare.
constexpr qsizetype kMaxReferenceLength = 10;

bool IsCharsetNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':';
}

// Nullopt means "try the next candidate": no name, a name Qt has no converter for, or, when
// strict, bytes that are malformed in that charset. When not strict, malformed bytes become
// replacement characters instead.
std::optional<QString> DecodeWith(const QByteArray& charset, const QByteArray& bytes, bool strict) {
    if (charset.isEmpty()) return std::nullopt;
    QStringDecoder decoder(charset.constData());
    if (!decoder.isValid()) return std::nullopt;
    // The conversion runs on assignment to a QString, so the type must stay spelled out: with
    // auto, hasError() below would be asked before anything was decoded.
    QString text = decoder.decode(bytes);
    if (strict && decoder.hasError()) return std::nullopt;
    return text;
}

}  // namespace

// The result is lower case because the whole head is lowered first; DecodeHtml's prefix tests
// depend on that. For content="text/html; charset=Shift_JIS" it returns "shift_jis", stopping at
// the closing quote.
QByteArray DeclaredCharset(const QByteArray& html) {
    QByteArray head = html.first(std::min(html.size(), kDeclarationWindow)).toLower();
    const qsizetype body = head.indexOf("<body");
    if (body >= 0) head.truncate(body);
    for (qsizetype at = head.indexOf("charset"); at >= 0; at = head.indexOf("charset", at + 1)) {
        qsizetype i = at + 7;
        while (i < head.size() && (head[i] == ' ' || head[i] == '\t')) ++i;
        // The word without an equals sign is no declaration; the search resumes at the next
        // occurrence.
        if (i >= head.size() || head[i] != '=') continue;
        ++i;
        while (i < head.size() &&
               (head[i] == ' ' || head[i] == '\t' || head[i] == '"' || head[i] == '\'')) {
            ++i;
        }
        const qsizetype start = i;
        while (i < head.size() && IsCharsetNameByte(head[i])) ++i;
        // An empty value such as charset="" followed by ">" leaves nothing between start and i, so
        // the search goes on.
        if (i > start) return head.mid(start, i - start);
    }
    return {};
}

QString DecodeHtml(const QByteArray& html, const QByteArray& fallbackCharset) {
    if (const auto bom = QStringConverter::encodingForData(html)) {
        QStringDecoder decoder(*bom);
        return decoder.decode(html);
    }
    QByteArray declared = DeclaredCharset(html);
    // Without a byte order mark a page that says UTF-16 is really ASCII-compatible.
    if (declared.startsWith("utf-16") || declared.startsWith("utf-32")) declared = "utf-8";
    // Not strict, so a page with a few bad bytes still gets its declared charset.
    if (auto text = DecodeWith(declared, html, false)) return *text;
    // Strict, because a lenient UTF-8 attempt would accept any bytes and the candidates below
    // would never be reached.
    if (auto text = DecodeWith("utf-8", html, true)) return *text;
    if (auto text = DecodeWith(fallbackCharset, html, false)) return *text;
    if (auto text = DecodeWith("windows-1252", html, false)) return *text;
    // Latin-1 maps every byte to a character, so this last step cannot fail.
    return QString::fromLatin1(html);
}

// Works in one pass and never rescans its output: "&amp;lt;" becomes "&lt;", not "<".
QString DecodeEntities(const QString& text) {
    if (!text.contains(u'&')) return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        // References are short: look for the semicolon only just ahead, which also keeps a
        // value full of bare ampersands from being scanned to its end again and again.
        const qsizetype nearby =
            c == u'&' ? QStringView(text).mid(i + 1, kMaxReferenceLength).indexOf(u';') : -1;
        const qsizetype semicolon = nearby < 0 ? -1 : i + 1 + nearby;
        if (semicolon < 0) {
            out.append(c);
            ++i;
            continue;
        }
        // For "&#12477;" at i = 0 the semicolon is at 7, so the name is the six characters
        // "#12477" and scanning resumes at 8.
        const QStringView name = QStringView(text).mid(i + 1, semicolon - i - 1);
        char32_t codePoint = 0;
        bool known = true;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            const uint value = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            const bool valid =
                ok && value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
            // Zero, surrogates, overflow and missing digits become U+FFFD, and the reference is
            // still consumed.
            codePoint = valid ? value : 0xFFFD;
        } else if (name == u"amp") {
            codePoint = u'&';
        } else if (name == u"lt") {
            codePoint = u'<';
        } else if (name == u"gt") {
            codePoint = u'>';
        } else if (name == u"quot") {
            codePoint = u'"';
        } else if (name == u"apos") {
            codePoint = u'\'';
        } else if (name == u"nbsp") {
            codePoint = 0xA0;
        } else {
            known = false;
        }
        // Only the ampersand is copied, so a real reference inside the rejected span is still
        // found: in "&T &amp;" the first name is "T &amp", yet the second ampersand is decoded on
        // its own turn.
        if (!known) {
            out.append(c);
            ++i;
            continue;
        }
        out.append(QString::fromUcs4(&codePoint, 1));
        i = semicolon + 1;
    }
    return out;
}

}  // namespace mofu::help
