#pragma once

#include <QObject>

// The index of local record files. Local recording is not built yet, so it indexes
// nothing.
class VNLocalRecordFileInfosMng : public QObject
{
    Q_OBJECT
public:
    explicit VNLocalRecordFileInfosMng(QObject* parent = nullptr);
};
