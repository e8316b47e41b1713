// Rewrites the directory of a small CHM file, for tests that need a header or directory
// entries no compiler of ours would write: claims of absurd sizes, a listing over several
// chunks. It reads and writes the layout our help compiler produces (version 3 header,
// directory without an index) and nothing more.
#pragma once

#include <QByteArray>
#include <vector>

namespace mofu::help {

struct ChmListingEntry {
    QByteArray name;
    quint64 section = 0;
    quint64 offset = 0;
    quint64 length = 0;
};

// The entries of the file's listing chunks, in order.
std::vector<ChmListingEntry> ReadChmListing(const QByteArray& chm);

// The file with its listing written anew: `entries` spread in order over `chunkCount`
// chunks linked one after the other, the header naming chunk `namedFirst` as the first.
// The content section moves along with the directory's new size.
QByteArray WithChmListing(const QByteArray& chm, const std::vector<ChmListingEntry>& entries,
                          quint32 chunkCount = 1, quint32 namedFirst = 0);

}  // namespace mofu::help
