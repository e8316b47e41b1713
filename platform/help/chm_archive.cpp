#include "chm_archive.h"

#include "memory_mspack_system.h"

namespace mofu::help {

namespace {

// libmspack names the archive only to hand the name back to our open(); any name will do.
constexpr char kArchiveName[] = "help.chm";

// Decompressing a file means decompressing everything before it in its section, so the
// section position is capped too: this is what keeps a damaged file from running for ages.
constexpr qint64 kMaxSectionBytes = 64 * 1024 * 1024;

}  // namespace

struct ChmArchive::Parts {
    explicit Parts(QByteArray data) : bytes(std::move(data)), system(bytes) {}
    ~Parts() {
        if (header != nullptr) decompressor->close(decompressor, header);
        if (decompressor != nullptr) mspack_destroy_chm_decompressor(decompressor);
    }

    QByteArray bytes;
    MemoryMspackSystem system;
    mschm_decompressor* decompressor = nullptr;
    mschmd_header* header = nullptr;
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
    result = ChmOpenError::None;
    return std::unique_ptr<ChmArchive>(new ChmArchive(std::move(parts)));
}

ChmArchive::ChmArchive(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

ChmArchive::~ChmArchive() = default;

QStringList ChmArchive::FileNames() const {
    QStringList names;
    for (const mschmd_file* list : {parts_->header->files, parts_->header->sysfiles}) {
        for (const mschmd_file* file = list; file != nullptr; file = file->next) {
            names.append(QString::fromUtf8(file->filename));
        }
    }
    return names;
}

QString ChmArchive::FindFile(const QString& name) const {
    if (name.isEmpty()) return {};
    QString caseless;
    for (const mschmd_file* list : {parts_->header->files, parts_->header->sysfiles}) {
        for (const mschmd_file* file = list; file != nullptr; file = file->next) {
            const QString stored = QString::fromUtf8(file->filename);
            if (stored == name) return stored;
            if (caseless.isEmpty() && stored.compare(name, Qt::CaseInsensitive) == 0) {
                caseless = stored;
            }
        }
    }
    return caseless;
}

std::optional<QByteArray> ChmArchive::Extract(const QString& name) const {
    const QByteArray wanted = name.toUtf8();
    for (mschmd_file* list : {parts_->header->files, parts_->header->sysfiles}) {
        for (mschmd_file* file = list; file != nullptr; file = file->next) {
            if (wanted != file->filename) continue;
            if (file->length < 0 || file->length > kMaxFileBytes || file->offset < 0 ||
                file->offset > kMaxSectionBytes - file->length) {
                return std::nullopt;
            }
            QByteArray contents;
            parts_->system.SetOutput(&contents, file->length);
            const int code =
                parts_->decompressor->extract(parts_->decompressor, file, kArchiveName);
            parts_->system.SetOutput(nullptr, 0);
            if (code != MSPACK_ERR_OK || contents.size() != file->length) return std::nullopt;
            return contents;
        }
    }
    return std::nullopt;
}

}  // namespace mofu::help
