#include "chm_entry_limits.h"

#include <algorithm>

namespace mofu::help {

namespace {

// How many bytes of `available` a stretch at `offset` claiming `length` really has.
qint64 BytesWithin(qint64 offset, qint64 length, qint64 available) {
    if (offset < 0 || length < 0 || offset > available) return 0;
    return std::min(length, available - offset);
}

}  // namespace

ChmEntryLimits::ChmEntryLimits(const mschmd_header& header, qint64 fileBytes) {
    plainSectionBytes_ = BytesWithin(header.sec0.offset, fileBytes, fileBytes);
    const mschmd_file* content = header.sec1.content;
    if (content != nullptr && content->section != nullptr && content->section->id == 0) {
        const qint64 stored = BytesWithin(content->offset, content->length, plainSectionBytes_);
        // The stored stream is in memory, so this product is far from overflowing.
        compressedSectionBytes_ = stored * kMaxCompressionRatio;
    }
}

bool ChmEntryLimits::Allows(const mschmd_file& file) const {
    if (file.section == nullptr || file.offset < 0 || file.length < 0) return false;
    if (file.length > kMaxEntryBytes) return false;
    const qint64 sectionBytes =
        file.section->id == 0 ? plainSectionBytes_ : compressedSectionBytes_;
    // Compared without adding: both come from the file and may be near the top of the range.
    return file.offset <= sectionBytes && file.length <= sectionBytes - file.offset;
}

}  // namespace mofu::help
