#pragma once

// Save folders in a temporary home whose free space the test sets per folder.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace localdisktest {

struct StoredPath {
    QString Filepath;
    QString status;
    QString reservedSize;
    QString retainSize;
};

class DiskSpace {
public:
    DiskSpace();
    ~DiskSpace();
    // Free MiB of every folder without a figure of its own.
    quint64 defaultFree = 50000;
    quint64 total = 100000;
    QMap<QString, quint64> freeOf; // by folder, measured on the folder itself
};

// A new folder below the test home.
QString MakeFolder(const QString& name);
// Replaces the stored save paths; an element's empty field is left out.
void StorePaths(const QList<StoredPath>& paths, int sizeEntry = -1);

} // namespace localdisktest
