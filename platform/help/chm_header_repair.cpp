#include "chm_header_repair.h"

#include <QtEndian>
#include <cstring>

namespace mofu::help {

namespace {

// The two GUIDs of the file header, {7C01FD10-7BAA-11D0-9E0C-00A0C922E6EC} at 0x18 and
// {7C01FD11-...} at 0x28, as stored.
constexpr unsigned char kFirstHeaderGuid[16] = {0x10, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11,
                                                0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
constexpr unsigned char kSecondHeaderGuid[16] = {0x11, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11,
                                                 0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC};
constexpr qsizetype kFirstGuidAt = 0x18;
constexpr qsizetype kSecondGuidAt = 0x28;

// Where the directory header ("ITSP") is, and the fields of it and of a listing chunk
// ("PMGL") that we read.
constexpr qsizetype kDirectoryOffsetAt = 0x48;
constexpr qsizetype kDirectoryHeaderBytes = 0x54;
constexpr qsizetype kChunkSizeAt = 0x10;
constexpr qsizetype kFirstListingAt = 0x20;
constexpr qsizetype kChunkCountAt = 0x2C;
constexpr qsizetype kPreviousChunkAt = 0x0C;
constexpr quint32 kNoChunk = 0xFFFFFFFF;

quint32 ReadU32(const QByteArray& bytes, qint64 at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

}  // namespace

void MendSecondHeaderGuid(QByteArray* bytes) {
    if (bytes->size() < kSecondGuidAt + 16) return;
    const char* data = bytes->constData();
    if (std::memcmp(data + kFirstGuidAt, kFirstHeaderGuid, 16) != 0 ||
        std::memcmp(data + kSecondGuidAt, kFirstHeaderGuid, 16) != 0) {
        return;
    }
    std::memcpy(bytes->data() + kSecondGuidAt, kSecondHeaderGuid, 16);
}

void MendFirstListingChunk(QByteArray* bytes) {
    if (bytes->size() < kDirectoryOffsetAt + 8) return;
    const qint64 directory = qFromLittleEndian<qint64>(bytes->constData() + kDirectoryOffsetAt);
    if (directory < 0 || directory > bytes->size() - kDirectoryHeaderBytes ||
        std::memcmp(bytes->constData() + directory, "ITSP", 4) != 0) {
        return;
    }
    const qint64 chunkSize = ReadU32(*bytes, directory + kChunkSizeAt);
    const quint32 chunkCount = ReadU32(*bytes, directory + kChunkCountAt);
    const qint64 chunks = directory + kDirectoryHeaderBytes;
    if (chunkSize < kPreviousChunkAt + 4 || chunkSize > bytes->size() - chunks) return;
    const qint64 chunksInFile = (bytes->size() - chunks) / chunkSize;
    // A chunk is only followed when it is whole inside the file and is a listing chunk.
    const auto isListing = [&](quint32 chunk) {
        return chunk < chunkCount && chunk < chunksInFile &&
               std::memcmp(bytes->constData() + chunks + chunk * chunkSize, "PMGL", 4) == 0;
    };
    const quint32 named = ReadU32(*bytes, directory + kFirstListingAt);
    quint32 first = named;
    // At most one step per chunk, so links that run in a circle end too.
    for (quint32 steps = 0; steps < chunkCount && isListing(first); ++steps) {
        const quint32 previous = ReadU32(*bytes, chunks + first * chunkSize + kPreviousChunkAt);
        if (previous == kNoChunk || !isListing(previous)) break;
        first = previous;
    }
    if (first < named) qToLittleEndian(first, bytes->data() + directory + kFirstListingAt);
}

}  // namespace mofu::help
