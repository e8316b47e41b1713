// Reading a whole data file without ever waiting on it. A file that looked ordinary may
// have been replaced by a named pipe or a device by the time it is opened, and a plain
// open of a pipe waits for a writer for ever: so the file is opened without blocking, what
// was opened is looked at, and only an ordinary file of a sane size is read.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace mofu {

enum class FileProblem {
    kNone,
    kMissing,     // nothing by that name
    kNotRegular,  // a folder, pipe, socket or device
    kTooLarge,    // more than the caller's limit
    kUnreadable,  // no permission, or a read error
};

struct RegularFile {
    FileProblem problem = FileProblem::kNone;
    QString reason;  // the system's words for a failed open or read
    QByteArray bytes;
};

// The whole file at `path`, at most `maxBytes` long (a file still growing is cut off at the
// limit and called too large).
RegularFile ReadRegularFile(const QString& path, qint64 maxBytes);

// For tests: run with the path just before every open, to change what lies there. An empty
// function removes it.
void SetBeforeOpenForTesting(std::function<void(const QString&)> hook);

}  // namespace mofu
