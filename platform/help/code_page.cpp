#include "code_page.h"

namespace mofu::help {

namespace {

// The ANSI code page of a language: by its primary language (the low ten bits of the id),
// and for Chinese and Serbo-Croatian by the whole id, which says the script.
int CodePage(quint32 languageId) {
    const quint32 id = languageId & 0xFFFF;
    switch (id & 0x3FF) {
        case 0x11:  // Japanese
            return 932;
        case 0x04:  // Chinese: simplified for the mainland and Singapore, else traditional
            return id == 0x0804 || id == 0x1004 ? 936 : 950;
        case 0x12:  // Korean
            return 949;
        case 0x1E:  // Thai
            return 874;
        case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1B: case 0x1C: case 0x24:
            return 1250;  // Czech, Hungarian, Polish, Romanian, Slovak, Albanian, Slovenian
        case 0x1A:  // Croatian and Latin Serbian and Bosnian; Cyrillic Serbian and Bosnian
            return id == 0x0C1A || id == 0x1C1A || id == 0x201A ? 1251 : 1250;
        case 0x02: case 0x19: case 0x22: case 0x23: case 0x2F: case 0x3F: case 0x40: case 0x44:
        case 0x50:
            return 1251;  // Bulgarian, Russian, Ukrainian, Belarusian, Macedonian, Kazakh,
                          // Kyrgyz, Tatar, Mongolian
        case 0x08:  // Greek
            return 1253;
        case 0x1F:  // Turkish
            return 1254;
        case 0x2C: case 0x43:  // Azerbaijani and Uzbek: Latin, or Cyrillic
            return (id >> 10) == 2 ? 1251 : 1254;
        case 0x0D:  // Hebrew
            return 1255;
        case 0x01: case 0x20: case 0x29:
            return 1256;  // Arabic, Urdu, Persian
        case 0x25: case 0x26: case 0x27:
            return 1257;  // Estonian, Latvian, Lithuanian
        case 0x2A:  // Vietnamese
            return 1258;
        default:
            return 1252;
    }
}

}  // namespace

QByteArray CharsetOfLanguage(quint32 languageId) {
    return "windows-" + QByteArray::number(CodePage(languageId));
}

}  // namespace mofu::help
