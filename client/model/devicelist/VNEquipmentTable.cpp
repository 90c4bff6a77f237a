/*
 * Turns device objects into parameterised TDevice statements, runs them, and builds device objects
 * back from the rows. Every insert and update starts at rowOf, which copies a device into a plain
 * Row with its credentials in stored form; a device whose credentials have no such form is not
 * written. Bulk add, delete, load and one form of modify are posted through vnTableJob, work on
 * copies and name a receiver for a DbDevice event. The single add runs on the database passed in,
 * and the other modify returns its result directly. In the bulk add and the load, the caller's
 * objects and list are changed only in the hand-over step, after the database work.
 */
#include "VNEquipmentTable.h"

#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>
#include <QtDebug>

#include <limits>
#include <memory>

#include "DataBaseWrap.h"
#include "DeviceIteminfo.h"
#include "PasswordCipher.h"
#include "VNChannelAlarmConfigTable.h"
#include "VNChannelRightTable.h"
#include "VNEventTypes.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTableJob.h"
#include "vngroupChTable.h"
#include "vngroupTable.h"

namespace {

// The stored form of a user name or password: empty for an empty text; false when the text
// has none (over 32 UTF-8 bytes, or a zero character the cipher would cut it at).
bool storedForm(const QString& text, QString* stored)
{
    // Cleared first, so that a text refused for its zero character leaves an empty result and not
    // whatever the caller's string held before.
    stored->clear();
    if (text.isEmpty()) {
        return true;
    }
    if (text.contains(QChar(0))) {
        return false;
    }
    return PasswordCipher::encrypt(text, stored);
}

// One entry of a bulk add: copies taken on the calling thread, the job's results, and
// guards that tell on the calling thread whether the caller's objects still exist.
struct AddEntry {
    // Stays false for an entry without device or group as well as for one whose credentials have
    // no stored form; the job skips such an entry and reports the whole add as failed.
    bool storable = false;
    VNEquipmentTable::Row device;
    vngroupTable::Row group;
    vngroupChTable::Copies channels;
    QPointer<DeviceIteminfo> deviceNode;
    QPointer<vnGroupData> groupNode;
    // Zero means that no row was inserted; the hand-over uses this to decide what it may write
    // into the caller's objects, and the same goes for deviceId.
    quint64 groupId = 0;
    quint64 deviceId = 0;
    bool channelsInserted = false;
};

// A stored count read back: negative or above the cap is logged and brought into range.
quint32 checkedCount(qint64 value, quint64 deviceId, const char* column)
{
    // Compared as signed 64-bit values, before the narrowing cast: a stored -1 would otherwise
    // turn into a huge unsigned count. Here it becomes 0, and a value above the cap becomes the
    // cap.
    if (value < 0 || value > qint64(VNEquipmentTable::kMaxChannelNum)) {
        const quint32 kept = value < 0 ? 0u : VNEquipmentTable::kMaxChannelNum;
        qWarning() << "TDevice: device" << deviceId << column << value << "out of range; kept" << kept;
        return kept;
    }
    return quint32(value);
}

}  // namespace

VNEquipmentTable::VNEquipmentTable(QObject* parent) : QObject(parent) {}

// Copies the device into a Row and tells whether it can be stored. The row is filled in either
// case, so a caller that ignores false holds a row with empty credentials. `row` may be null when
// only the answer is wanted.
bool VNEquipmentTable::rowOf(const DeviceIteminfo& device, Row* row)
{
    Row r;
    r.id = device.ID;
    r.name = device.Name;
    r.address = device.Address;
    r.deviceId = device.DeviceID;
    r.idType = device.IDType;
    r.port = device.Port;
    r.channelNum = device.ChannelNum;
    r.isVirtual = device.IsVirtualDevice;
    r.factoryType = device.FactoryType;
    r.encode = device.encode;
    r.agreementType = device.AgreementType;
    r.equipmentType = device.EquipmentType;
    r.loginType = device.LoginType;
    r.p2pId = device.P2PID;
    r.groupId = device.GroupID;
    r.supportFaceOP = device.SupportFaceOP;
    r.analogNum = device.AnalogNum;
    // The password is not tried once the user name has failed, and a failing password leaves a
    // converted user name behind; that is why both are cleared below, whichever of them failed.
    const bool storable = storedForm(device.User, &r.user) && storedForm(device.Password, &r.password);
    if (!storable) {
        // Neither credential is kept in any other form.
        r.user.clear();
        r.password.clear();
        qWarning() << "TDevice: device" << device.ID << device.Name
                   << "not stored: its user name or password has no stored form (over"
                   << PasswordCipher::kMaxSecretBytes << "UTF-8 bytes or a zero character)";
    }
    if (row != nullptr) {
        *row = r;
    }
    return storable;
}

