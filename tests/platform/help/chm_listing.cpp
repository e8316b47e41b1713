/*
 * Takes the directory of a CHM file apart into entries and builds a copy of the file around a new
 * one. Both ways start from Directory, which locates the chunks from the header: ReadChmListing
 * walks them and decodes names and numbers, while WithChmListing packs entries into fresh chunks
 * of the same size and splices them between the parts before and after. The splice can change the
 * directory's size, so the header's lengths and offsets are then corrected. Offsets are taken from
 * the bytes as they stand, so callers must pass a whole, well-formed file.
 */
#include "chm_listing.h"

#include <QtEndian>

namespace mofu::help {

namespace {

// Where the fields of the file header ("ITSF"), header section 0 and the directory header
// ("ITSP") are, and the shape of a listing chunk ("PMGL").
constexpr qsizetype kDirectoryOffsetAt = 0x48;
constexpr qsizetype kDirectoryLengthAt = 0x50;
constexpr qsizetype kContentOffsetAt = 0x58;
constexpr qsizetype kFileLengthAt = 0x68;
constexpr qsizetype kDirectoryHeaderBytes = 0x54;
constexpr qsizetype kChunkSizeAt = 0x10;
constexpr qsizetype kIndexRootAt = 0x1C;
constexpr qsizetype kFirstListingAt = 0x20;
constexpr qsizetype kLastListingAt = 0x24;
constexpr qsizetype kChunkCountAt = 0x2C;
constexpr qsizetype kChunkHeaderBytes = 20;

template <typename T>
T Read(const QByteArray& bytes, qsizetype at) {
    return qFromLittleEndian<T>(bytes.constData() + at);
}

template <typename T>
void Write(QByteArray* bytes, qsizetype at, T value) {
    qToLittleEndian(value, bytes->data() + at);
}

// Numbers in the listing: seven bits a byte, most significant first, the top bit set on
// every byte but the last.
quint64 ReadNumber(const QByteArray& chunk, qsizetype* at) {
    quint64 value = 0;
    uchar byte = 0;
    do {
        byte = static_cast<uchar>(chunk.at((*at)++));
        // The bytes 0x81 0x00 give (1 << 7) | 0 = 128.
        value = (value << 7) | (byte & 0x7F);
    } while ((byte & 0x80) != 0);
    return value;
}

void AppendNumber(QByteArray* chunk, quint64 value) {
    QByteArray groups;
    do {
        // The lowest group is made first and alone lacks the top bit; higher groups go in front of
        // it. 128 gives 0x00, then 0x81 before it, and zero still gives one byte.
        groups.prepend(static_cast<char>((value & 0x7F) | (groups.isEmpty() ? 0 : 0x80)));
        value >>= 7;
    } while (value != 0);
    chunk->append(groups);
}

// Members are initialized in the order they are declared, so offset has to stay first: the other
// two are read relative to it.
struct Directory {
    qsizetype offset;
    qsizetype chunkSize;
    quint32 chunkCount;

    explicit Directory(const QByteArray& chm)
        : offset(Read<qint64>(chm, kDirectoryOffsetAt)),
          chunkSize(Read<quint32>(chm, offset + kChunkSizeAt)),
          chunkCount(Read<quint32>(chm, offset + kChunkCountAt)) {}

    qsizetype ChunksStart() const { return offset + kDirectoryHeaderBytes; }
    qsizetype ChunksEnd() const { return ChunksStart() + chunkCount * chunkSize; }
};

}  // namespace

std::vector<ChmListingEntry> ReadChmListing(const QByteArray& chm) {
    const Directory directory(chm);
    std::vector<ChmListingEntry> entries;
    for (quint32 chunkNumber = 0; chunkNumber < directory.chunkCount; ++chunkNumber) {
        const QByteArray chunk = chm.mid(
            directory.ChunksStart() + chunkNumber * directory.chunkSize, directory.chunkSize);
        if (!chunk.startsWith("PMGL")) continue;
        const quint16 count = Read<quint16>(chunk, chunk.size() - 2);
        qsizetype at = kChunkHeaderBytes;
        for (quint16 i = 0; i < count; ++i) {
            ChmListingEntry entry;
            const auto nameLength = static_cast<qsizetype>(ReadNumber(chunk, &at));
            entry.name = chunk.mid(at, nameLength);
            at += nameLength;
            entry.section = ReadNumber(chunk, &at);
            entry.offset = ReadNumber(chunk, &at);
            entry.length = ReadNumber(chunk, &at);
            entries.push_back(entry);
        }
    }
    return entries;
}

QByteArray WithChmListing(const QByteArray& chm, const std::vector<ChmListingEntry>& entries,
                          quint32 chunkCount, quint32 namedFirst) {
    const Directory old(chm);
    QByteArray chunks;
    // Rounded up so that no entry is left over: 10 entries over 3 chunks give 4, and the chunks
    // hold 4, 4 and 2. chunkCount must be at least 1.
    const size_t perChunk = (entries.size() + chunkCount - 1) / chunkCount;
    for (quint32 chunkNumber = 0; chunkNumber < chunkCount; ++chunkNumber) {
        QByteArray body;
        quint16 count = 0;
        for (size_t i = chunkNumber * perChunk; i < entries.size() && count < perChunk;
             ++i, ++count) {
            AppendNumber(&body, entries[i].name.size());
            body.append(entries[i].name);
            AppendNumber(&body, entries[i].section);
            AppendNumber(&body, entries[i].offset);
            AppendNumber(&body, entries[i].length);
        }
        QByteArray chunk(old.chunkSize, '\0');
        // The free space includes the two bytes of the entry count at the chunk's end. The body
        // must leave those two free, or the count written below lands on its last entry.
        const auto freeBytes =
            static_cast<quint32>(old.chunkSize - kChunkHeaderBytes - body.size());
        chunk.replace(0, 4, "PMGL");
        Write<quint32>(&chunk, 4, freeBytes);
        Write<qint32>(&chunk, 12, chunkNumber == 0 ? -1 : qint32(chunkNumber - 1));
        Write<qint32>(&chunk, 16, chunkNumber + 1 == chunkCount ? -1 : qint32(chunkNumber + 1));
        chunk.replace(kChunkHeaderBytes, body.size(), body);
        Write<quint16>(&chunk, chunk.size() - 2, count);
        chunks.append(chunk);
    }

    QByteArray result = chm.first(old.ChunksStart()) + chunks + chm.mid(old.ChunksEnd());
    // Negative when the new listing has fewer chunks than the old one; what follows the directory
    // shifts by this much.
    const qint64 moved = chunks.size() - (old.ChunksEnd() - old.ChunksStart());
    Write<qint64>(&result, kDirectoryLengthAt, kDirectoryHeaderBytes + chunks.size());
    Write<qint64>(&result, kContentOffsetAt, Read<qint64>(chm, kContentOffsetAt) + moved);
    Write<qint64>(&result, kFileLengthAt, Read<qint64>(chm, kFileLengthAt) + moved);
    Write<qint32>(&result, old.offset + kIndexRootAt, -1);
    Write<quint32>(&result, old.offset + kFirstListingAt, namedFirst);
    Write<quint32>(&result, old.offset + kLastListingAt, chunkCount - 1);
    Write<quint32>(&result, old.offset + kChunkCountAt, chunkCount);
    return result;
}

}  // namespace mofu::help
