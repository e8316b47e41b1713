#include "chm_system_info.h"

#include <QtEndian>

namespace mofu::help {

namespace {

// Record codes of the "#SYSTEM" file that we use.
constexpr quint16 kContentsFileCode = 0;
constexpr quint16 kDefaultTopicCode = 2;
constexpr quint16 kTitleCode = 3;

// Record strings are zero-terminated and in the compiler's code page; ours are UTF-8,
// and anything that is not valid UTF-8 is read as Latin-1 rather than dropped.
QString RecordText(QByteArrayView data) {
    const qsizetype end = data.indexOf('\0');
    if (end >= 0) data = data.first(end);
    QString text = QString::fromUtf8(data);
    if (text.contains(QChar::ReplacementCharacter)) text = QString::fromLatin1(data);
    return text.trimmed();
}

}  // namespace

ChmSystemInfo ParseChmSystemInfo(const QByteArray& systemFile) {
    ChmSystemInfo info;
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
                info.contentsFile = RecordText(data);
                break;
            case kDefaultTopicCode:
                info.defaultTopic = RecordText(data);
                break;
            case kTitleCode:
                info.title = RecordText(data);
                break;
            default:
                break;
        }
    }
    return info;
}

}  // namespace mofu::help
