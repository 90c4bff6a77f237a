#pragma once

#include <QObject>

// The face configuration table. Face databases are not built yet, so it stays empty.
class VNFaceConfigModel : public QObject
{
    Q_OBJECT
public:
    explicit VNFaceConfigModel(QObject* parent = nullptr);
};
