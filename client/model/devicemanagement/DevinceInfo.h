#pragma once

#include <QMetaType>
#include <QString>

// One device as a LAN search reported it. The search page owns these records; the
// network-change dialog edits them.
struct DevinceInfo {
    QString ip;
    QString originalIp;  // the address before a network change
    QString p2pId;
    QString macAddr;
    QString dns1;
    QString dns2;
    QString deviceVersion;
    QString deviceName;
    QString netmask;
    QString gateway;
    QString user;      // credentials of a network change
    QString password;
    QString networkMode;  // "dhcp", "pppoe", "static" or "unknown"
    quint16 mediaPort = 0;
    quint16 webPort = 0;
    quint16 protocolType = 0;  // 0 the maker's own protocol, 3 ONVIF
    qint32 channelNumber = 0;
    qint32 analogChannelNumber = 0;
    quint64 deviceType = 0;
};

// The name the signals of the search page and its dialogs use for the record.
typedef DevinceInfo DEV_INFO_S;
