#pragma once

#include <QString>

#include "VNModel_Base.h"

// One device found by a LAN search, as the add dialogs and the device table read and fill it
// when found devices are added to the configured device list.
class VNEquipment : public VNModel_Base
{
    Q_OBJECT
public:
    static constexpr int kItemType = 1;

    VNEquipment();

    // Compares two dotted IPv4 texts octet by octet from octet `depth`; true when a goes
    // before b in the given direction. An octet that is not a number (host names) reads 0;
    // when the octets are equal the texts decide, so the order is strict: equal texts never
    // go before each other.
    static bool IpSort(QString a, QString b, bool ascending, int depth);
    // Row orders by the column in Sortline: 8 added status then name, 2 address, any other
    // the name (by character code). Strict: rows with equal keys are not before each other.
    static bool AscendingtoData(const VNEquipment* a, const VNEquipment* b);
    static bool DescendingtoData(const VNEquipment* a, const VNEquipment* b);

    // The column the row orders sort by; the found-device model sets it before each sort.
    static int Sortline;

    // 1 when the device is configured already.
    quint8 addStatus = 0;
    // 0 the maker's own protocol, 3 ONVIF.
    quint64 protocolType = 0;
    quint16 mediaPort = 0;
    quint32 channelNumber = 0;
    quint32 analogChannelNumber = 0;
    // 1: the device is added as a P2P-ID login.
    quint16 loginByP2P = 0;
    QString ip;
    QString user;
    QString password;
    QString p2pId;
    QString deviceName;
    QString macAddr;
    QString deviceVersion;
    QString networkMode;
    // The row's check box.
    quint8 checked = 0;
};
