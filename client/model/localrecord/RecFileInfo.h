#pragma once

#include <QDateTime>
#include <QString>

// Locates one index row (its day table and ID) together with the content times to write
// into it.
struct RecFileInfo {
    QString tableName;
    quint64 fileId = 0;
    QDateTime startTime;
    QDateTime endTime;
};
