#pragma once

#include <QObject>

// The face databases of a device. Face databases are not built yet, so it stays empty.
class VNFaceConfigDateBaseModel : public QObject
{
    Q_OBJECT
public:
    explicit VNFaceConfigDateBaseModel(QObject* parent = nullptr);
};
