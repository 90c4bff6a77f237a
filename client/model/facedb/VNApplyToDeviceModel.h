#pragma once

#include <QObject>

// The devices a face database is applied to. Face databases are not built yet, so it
// stays empty.
class VNApplyToDeviceModel : public QObject
{
    Q_OBJECT
public:
    explicit VNApplyToDeviceModel(QObject* parent = nullptr);
};