// An empty statement is the answer for a device that cannot be stored, so callers have to check
// for it before running the result.
SqlStatement VNEquipmentTable::getAddStr(const DeviceIteminfo& device)
{
    Row row;
    return rowOf(device, &row) ? addStatement(row) : SqlStatement();
}

SqlStatement VNEquipmentTable::getModStr(const DeviceIteminfo& device)
{
    Row row;
    return rowOf(device, &row) ? modStatement(row) : SqlStatement();
}

// The values are bound by position, so the column list, the placeholders and the value list must
// change together, in both variants. The row's id is not among the columns: the database assigns
// it, and insertRow reports it back. Without a P2P ID the P2PID column is left out and takes the
// table's default, which gives 16 values instead of 17.
SqlStatement VNEquipmentTable::addStatement(const Row& r)
{
    if (!r.p2pId.isEmpty()) {
        return {QStringLiteral("INSERT INTO TDevice(Name, Address, IDType, Port, User, Password, ChannelNum, "
                               "IsVirtualDevice, FactoryType, encode, AgreementType, EquipmentType, LoginType, "
                               "P2PID, GroupID, SupportFaceOP,AnalogNum) "
                               "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,?)"),
                {r.name, r.address, r.idType, r.port, r.user, r.password, r.channelNum, int(r.isVirtual),
                 r.factoryType, int(r.encode), r.agreementType, r.equipmentType, r.loginType, r.p2pId, r.groupId,
                 int(r.supportFaceOP), r.analogNum}};
    }
    return {QStringLiteral("INSERT INTO TDevice(Name, Address, IDType, Port, User, Password, ChannelNum, "
                           "IsVirtualDevice, FactoryType, encode, AgreementType, EquipmentType, LoginType, "
                           "GroupID, SupportFaceOP,AnalogNum) "
                           "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,?, ?,?)"),
            {r.name, r.address, r.idType, r.port, r.user, r.password, r.channelNum, int(r.isVirtual), r.factoryType,
             int(r.encode), r.agreementType, r.equipmentType, r.loginType, r.groupId, int(r.supportFaceOP),
             r.analogNum}};
}

// As in the insert, values are bound by position; the id comes last because it fills the WHERE
// clause. With an empty P2P ID the P2PID column is not named, so the row keeps the value it has.
// GroupID is not part of the update: a device's group is written only when the device is inserted.
SqlStatement VNEquipmentTable::modStatement(const Row& r)
{
    if (!r.p2pId.isEmpty()) {
        return {QStringLiteral("UPDATE TDevice SET Name = ?, Address = ?, DeviceID = ?, IDType = ?, Port = ?, "
                               "User = ?, Password = ? , ChannelNum = ?, IsVirtualDevice = ?, FactoryType=? , "
                               "encode = ?, AgreementType = ?, EquipmentType = ?, LoginType = ? ,P2PID = ?, "
                               "SupportFaceOP = ?,AnalogNum= ?  WHERE ID = ?"),
                {r.name, r.address, r.deviceId, r.idType, r.port, r.user, r.password, r.channelNum,
                 int(r.isVirtual), r.factoryType, int(r.encode), r.agreementType, r.equipmentType, r.loginType,
                 r.p2pId, int(r.supportFaceOP), r.analogNum, r.id}};
    }
    return {QStringLiteral("UPDATE TDevice SET Name = ?, Address = ?, DeviceID = ?, IDType = ?, Port = ?, "
                           "User = ?, Password = ? , ChannelNum = ?, IsVirtualDevice = ?, FactoryType=? , "
                           "encode = ?, AgreementType = ?, EquipmentType = ?, LoginType = ?, "
                           "SupportFaceOP = ?,AnalogNum = ?  WHERE ID = ?"),
            {r.name, r.address, r.deviceId, r.idType, r.port, r.user, r.password, r.channelNum, int(r.isVirtual),
             r.factoryType, int(r.encode), r.agreementType, r.equipmentType, r.loginType, int(r.supportFaceOP),
             r.analogNum, r.id}};
}

