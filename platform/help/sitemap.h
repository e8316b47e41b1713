// The table of contents of a help archive: its ".hhc" sitemap read into a tree.
#pragma once

#include <QString>
#include <vector>

namespace mofu::help {

struct SitemapEntry {
    QString name;   // the title shown in the tree
    QString local;  // the page inside the archive, as written ("rules.html#top"); may be empty
    std::vector<SitemapEntry> children;
};

// Nesting deeper than this is flattened onto the deepest level, so a hostile file cannot
// make the tree (or its destruction) recurse without end.
inline constexpr int kMaxSitemapDepth = 32;

// Reads the <UL>/<LI>/<OBJECT type="text/sitemap"> structure of a decoded ".hhc" file.
// Tolerant: unknown tags are skipped and unclosed lists end with the text.
std::vector<SitemapEntry> ParseSitemap(const QString& html);

}  // namespace mofu::help
