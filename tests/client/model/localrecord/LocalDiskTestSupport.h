#pragma once

// Save folders in a temporary home whose free space the test sets per folder.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>
#include "QtPrinters.h"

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

// The record-file index as the rotation sees it, held in memory: day tables of rows, the
// deletions and drops the rotation asked for, and the number of recording channels. Put in
// place of the real links for its lifetime.
class FakeIndex {
public:
    struct Row {
        quint64 id;
        QString path;
        bool complete;
    };
    FakeIndex();
    ~FakeIndex();
    QMap<QString, QList<Row>> tables; // by table name, oldest first
    QStringList calls;                // "delete <table> <ids>", "drop <table>"
    int channels = 1;
};

// A new folder below the test home.
QString MakeFolder(const QString& name);
// Replaces the stored save paths; an element's empty field is left out.
void StorePaths(const QList<StoredPath>& paths, int sizeEntry = -1);

} // namespace localdisktest
