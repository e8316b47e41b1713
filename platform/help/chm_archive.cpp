#include "chm_archive.h"

#include <QHash>
#include <optional>

#include "chm_entry_limits.h"
#include "chm_header_repair.h"
#include "memory_mspack_system.h"

namespace mofu::help {

namespace {

// libmspack names the archive only to hand the name back to our open(); any name will do.
constexpr char kArchiveName[] = "help.chm";

// libmspack decompresses forward from where it last stopped, however far away the next
// file lies; a fresh decompressor starts instead at the reset point nearest the file.
// Beyond this gap starting afresh is the quicker way.
constexpr qint64 kMaxForwardGap = 1024 * 1024;

}  // namespace

struct ChmArchive::Parts {
    explicit Parts(QByteArray data) : bytes(std::move(data)), system(bytes) {}
    ~Parts() {
        if (header != nullptr) decompressor->close(decompressor, header);
        if (decompressor != nullptr) mspack_destroy_chm_decompressor(decompressor);
    }

    // Drops the decompression state but keeps the directory: the header is plain data
    // that any decompressor over the same system can read from and close.
    bool RestartDecompressor() {
        mschm_decompressor* fresh = mspack_create_chm_decompressor(system.System());
        if (fresh == nullptr) return false;
        mspack_destroy_chm_decompressor(decompressor);
        decompressor = fresh;
        compressedPosition = 0;
        return true;
    }

    QByteArray bytes;
    MemoryMspackSystem system;
    mschm_decompressor* decompressor = nullptr;
    mschmd_header* header = nullptr;
    std::optional<ChmEntryLimits> limits;
    // The directory by name, built once: a large help file has tens of thousands of files.
    QStringList names;
    QHash<QString, mschmd_file*> byName;
    QHash<QString, QString> nameByFoldedName;
    // Where in the compressed section the last extraction stopped.
    qint64 compressedPosition = 0;
};

std::unique_ptr<ChmArchive> ChmArchive::Open(QByteArray bytes, ChmOpenError* error) {
    ChmOpenError ignored;
    ChmOpenError& result = error != nullptr ? *error : ignored;
    if (bytes.isEmpty()) {
        result = ChmOpenError::Empty;
        return nullptr;
    }
    if (!bytes.startsWith("ITSF")) {
        result = ChmOpenError::NotChm;
        return nullptr;
    }
    MendSecondHeaderGuid(&bytes);
    MendFirstListingChunk(&bytes);
    auto parts = std::make_unique<Parts>(std::move(bytes));
    parts->decompressor = mspack_create_chm_decompressor(parts->system.System());
    if (parts->decompressor == nullptr) {
        result = ChmOpenError::Damaged;
        return nullptr;
    }
    parts->header = parts->decompressor->open(parts->decompressor, kArchiveName);
    if (parts->header == nullptr) {
        result = ChmOpenError::Damaged;  // it starts like a help file, so it is a damaged one
        return nullptr;
    }
    parts->limits.emplace(*parts->header, parts->bytes.size());
    for (mschmd_file* list : {parts->header->files, parts->header->sysfiles}) {
        for (mschmd_file* file = list; file != nullptr; file = file->next) {
            const QString name = QString::fromUtf8(file->filename);
            parts->names.append(name);
            // The first of two same names wins, as it would in a search from the start.
            if (!parts->byName.contains(name)) parts->byName.insert(name, file);
            const QString folded = name.toCaseFolded();
            if (!parts->nameByFoldedName.contains(folded)) {
                parts->nameByFoldedName.insert(folded, name);
            }
        }
    }
    result = ChmOpenError::None;
    return std::unique_ptr<ChmArchive>(new ChmArchive(std::move(parts)));
}

ChmArchive::ChmArchive(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

ChmArchive::~ChmArchive() = default;

QStringList ChmArchive::FileNames() const {
    return parts_->names;
}

QString ChmArchive::FindFile(const QString& name) const {
    if (name.isEmpty()) return {};
    if (parts_->byName.contains(name)) return name;
    return parts_->nameByFoldedName.value(name.toCaseFolded());
}

std::optional<QByteArray> ChmArchive::Extract(const QString& name) const {
    mschmd_file* file = parts_->byName.value(name);
    if (file == nullptr) return std::nullopt;
    return ExtractEntry(file);
}

std::optional<QByteArray> ChmArchive::ExtractEntry(mschmd_file* file) const {
    if (!parts_->limits->Allows(*file)) return std::nullopt;
    const bool compressed = file->section->id != 0;
    if (compressed && file->offset > parts_->compressedPosition + kMaxForwardGap &&
        !parts_->RestartDecompressor()) {
        return std::nullopt;
    }
    QByteArray contents;
    parts_->system.SetOutput(&contents, file->length);
    const int code = parts_->decompressor->extract(parts_->decompressor, file, kArchiveName);
    parts_->system.SetOutput(nullptr, 0);
    if (compressed)
        parts_->compressedPosition = code == MSPACK_ERR_OK ? file->offset + file->length : 0;
    if (code != MSPACK_ERR_OK || contents.size() != file->length) return std::nullopt;
    return contents;
}

}  // namespace mofu::help
