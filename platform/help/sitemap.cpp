#include "sitemap.h"

#include "html_text.h"

namespace mofu::help {

namespace {

struct Tag {
    QString name;  // lower case, "/ul" for a closing tag
    QString type;  // the type attribute (objects)
    QString paramName;
    QString paramValue;
};

bool IsSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Reads the attributes of a tag whose name ends at `i`, up to the closing '>'.
// Returns the position after the tag.
qsizetype ReadAttributes(const QString& html, qsizetype i, Tag* tag) {
    const qsizetype size = html.size();
    while (i < size) {
        while (i < size && (IsSpace(html[i]) || html[i] == u'/')) ++i;
        if (i >= size) break;
        if (html[i] == u'>') return i + 1;
        const qsizetype nameStart = i;
        while (i < size && !IsSpace(html[i]) && html[i] != u'=' && html[i] != u'>') ++i;
        const QString name = html.mid(nameStart, i - nameStart).toLower();
        while (i < size && IsSpace(html[i])) ++i;
        QString value;
        if (i < size && html[i] == u'=') {
            ++i;
            while (i < size && IsSpace(html[i])) ++i;
            if (i < size && (html[i] == u'"' || html[i] == u'\'')) {
                const QChar quote = html[i++];
                const qsizetype end = html.indexOf(quote, i);
                const qsizetype stop = end < 0 ? size : end;
                value = html.mid(i, stop - i);
                i = end < 0 ? size : end + 1;
            } else {
                const qsizetype valueStart = i;
                while (i < size && !IsSpace(html[i]) && html[i] != u'>') ++i;
                value = html.mid(valueStart, i - valueStart);
            }
        }
        value = DecodeEntities(value);
        if (name == u"type") tag->type = value.toLower();
        if (name == u"name") tag->paramName = value.toLower();
        if (name == u"value") tag->paramValue = value;
    }
    return size;
}

// Reads the tag starting at the '<' at `i`; comments and declarations give an empty name.
qsizetype ReadTag(const QString& html, qsizetype i, Tag* tag) {
    const qsizetype size = html.size();
    if (html.mid(i, 4) == u"<!--") {
        const qsizetype end = html.indexOf(u"-->", i + 4);
        return end < 0 ? size : end + 3;
    }
    qsizetype j = i + 1;
    const qsizetype nameStart = j;
    if (j < size && html[j] == u'/') ++j;
    while (j < size && (html[j].isLetterOrNumber() || html[j] == u'!')) ++j;
    tag->name = html.mid(nameStart, j - nameStart).toLower();
    return ReadAttributes(html, j, tag);
}

class SitemapBuilder {
  public:
    SitemapBuilder() { levels_.push_back(&roots_); }

    void OpenList() {
        std::vector<SitemapEntry>* level = levels_.back();
        // A list opens under the entry before it; with none, or too deep, it continues the
        // current level. Only the deepest level ever grows, so the pointers stay valid.
        if (level->empty() || static_cast<int>(levels_.size()) > kMaxSitemapDepth) {
            levels_.push_back(level);
        } else {
            levels_.push_back(&level->back().children);
        }
    }

    void CloseList() {
        if (levels_.size() > 1) levels_.pop_back();
    }

    void Add(SitemapEntry entry) { levels_.back()->push_back(std::move(entry)); }

    std::vector<SitemapEntry> Take() { return std::move(roots_); }

  private:
    std::vector<SitemapEntry> roots_;
    std::vector<std::vector<SitemapEntry>*> levels_;
};

}  // namespace

std::vector<SitemapEntry> ParseSitemap(const QString& html) {
    SitemapBuilder builder;
    bool inEntry = false;
    SitemapEntry entry;
    qsizetype i = html.indexOf(u'<');
    while (i >= 0 && i < html.size()) {
        Tag tag;
        const qsizetype next = ReadTag(html, i, &tag);
        if (tag.name == u"ul") {
            builder.OpenList();
        } else if (tag.name == u"/ul") {
            builder.CloseList();
        } else if (tag.name == u"object") {
            inEntry = tag.type == u"text/sitemap";
            entry = SitemapEntry();
        } else if (tag.name == u"param" && inEntry) {
            // An entry may carry several Name/Local pairs; the first of each is the one shown.
            if (tag.paramName == u"name" && entry.name.isEmpty()) entry.name = tag.paramValue;
            if (tag.paramName == u"local" && entry.local.isEmpty()) entry.local = tag.paramValue;
        } else if (tag.name == u"/object" && inEntry) {
            inEntry = false;
            if (!entry.name.isEmpty() || !entry.local.isEmpty()) builder.Add(std::move(entry));
            entry = SitemapEntry();
        }
        i = html.indexOf(u'<', next);
    }
    return builder.Take();
}

}  // namespace mofu::help