// Has the shape of a function from id to statement, because deleteDevices passes it to execEach,
// which applies it to a list of ids.
SqlStatement VNEquipmentTable::delStatement(quint64 id)
{
    return {QStringLiteral("DELETE FROM TDevice WHERE ID = ?"), {id}};
}

QString VNEquipmentTable::MEncrypt(const QString& text)
{
    return PasswordCipher::MEncrypt(text);
}

QString VNEquipmentTable::MDecrypt(const QString& text)
{
    return PasswordCipher::MDecrypt(text);
}

// Inserts one device on the given connection and lets insertRow put the new id into device.ID.
// GroupID is copied as it stands, so the group's row must exist and its id must be set in the
// device before this call. Nothing is run for a device that cannot be stored.
bool VNEquipmentTable::addDevice(DeviceIteminfo& device, vnDataBase* db)
{
    if (db == nullptr) {
        return false;
    }
    Row row;
    return rowOf(device, &row) && vnTableJob::insertRow(*db, addStatement(row), &device.ID);
}

// Adds devices together with their groups and channels in one job. Everything the job needs is
// copied here first; the job writes the new ids into the shared entries, and the hand-over carries
// them to the caller's objects. The map itself is not used after this call returns.
void VNEquipmentTable::addDevices(QMap<unsigned int, vnDeviceInfos>& devices, QObject* receiver)
{
    // Shared by the job and the hand-over: both lambdas hold the same vector, so the ids written
    // by the first are seen by the second, and it lives until both are gone.
    auto entries = std::make_shared<QVector<AddEntry>>();
    for (auto it = devices.cbegin(); it != devices.cend(); ++it) {
        const vnDeviceInfos& info = it.value();
        AddEntry entry;
        entry.deviceNode = info.device;
        entry.groupNode = info.group;
        if (info.device == nullptr || info.group == nullptr) {
            qWarning() << "TDevice: bulk add entry" << it.key() << "without device or group refused";
        } else {
            entry.storable = rowOf(*info.device, &entry.device);
            entry.group = vngroupTable::rowOf(*info.group);
        }
        entry.channels = vngroupChTable::Copies::of(info.channels);
        entries->append(entry);
    }
    // Read here and captured by value, so the job does not have to reach for the user list itself.
    const QList<qint64> users = VNChannelRightTable::usersListIds();

    auto work = [entries, users](vnDataBase& db) {
        bool ok = true;
        // The order inside an entry is fixed by the ids: the device row needs its group's id, and
        // the channel rows need both. If the group gets 12 and the device 7, the device row is
        // stored with GroupID 12 and each channel row with group 12 and device 7. A failing entry
        // makes the result false but does not stop the entries after it.
        for (AddEntry& e : *entries) {
            if (!e.storable) {
                ok = false;
                continue;
            }
            if (!vnTableJob::insertRow(db, vngroupTable::addStatement(e.group), &e.groupId)) {
                ok = false;
                continue;
            }
            e.device.groupId = e.groupId;
            if (!vnTableJob::insertRow(db, addStatement(e.device), &e.deviceId)) {
                ok = false;
                continue;
            }
            if (e.channels.rows.isEmpty()) {
                continue;
            }
            for (vngroupChTable::Row& ch : e.channels.rows) {
                ch.groupId = e.groupId;
                ch.deviceId = e.deviceId;
            }
            // Set before the insert is tried, so it tells that the channel step was reached, not
            // that it succeeded.
            e.channelsInserted = true;
            if (!vngroupChTable::insertRows(&db, e.channels.rows)) {
                ok = false;
                continue;
            }
            // Collected only after the channel insert, because the alarm configuration and the
            // rights are stored per channel id. The two steps are independent: rights are still
            // inserted when the alarm configuration fails.
            QList<quint64> ids;
            for (const vngroupChTable::Row& ch : qAsConst(e.channels.rows)) {
                ids.append(ch.id);
            }
            if (!VNChannelAlarmConfigTable::addAlarmConfigForIds(&db, ids)) {
                ok = false;
            }
            if (!VNChannelRightTable::insertFullRights(&db, users, ids)) {
                ok = false;
            }
        }
        return ok;
    };
    // The job's overall result is ignored; each entry is judged by its own ids, so one refused
    // entry does not keep the others from getting theirs. The device and group pointers are
    // checked again because either object may have been deleted while the job ran.
    auto handOver = [entries](bool) {
        for (const AddEntry& e : qAsConst(*entries)) {
            if (e.groupId != 0) {
                if (e.groupNode != nullptr) {
                    e.groupNode->m_nID = e.groupId;
                }
                if (e.deviceNode != nullptr) {
                    e.deviceNode->GroupID = e.groupId;
                }
            }
            if (e.deviceId != 0 && e.deviceNode != nullptr) {
                e.deviceNode->ID = e.deviceId;
            }
            if (!e.channelsInserted) {
                continue;
            }
            for (vnChannelData* ch : e.channels.nodes) {
                if (ch != nullptr) {
                    ch->m_nGroupID = e.groupId;
                    ch->m_nDeviceID = e.deviceId;
                }
            }
            e.channels.handOverIds();
        }
    };
    vnTableJob::post(true, work, handOver, {VNEvent::DbDevice, vngroupTable::kOpAddList, receiver, QString()});
}

