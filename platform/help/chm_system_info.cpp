#include "chm_system_info.h"

#include <QStringDecoder>
#include <QtEndian>

#include "code_page.h"

namespace mofu::help {

namespace {

// Record codes of the "#SYSTEM" file that we use.
constexpr quint16 kContentsFileCode = 0;
constexpr quint16 kDefaultTopicCode = 2;
constexpr quint16 kTitleCode = 3;
constexpr quint16 kLanguageCode = 4;  // starts with the language id

// Record strings are zero-terminated and in the compiler's code page; ours are UTF-8,
// so text that is valid UTF-8 is taken as such, and anything else in the book's code page.
QString RecordText(QByteArrayView data, const QByteArray& charset) {
    const qsizetype end = data.indexOf('\0');
    if (end >= 0) data = data.first(end);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(data);
    if (utf8.hasError()) {
        QStringDecoder local(charset.constData());
        text = local.isValid() ? local.decode(data) : QString::fromLatin1(data);
    }
    return text.trimmed();
}

}  // namespace

ChmSystemInfo ParseChmSystemInfo(const QByteArray& systemFile, quint32 headerLanguage) {
    quint32 language = headerLanguage;
    QByteArrayView contentsFile, defaultTopic, title;
    // A 4-byte version, then records of {code: u16, length: u16, data}.
    qsizetype position = 4;
    while (position + 4 <= systemFile.size()) {
        const auto* record = reinterpret_cast<const uchar*>(systemFile.constData() + position);
        const quint16 code = qFromLittleEndian<quint16>(record);
        const quint16 length = qFromLittleEndian<quint16>(record + 2);
        position += 4;
        if (length > systemFile.size() - position) break;
        const QByteArrayView data(systemFile.constData() + position, length);
        position += length;
        switch (code) {
            case kContentsFileCode:
                contentsFile = data;
                break;
            case kDefaultTopicCode:
                defaultTopic = data;
                break;
            case kTitleCode:
                title = data;
                break;
            case kLanguageCode:
                if (data.size() >= 4) language = qFromLittleEndian<quint32>(data.data());
                break;
            default:
                break;
        }
    }
    // The language record may come after the texts: decode them once all are read.
    ChmSystemInfo info;
    info.charset = CharsetOfLanguage(language);
    info.contentsFile = RecordText(contentsFile, info.charset);
    info.defaultTopic = RecordText(defaultTopic, info.charset);
    info.title = RecordText(title, info.charset);
    return info;
}

}  // namespace mofu::help
