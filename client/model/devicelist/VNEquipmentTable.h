#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include "vnDataBase.h"

class DeviceIteminfo;
class QSqlQuery;
class vnChannelData;
class vnGroupData;

// One entry of a bulk add: the device, the new group it gets and its channels to place in
// that group. All three belong to the caller.
struct vnDeviceInfos {
    DeviceIteminfo* device = nullptr;
    vnGroupData* group = nullptr;
    QList<vnChannelData*> channels;
};

// Accessor of the table TDevice: the configured devices. Holds nothing between calls;
// callers make one on the stack for each use. Statements bind their values; the login user
// name and password are stored enciphered (PasswordCipher). A user name or password that
// has no stored form (over 32 UTF-8 bytes, or holding a zero character) is never written in
// any other form: the device's insert or update is refused before any of its rows is
// written and the failure is reported.
//
// Queued forms copy what they need when called and write their results (new IDs, loaded
// devices) into the caller's objects on the caller's thread, then post event 1030 after the
// job's transaction ended (vngroupTable describes the three ways of running).
class VNEquipmentTable : public QObject
{
    Q_OBJECT
public:
    // The stored values of one device; user and password in their stored (enciphered) form.
    struct Row {
        quint64 id = 0;
        QString name;
        QString address;
        QString deviceId;  // written by the update only
        int idType = 0;
        quint16 port = 0;
        QString user;
        QString password;
        quint32 channelNum = 0;
        bool isVirtual = false;
        int factoryType = 0;
        bool encode = false;
        QString agreementType;
        QString equipmentType;
        int loginType = 0;
        QString p2pId;
        quint64 groupId = 0;  // written by the insert only
        bool supportFaceOP = false;
        qint64 analogNum = 0;
    };

    // Channel counts above this are capped when loading: a login answer holds one byte.
    static constexpr quint32 kMaxChannelNum = 256;

    explicit VNEquipmentTable(QObject* parent = nullptr);

    // The device's stored values; false when its user name or password has no stored form.
    static bool rowOf(const DeviceIteminfo& device, Row* row);
    // Insert and update statements of the device, with or without P2PID as the device's P2P
    // identifier is empty or not; an empty statement when the device cannot be stored.
    static SqlStatement getAddStr(const DeviceIteminfo& device);
    static SqlStatement getModStr(const DeviceIteminfo& device);
    static SqlStatement addStatement(const Row& row);
    static SqlStatement modStatement(const Row& row);
    static SqlStatement delStatement(quint64 id);

    static QString MEncrypt(const QString& text);
    static QString MDecrypt(const QString& text);

    // Insert on a connection of the database thread; stores the new row id as the device's
    // ID. False without a connection, for a device that cannot be stored, or on failure.
    bool addDevice(DeviceIteminfo& device, vnDataBase* db);
    // One queued job in one transaction: per entry in key order its group, the device (with
    // that group's ID) and, when it has channels, the channels with their default alarm
    // linkage and full rights for the users list. Event 1030, operation 4, flag false when
    // any entry was refused or any of its statements failed.
    void addDevices(QMap<unsigned int, vnDeviceInfos>& devices, QObject* receiver);
    // Waiting update; true only when it ran and succeeded.
    bool modifyDevice(DeviceIteminfo& device);
    // Queued update; event 1030, operation 1 with its result.
    void modifyDevice(DeviceIteminfo& device, QObject* receiver);
    // One queued job in one transaction: the pending batched statements, the channel and
    // group deletes and the device's own row. Event 1030, operation 2.
    void deleteDevice(quint64 id, const QList<quint64>& groupIds, const QList<quint64>& channelIds,
                      QObject* receiver);
    void deleteDevices(const QList<quint64>& groupIds, const QList<quint64>& deviceIds,
                       const QList<quint64>& channelIds, QObject* receiver);
    // Loads every row into new device objects without parent, made on the caller's thread
    // and appended to devices (not cleared first), which the caller keeps alive until event
    // 1030, operation 3 (flag: whether the select succeeded). Rows that repeat an ID already
    // in the list are logged and left out; channel counts are capped at kMaxChannelNum.
    void getDevices(QList<DeviceIteminfo*>& devices, QObject* receiver);

    // Adds the column AnalogNum (every row 0) to a table that lacks it; on the given query.
    static void repairEmapObjTable(QSqlQuery* query);
};
