// How far the entries of a CHM archive may reach. A directory entry names an offset and a
// length, and nothing else stops a damaged one from asking for more than the file could
// ever hold; these limits follow from the file's real size instead.
#pragma once

#include <mspack.h>

#include <QtGlobal>

namespace mofu::help {

class ChmEntryLimits {
  public:
    // Whole compressed sections of real help decompress to 3 to 12 times their size (ours
    // about 3, a 16 MB reference manual with 20,000 pages 11.6); only runs of padding do
    // better, a few hundred times over one reset interval, never over a whole section.
    // A section may decompress to this many times its stored size and no more.
    static constexpr qint64 kMaxCompressionRatio = 128;
    // One entry is held in memory whole. The largest seen in real help is a 10.8 MB
    // keyword index; this leaves room for six times that.
    static constexpr qint64 kMaxEntryBytes = 64 * 1024 * 1024;

    // Limits for `header` as read from a file of `fileBytes` bytes.
    ChmEntryLimits(const mschmd_header& header, qint64 fileBytes);

    // Whether the whole of `file` lies inside what its section can hold.
    bool Allows(const mschmd_file& file) const;

    // The bytes each section can hold: the plain one what the file has after its start,
    // the compressed one its stored stream times the ratio above.
    qint64 PlainSectionBytes() const { return plainSectionBytes_; }
    qint64 CompressedSectionBytes() const { return compressedSectionBytes_; }

  private:
    qint64 plainSectionBytes_ = 0;
    qint64 compressedSectionBytes_ = 0;
};

}  // namespace mofu::help