// For callers that need the outcome at once: it returns the result of the update and posts no
// event. It is false without a database wrapper or when the credentials cannot be stored.
bool VNEquipmentTable::modifyDevice(DeviceIteminfo& device)
{
    Row row;
    if (DataBaseWrap::getDbWrap() == nullptr || !rowOf(device, &row)) {
        return false;
    }
    return vnTableJob::execWaiting(modStatement(row));
}

void VNEquipmentTable::modifyDevice(DeviceIteminfo& device, QObject* receiver)
{
    Row row;
    const bool storable = rowOf(device, &row);
    const SqlStatement update = modStatement(row);
    // The update is built even for a device that cannot be stored, with empty credentials, but the
    // check in front keeps it from running. The job is posted all the same, so the receiver is
    // answered with a failure and not left waiting.
    auto work = [storable, update](vnDataBase& db) { return storable && db.execSql(update); };
    vnTableJob::post(false, work, vnTableJob::HandOver(),
                     {VNEvent::DbDevice, vngroupTable::kOpModify, receiver, QString()});
}

void VNEquipmentTable::deleteDevice(quint64 id, const QList<quint64>& groupIds, const QList<quint64>& channelIds,
                                    QObject* receiver)
{
    deleteDevices(groupIds, {id}, channelIds, receiver);
}

// Removes channel rows, then group rows, then device rows in one job. A failing step makes the
// result false, yet the later steps still run. The id lists are captured by value, so the caller
// may clear its own right after the call.
void VNEquipmentTable::deleteDevices(const QList<quint64>& groupIds, const QList<quint64>& deviceIds,
                                     const QList<quint64>& channelIds, QObject* receiver)
{
    auto work = [groupIds, deviceIds, channelIds](vnDataBase& db) {
        db.execSqls();
        bool ok = true;
        if (!channelIds.isEmpty() && !vngroupChTable::delChannelRows(&db, channelIds)) {
            ok = false;
        }
        if (!groupIds.isEmpty() && !vngroupTable::delGroupRows(&db, groupIds)) {
            ok = false;
        }
        if (!vnTableJob::execEach(db, deviceIds, &delStatement)) {
            ok = false;
        }
        return ok;
    };
    vnTableJob::post(true, work, vnTableJob::HandOver(),
                     {VNEvent::DbDevice, vngroupTable::kOpDelete, receiver, QString()});
}

