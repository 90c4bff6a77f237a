#pragma once

#include <QObject>

// The base of the checkable row objects of the device management window's tables.
class VNModel_Base : public QObject
{
    Q_OBJECT
public:
    VNModel_Base(int type, QObject* parent);

    virtual bool setCheckState(unsigned char state);

    quint8 checkState = 0;
    qint32 itemType = 0;

signals:
    void destroyedRequest(QObject* sender);
};
