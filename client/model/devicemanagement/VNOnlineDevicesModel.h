#pragma once

#include <QObject>

// The devices found by a LAN search. The search itself is not built yet, so the model
// stays empty.
class VNOnlineDevicesModel : public QObject
{
    Q_OBJECT
public:
    explicit VNOnlineDevicesModel(QObject* parent = nullptr);
};
