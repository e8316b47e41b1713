// A Microsoft compiled help (CHM) archive opened from bytes in memory: its list of
// files and the contents of each, decompressed by libmspack.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

struct mschmd_file;

namespace mofu::help {

enum class ChmOpenError { None, Empty, NotChm, Damaged };

class ChmArchive {
  public:
    // Opens the archive held in `bytes` (kept by the archive); null with the reason on failure.
    static std::unique_ptr<ChmArchive> Open(QByteArray bytes, ChmOpenError* error);
    ~ChmArchive();
    ChmArchive(const ChmArchive&) = delete;
    ChmArchive& operator=(const ChmArchive&) = delete;

    // Every file in the archive, named as stored ("/index.html", "/#SYSTEM", ...).
    QStringList FileNames() const;
    // The file's name as stored, matched exactly or, failing that, ignoring case
    // as the help format does; empty when there is no such file.
    QString FindFile(const QString& name) const;
    // The decompressed contents of the file named exactly `name`; nothing when it is
    // missing, damaged or claims more than its section can hold.
    std::optional<QByteArray> Extract(const QString& name) const;

  private:
    struct Parts;
    explicit ChmArchive(std::unique_ptr<Parts> parts);
    std::optional<QByteArray> ExtractEntry(mschmd_file* file) const;
    std::unique_ptr<Parts> parts_;
};

}  // namespace mofu::help