// Loads all TDevice rows and appends a new object for each id not yet in `devices`. The call
// returns before the list is filled, and the hand-over keeps a pointer to it, so the list must
// outlive the job.
void VNEquipmentTable::getDevices(QList<DeviceIteminfo*>& devices, QObject* receiver)
{
    const QString select = QStringLiteral(
        "SELECT ID, Address, DeviceID, IDType, Port, User, Password, ChannelNum, Name, IsVirtualDevice, FactoryType, "
        "encode, AgreementType, EquipmentType, LoginType, P2PID, GroupID, SupportFaceOP,AnalogNum FROM TDevice");
    // Fields are fetched by their position in the SELECT above, so a column added or moved there
    // shifts the numbers here. It produces plain rows only; the device objects are made in the
    // hand-over, since a QObject belongs to the thread that creates it.
    auto read = [](const QSqlQuery& q) {
        Row r;
        r.id = q.value(0).toULongLong();
        r.address = q.value(1).toString();
        r.idType = q.value(3).toInt();
        const qint64 port = q.value(4).toLongLong();
        // Checked before the cast, which would wrap: 70000 would become 4464 and look like a real
        // port. The row keeps its default port instead and is still loaded.
        if (port < 0 || port > std::numeric_limits<quint16>::max()) {
            qWarning() << "TDevice: device" << r.id << "port" << port << "out of range; kept 0";
        } else {
            r.port = quint16(port);
        }
        r.user = q.value(5).toString();
        r.password = q.value(6).toString();
        r.channelNum = checkedCount(q.value(7).toLongLong(), r.id, "ChannelNum");
        r.name = q.value(8).toString();
        r.isVirtual = q.value(9).toLongLong() != 0;
        r.factoryType = q.value(10).toInt();
        r.encode = q.value(11).toLongLong() != 0;
        r.agreementType = q.value(12).toString();
        r.equipmentType = q.value(13).toString();
        r.loginType = q.value(14).toInt();
        r.p2pId = q.value(15).toString();
        r.groupId = q.value(16).toULongLong();
        r.supportFaceOP = q.value(17).toLongLong() != 0;
        r.analogNum = checkedCount(q.value(18).toLongLong(), r.id, "AnalogNum");
        return r;
    };
    QList<DeviceIteminfo*>* target = &devices;
    auto handOver = [target](const QVector<Row>& rows) {
        // Starts with the devices already in the list and grows with each row taken, so a repeated
        // load adds only rows with new ids. With device 5 listed and rows 5, 6, 6 read, one object
        // is appended, for 6.
        QSet<quint64> ids;
        for (const DeviceIteminfo* d : qAsConst(*target)) {
            if (d != nullptr) {
                ids.insert(d->ID);
            }
        }
        for (const Row& r : rows) {
            if (ids.contains(r.id)) {
                qWarning() << "TDevice: a second row with ID" << r.id << "left out";
                continue;
            }
            ids.insert(r.id);
            auto* d = new DeviceIteminfo(true, nullptr);
            d->ID = r.id;
            d->Address = r.address;
            d->IDType = r.idType;
            d->Port = r.port;
            // Credentials are kept in readable form in the object and in stored form in the row;
            // rowOf does the reverse step when the device is written again.
            d->User = PasswordCipher::MDecrypt(r.user);
            d->Password = PasswordCipher::MDecrypt(r.password);
            d->ChannelNum = r.channelNum;
            d->Name = r.name;
            d->IsVirtualDevice = r.isVirtual;
            d->FactoryType = r.factoryType;
            d->encode = r.encode;
            d->AgreementType = r.agreementType;
            d->EquipmentType = r.equipmentType;
            d->LoginType = r.loginType;
            d->P2PID = r.p2pId;
            // Not a column of its own but derived from the P2P ID, so it has to be set here along
            // with it.
            d->m_hasP2PId = !r.p2pId.isEmpty();
            d->GroupID = r.groupId;
            d->SupportFaceOP = r.supportFaceOP;
            d->AnalogNum = int(r.analogNum);
            target->append(d);
        }
    };
    vnTableJob::load<Row>({select, {}}, read, handOver,
                          {VNEvent::DbDevice, vngroupTable::kOpLoad, receiver, QString()});
}

// Adds the AnalogNum column to a TDevice table that lacks it. The load's SELECT and the insert and
// update statements name this column, so they fail on such a table until this has run. Repeated
// calls are harmless, as the first query then succeeds.
void VNEquipmentTable::repairEmapObjTable(QSqlQuery* query)
{
    if (query == nullptr) {
        return;
    }
    // Serves as a probe: a query naming a missing column fails. It fails as well when the table
    // itself is missing, but then the ALTER fails too and nothing is changed.
    if (query->exec(QStringLiteral("SELECT AnalogNum FROM TDevice"))) {
        return;
    }
    if (query->exec(QStringLiteral("ALTER TABLE TDevice ADD AnalogNum INTEGER"))) {
        // Rows that existed before the ALTER hold NULL in the new column; this gives them a
        // definite 0.
        query->exec(QStringLiteral("UPDATE TDevice SET AnalogNum = 0"));
    }
}
