// libFuzzer target for everything the help reader does with an untrusted file: opening a
// CHM from bytes, listing and extracting its files, and parsing text as a contents sitemap.
#include <cstddef>
#include <cstdint>

#include "chm_system_info.h"
#include "help_book.h"
#include "html_text.h"
#include "sitemap.h"

namespace {

// Enough files to reach both sections and the decompressor's restarts, few enough to keep
// each run fast.
constexpr int kFilesExtracted = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // The same bytes as text: the parsers see mutations no valid archive would carry.
    mofu::help::ParseSitemap(mofu::help::DecodeHtml(bytes));
    mofu::help::ParseChmSystemInfo(bytes);

    mofu::help::HelpBook book;
    if (book.OpenBytes(bytes) != mofu::help::HelpBookStatus::Open) return 0;
    int extracted = 0;
    for (const QString& name : book.FileNames()) {
        if (extracted++ == kFilesExtracted) break;
        book.ReadFile(mofu::help::HelpBook::PageUrl(name));
    }
    return 0;
}
