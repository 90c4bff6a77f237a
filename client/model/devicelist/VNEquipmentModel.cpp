/*
 * Keeps the client's devices as a checkable table and carries out their login, editing and
 * deletion. m_devList holds the devices in sort order, m_showDevList is the copy whose rows the
 * views count, and m_devMap and m_devNameMap find a device by id or name. InitData hands m_devList
 * to the database table for loading, InitListParam then turns the loaded entries into working
 * devices and fills the maps, and InitModel sorts and shows them. Changes to the list reach the
 * views through sort() or SetDeviceInfo(). Editing and deleting touch the connection, the group
 * tree and the database together, so the order of their steps matters; m_storedValues holds what a
 * failed edit goes back to.
 */
#include "VNEquipmentModel.h"

#include <QDebug>
#include <QJsonObject>

#include <algorithm>
#include <utility>

#include "DevMsgDistributor.h"
#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "PlainText.h"
#include "VNDevParamWrap.h"
#include "VNEquipmentTable.h"
#include "VNLog.h"
#include "XmlLanguage.h"
#include "alarm_tablemodel.h"
#include "vnTreeModel.h"

namespace {

// The value getNewDevName enters for a name it reserved (device ids start at 1, so the
// value alone does not tell a reservation from device 1; the device map does).
constexpr quint64 kReservedName = 1;
constexpr int kAlignCentred = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr int kIpCameraType = 4;

// Header text ids of columns 1 to 10; column 0 is the check column.
constexpr int kHeaderTextIds[] = {157, 746, 726, 727, 728, 268, 747, 748, 580, 817};
static_assert(sizeof(kHeaderTextIds) / sizeof(kHeaderTextIds[0]) == VNEquipmentModel::kColumnCount - 1,
              "one text per column after the check column");

}  // namespace

VNEquipmentModel::VNEquipmentModel(QObject* parent) : QAbstractTableModel(parent)
{
    // The check column gets a blank title so that the list has one entry per column; columnCount()
    // is its length.
    m_headerList << tr(" ");
    for (int id : kHeaderTextIds) {
        m_headerList << LoadStringFromID(id);
    }
}

// The one model lives as long as the process; the devices it lists go with it.
VNEquipmentModel::~VNEquipmentModel() = default;

int VNEquipmentModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_showDevList.size();
}

int VNEquipmentModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headerList.size();
}

QVariant VNEquipmentModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) {
        return QVariant();
    }
    const int row = index.row();
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        if (row < 0 || row >= m_showDevList.size()) {
            return QVariant();
        }
        // Display text is read from m_showDevList, the states further down from m_devList. Both
        // give the same device for a row only while the shown list is an unshifted copy, as
        // SetDeviceInfo(0) makes it.
        const DeviceIteminfo* dev = m_showDevList.at(row);
        switch (column) {
        case kColNumber:
            return row + 1;
        case kColName:
            return dev->Name;
        case kColAddress:
            return dev->Address.isEmpty() ? QString() : dev->Address;
        case kColType:
            return dev->EquipmentType;
        case kColProtocol:
            return dev->AgreementType;
        case kColPort:
            return int(dev->Port);
        case kColChannels:
            return uint(dev->ChannelNum);
        case kColP2p:
            return dev->m_hasP2PId ? QVariant() : QVariant(QString(""));
        default:
            return QVariant();
        }
    }
    if (role == Qt::TextAlignmentRole) {
        return kAlignCentred;
    }
    if (role == Qt::ToolTipRole) {
        // The cells of names and words are shortened where they are too wide: the tool tip
        // holds the whole text, as the device or the operator wrote it.
        switch (column) {
        case kColName:
        case kColAddress:
        case kColType:
        case kColProtocol: {
            // Going through the display role reuses its row check: a row outside the list gives an
            // empty text and so no tool tip.
            const QString text = data(index, Qt::DisplayRole).toString();
            return text.isEmpty() ? QVariant() : QVariant(PlainText::toolTip(text));
        }
        default:
            return QVariant();
        }
    }
    if (row < 0 || row >= m_devList.size()) {
        return QVariant();
    }
    const DeviceIteminfo* dev = m_devList.at(row);
    switch (role) {
    case Qt::CheckStateRole:
        // Qt views draw a check box wherever this role returns a valid value, so the other columns
        // return an invalid one.
        return column == kColCheck ? QVariant(dev->m_nCheckState) : QVariant();
    case kRoleOnline:
        return dev->m_isOnline;
    case kRoleHasP2p:
        return dev->m_hasP2PId;
    case kRoleLoginStatus: {
        // The three values travel in one object, so a reader gets a status together with the limit
        // and lock time that belong to it.
        QJsonObject status;
        status.insert(QStringLiteral("m_nConnStatus"), dev->m_loginStatus);
        status.insert(QStringLiteral("loginlimitcount"), dev->m_loginLimit);
        status.insert(QStringLiteral("times"), dev->m_lockSeconds);
        return status;
    }
    case Qt::AccessibleTextRole:
        // The status column paints only a picture; assistive technology reads the status in
        // words, the text its tool tip shows.
        return column == kColStatus
                   ? QVariant(DeviceIteminfo::statusText(dev->m_loginStatus, dev->m_loginLimit, dev->m_lockSeconds))
                   : QVariant();
    case kRoleUpgradeState:
        // A device of the IP camera type reports 0 here whatever its own upgrade state is.
        return dev->m_devType == kIpCameraType ? 0 : dev->m_upgradeState;
    case kRoleFactoryType:
        return dev->FactoryType;
    default:
        return QVariant();
    }
}

bool VNEquipmentModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole && role != kRoleOnline) {
        return false;
    }
    if (!value.isValid() || !index.isValid() || index.row() < 0 || index.row() >= m_devList.size()) {
        return false;
    }
    DeviceIteminfo* dev = m_devList.at(index.row());
    if (role == kRoleOnline) {
        dev->m_isOnline = value.toBool();
        return true;
    }
    // The mark is stored in the device and not by row, so it moves along when the list is sorted.
    dev->m_nCheckState = value.toInt();
    emit checkStateToHeaderView(headerCheckState());
    return true;
}

QVariant VNEquipmentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headerList.size()) {
        return QVariant();
    }
    return m_headerList.at(section);
}

Qt::ItemFlags VNEquipmentModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (index.column() == kColCheck) {
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void VNEquipmentModel::sort(int column, Qt::SortOrder order)
{
    // A refused column also skips the refresh at the end. InitModel, addDeviceInfo and
    // ModifyDeviceInfo show their changes through this method, so m_nSortColumn has to hold a
    // sortable column.
    if (column < kColName || column > kColStatus) {
        return;
    }
    m_nSortColumn = column;
    m_nSortOrder = order == Qt::DescendingOrder ? 1 : 0;
    // Has to be set before the sort: std::stable_sort hands a comparator two devices and no
    // column.
    DeviceIteminfo::Sortline = column;
    // The comparators are strict, so devices with equal keys keep the list's order.
    std::stable_sort(m_devList.begin(), m_devList.end(),
                     order == Qt::DescendingOrder ? DeviceIteminfo::DescendingtoData : DeviceIteminfo::AscendingtoData);
    SetDeviceInfo(0);
}

void VNEquipmentModel::SetDeviceInfo(int from)
{
    beginResetModel();
    // The start is clamped: -3 shows the whole list, and 12 with 10 devices shows none.
    m_showDevList = m_devList.mid(qBound(0, from, m_devList.size()));
    endResetModel();
    // This runs again after each sort. The unique connection keeps a device from being connected
    // twice, which would report one upgrade step several times.
    for (DeviceIteminfo* dev : qAsConst(m_showDevList)) {
        connect(dev, &DeviceIteminfo::upgradeStateChanged, this, &VNEquipmentModel::onUpgradeStateChanged,
                Qt::UniqueConnection);
    }
    emit checkStateToHeaderView(headerCheckState());
}

DeviceIteminfo* VNEquipmentModel::getDeviceByRow(int row) const
{
    if (row < 0 || row >= m_devList.size()) {
        qWarning() << "VNEquipmentModel::getDeviceByRow: no row" << row << "among" << m_devList.size();
        return nullptr;
    }
    return m_devList.at(row);
}

DeviceIteminfo* VNEquipmentModel::getDevItemByID(quint64 id) const
{
    return m_devMap.value(id, nullptr);
}

DeviceIteminfo* VNEquipmentModel::getDevItemByGrpID(quint64 id) const
{
    // The walk goes on after a hit, so among several devices of one group the last in the current
    // sort order is returned.
    DeviceIteminfo* found = nullptr;
    for (DeviceIteminfo* dev : m_devList) {
        if (dev->GroupID == id) {
            found = dev;
        }
    }
    return found;
}

int VNEquipmentModel::getCurrentSortColumn() const
{
    return m_nSortColumn;
}

int VNEquipmentModel::getCurrentSortOrder() const
{
    return m_nSortOrder;
}

void VNEquipmentModel::InitData(QObject* receiver)
{
    VNEquipmentTable table;
    table.getDevices(m_devList, receiver);
}

// Must run before anyone keeps pointers from m_devList or logs a device in, because the loaded
// objects are deleted here and replaced by new ones.
void VNEquipmentModel::InitListParam()
{
    // The loaded objects carry only the stored values; each is replaced by a device made here
    // with its own connection objects.
    const QList<DeviceIteminfo*> loaded = std::exchange(m_devList, {});
    for (DeviceIteminfo* from : loaded) {
        // A null entry is dropped, so the list built below holds no null and later walks can use
        // its devices without a test.
        if (!from) {
            continue;
        }
        auto* dev = new DeviceIteminfo(true, nullptr);
        // Only the fields named here survive the exchange. A newly stored field has to be added to
        // this list or it falls back to its default.
        dev->ID = from->ID;
        dev->Address = from->Address;
        dev->IDType = from->IDType;
        dev->Port = from->Port;
        dev->User = from->User;
        dev->Password = from->Password;
        dev->ChannelNum = from->ChannelNum;
        dev->Name = from->Name;
        dev->IsVirtualDevice = from->IsVirtualDevice;
        dev->FactoryType = from->FactoryType;
        dev->encode = from->encode;
        dev->AgreementType = from->AgreementType;
        dev->EquipmentType = from->EquipmentType;
        dev->LoginType = from->LoginType;
        dev->P2PID = from->P2PID;
        dev->GroupID = from->GroupID;
        dev->m_hasP2PId = from->m_hasP2PId;
        dev->SupportFaceOP = from->SupportFaceOP;
        dev->AnalogNum = from->AnalogNum;
        delete from;
        m_devList.append(dev);
    }
    // Both maps are filled afresh, since their old pointers may be gone. This also drops names
    // getNewDevName had reserved, and of two devices with the same name the later one keeps the
    // entry.
    m_devMap.clear();
    m_devNameMap.clear();
    for (DeviceIteminfo* dev : qAsConst(m_devList)) {
        m_devMap.insert(dev->ID, dev);
        m_devNameMap.insert(dev->Name, dev->ID);
        keepStoredValues(dev);
    }
}

void VNEquipmentModel::InitModel()
{
    // Sorting again with the remembered column and order also fills m_showDevList, which is what
    // makes the rows appear. The stored order is 1 for descending.
    sort(m_nSortColumn, m_nSortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void VNEquipmentModel::onCheckStateChange(int state)
{
    beginResetModel();
    for (DeviceIteminfo* dev : qAsConst(m_devList)) {
        // The state is stored as given. Only Qt::Checked counts as marked when the header state is
        // worked out or checked devices are deleted.
        dev->m_nCheckState = state;
    }
    endResetModel();
}

void VNEquipmentModel::LoginAllDevice()
{
    // A login may report at once; work on a copy so that nothing it changes moves the walk.
    const QList<DeviceIteminfo*> devices = m_devList;
    for (DeviceIteminfo* dev : devices) {
        // A device that already has a connection object is passed over, so a repeated call does
        // not log it in again. Virtual devices have no login.
        if (!dev->m_dev && !dev->IsVirtualDevice) {
            startLogin(dev);
        }
    }
}

void VNEquipmentModel::LogoutAllDevice()
{
    // Every device, connected or not: a device without connection still has its channel
    // states reset in the tree.
    const QList<DeviceIteminfo*> devices = m_devList;
    for (DeviceIteminfo* dev : devices) {
        dev->logout();
    }
}

void VNEquipmentModel::resetP2PNet()
{
    // values() returns a list of its own, so a reset that changes the map does not disturb the
    // walk.
    const QList<DeviceIteminfo*> devices = m_devMap.values();
    for (DeviceIteminfo* dev : devices) {
        if (dev && dev->isP2pLogin()) {
            dev->resetP2PNet();
        }
    }
}

void VNEquipmentModel::sendDevConnectStatus(quint64 id)
{
    emit devConnectStatusChange(id);
}

QList<DeviceIteminfo*> VNEquipmentModel::getSupportFaceOPDev() const
{
    QList<DeviceIteminfo*> out;
    for (DeviceIteminfo* dev : m_devList) {
        if (dev->SupportFaceOP) {
            out.append(dev);
        }
    }
    return out;
}

QList<DeviceIteminfo*> VNEquipmentModel::getSupportRemoteLogOPDev() const
{
    QList<DeviceIteminfo*> out;
    for (DeviceIteminfo* dev : m_devList) {
        // A device without a parameter object cannot be asked and counts as not supporting the
        // operation.
        if (dev->m_paramWrap && dev->m_paramWrap->isSupportRemoteLogOP()) {
            out.append(dev);
        }
    }
    return out;
}

void VNEquipmentModel::onUpgradeStateChanged(DeviceIteminfo* dev)
{
    const int row = m_showDevList.indexOf(dev);
    // A device outside the shown list has no row (indexOf gives -1) and nothing is reported. The
    // signal spans the whole row but names one role, so views need not fetch the rest.
    if (row >= 0) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1), {kRoleUpgradeState});
    }
}

void VNEquipmentModel::onChannelNumAndDevType(DeviceIteminfo* dev, bool changed)
{
    // Each report refreshes the rows, but only a real change is written to the database. The rows
    // keep their order here, even when the table is sorted by a value that has just changed.
    SetDeviceInfo(0);
    if (changed && dev) {
        VNEquipmentTable table;
        table.modifyDevice(*dev, nullptr);
    }
}

int VNEquipmentModel::headerCheckState() const
{
    int checked = 0;
    for (const DeviceIteminfo* dev : m_devList) {
        if (dev->m_nCheckState == Qt::Checked) {
            ++checked;
        }
    }
    // Tested first because an empty list has 0 checked of 0 and would otherwise read as all. With
    // three devices, 3 marks give all, 2 give some and 0 give none.
    if (checked == 0) {
        return kHeaderNone;
    }
    return checked == m_devList.size() ? kHeaderAll : kHeaderSome;
}

void VNEquipmentModel::startLogin(DeviceIteminfo* dev)
{
    // One handler per device however often it logs in.
    connect(dev, &DeviceIteminfo::updateChannelNumAndDevType, this, &VNEquipmentModel::onChannelNumAndDevType,
            Qt::UniqueConnection);
    // The handler above is connected first, since a login may report while this call is still
    // running.
    dev->login(true);
}

// ---- Duplicate checks and new names ----

bool VNEquipmentModel::checkDevice(const qint64& id, const QString& name)
{
    // The device with the given id is left out, so saving it under its unchanged name is no
    // duplicate. Names are compared with regard to case.
    for (const DeviceIteminfo* dev : qAsConst(m_showDevList)) {
        if (qint64(dev->ID) != id && dev->Name == name) {
            return true;
        }
    }
    return false;
}

bool VNEquipmentModel::checkDevice(const qint64& id, const QString& address, int port)
{
    for (const DeviceIteminfo* dev : qAsConst(m_showDevList)) {
        // Address and port must both match: two devices behind one address with different ports
        // are allowed.
        if (qint64(dev->ID) != id && dev->Address == address && int(dev->Port) == port) {
            return true;
        }
    }
    return false;
}

bool VNEquipmentModel::checkP2PID(const qint64& id, const QString& p2pId)
{
    for (const DeviceIteminfo* dev : qAsConst(m_showDevList)) {
        if (qint64(dev->ID) != id && dev->P2PID == p2pId) {
            return true;
        }
    }
    return false;
}

bool VNEquipmentModel::getDeviceAddStatus(QString p2pId, QString address, int port)
{
    // An empty id is not compared, because it would match each device that has none.
    if (!p2pId.isEmpty()) {
        for (const DeviceIteminfo* dev : qAsConst(m_devList)) {
            if (dev->P2PID == p2pId) {
                return true;
            }
        }
    }
    // No id is left out here, unlike in checkDevice, so a device already in the list would find
    // itself. The question suits a device that is yet to be added.
    for (const DeviceIteminfo* dev : qAsConst(m_devList)) {
        if (int(dev->Port) == port && dev->Address == address) {
            return true;
        }
    }
    return false;
}

QString VNEquipmentModel::getNewDevName(QString name, QString base)
{
    // One candidate per step, however many suffixes are taken; both values are filled in
    // at once, so a base holding "%1" stays as it is.
    QString candidate = name;
    // If "Cam" and "Cam(1)" are taken, the name "Cam" with base "Cam" is tried as "Cam", then
    // "Cam(1)", and comes back as "Cam(2)", with the index counting from 0.
    while (m_devNameMap.contains(candidate)) {
        ++m_nNameIndex;
        candidate = QStringLiteral("%1(%2)").arg(base, QString::number(m_nNameIndex));
    }
    m_nNameIndex = 0;
    // The name is reserved at once, so a second call before the device is added gets another one.
    // The entry lasts until a device takes the name or InitVerifyStringList drops it.
    m_devNameMap.insert(candidate, kReservedName);
    return candidate;
}

void VNEquipmentModel::InitVerifyStringList()
{
    // A reservation shares its value with device 1's id: it stays only when it is that
    // device's name.
    const DeviceIteminfo* first = m_devMap.value(kReservedName, nullptr);
    for (auto it = m_devNameMap.begin(); it != m_devNameMap.end();) {
        if (it.value() == kReservedName && !(first && first->Name == it.key())) {
            // erase() returns the entry after the removed one, so the iterator is moved on only in
            // the other branch.
            it = m_devNameMap.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- Editing the list ----

void VNEquipmentModel::addDeviceInfo(DeviceIteminfo* dev)
{
    if (!dev) {
        return;
    }
    if (!dev->IsVirtualDevice) {
        startLogin(dev);
    }
    m_devList.append(dev);
    m_devMap.insert(dev->ID, dev);
    // The real id takes the place of a reservation made for this name.
    m_devNameMap.insert(dev->Name, dev->ID);
    // The first snapshot, without which restoreStoredValues would have nothing to bring back after
    // a failed edit.
    keepStoredValues(dev);
    sort(m_nSortColumn, m_nSortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    VNLog::AddDeviceOperation(dev);
}

void VNEquipmentModel::ModifyDeviceInfo(int row, DeviceIteminfo* dev)
{
    // The row has to exist in both lists: the former device is read from the shown list and
    // replaced in m_devList.
    if (!dev || row < 0 || row >= m_showDevList.size() || row >= m_devList.size()) {
        qWarning() << "VNEquipmentModel::ModifyDeviceInfo: no row" << row << "among" << m_devList.size();
        return;
    }
    DeviceIteminfo* former = m_showDevList.at(row);
    // Logged out before anything else, because `dev` may be the same object and is about to log in
    // with its new values.
    former->logout();
    if (modifyDeviceSubFun(dev) != 0) {
        // The row keeps its object, which may be `dev` itself: it takes its stored values
        // back and logs in with them again. Another object stays its caller's, logged out.
        dev->logout();
        former->logout();
        restoreStoredValues(former);
        former->m_isOnline = false;
        if (!former->IsVirtualDevice) {
            startLogin(former);
        }
        return;
    }
    m_devList[row] = dev;
    m_devMap.insert(dev->ID, dev);
    m_devNameMap.insert(dev->Name, dev->ID);
    if (former != dev) {
        // The snapshots are keyed by address. A leftover entry could later be taken for that of a
        // new device created at the same place.
        m_storedValues.remove(former);
    }
    // Reached only after the database took the change, so the snapshot holds accepted values and
    // not ones that failed.
    keepStoredValues(dev);
    sort(m_nSortColumn, m_nSortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Returns 0 when the change is stored and -1 otherwise. The login starts before the write, so
// after a failure the caller has to log the device out again, as ModifyDeviceInfo does.
int VNEquipmentModel::modifyDeviceSubFun(DeviceIteminfo* dev)
{
    if (!dev) {
        return -1;
    }
    dev->m_isOnline = false;
    if (!dev->IsVirtualDevice) {
        startLogin(dev);
    }
    VNEquipmentTable table;
    if (!table.modifyDevice(*dev)) {
        qWarning() << "VNEquipmentModel: the changed settings of device" << dev->ID << "could not be stored";
        return -1;
    }
    VNLog::ModifyDeviceOperation(dev);
    return 0;
}

void VNEquipmentModel::keepStoredValues(const DeviceIteminfo* dev)
{
    // Creates the entry on the first call and overwrites it later. A field that the operator can
    // edit belongs both here and in restoreStoredValues, or a failed edit leaves it changed.
    StoredValues& v = m_storedValues[dev];
    v.name = dev->Name;
    v.address = dev->Address;
    v.deviceId = dev->DeviceID;
    v.user = dev->User;
    v.password = dev->Password;
    v.agreementType = dev->AgreementType;
    v.equipmentType = dev->EquipmentType;
    v.p2pId = dev->P2PID;
    v.ddnsServer = dev->m_ddnsServer;
    v.idType = dev->IDType;
    v.factoryType = dev->FactoryType;
    v.loginType = dev->LoginType;
    v.port = dev->Port;
    v.hasP2pId = dev->m_hasP2PId;
}

void VNEquipmentModel::restoreStoredValues(DeviceIteminfo* dev) const
{
    const auto it = m_storedValues.constFind(dev);
    // A device without a snapshot is left as it is.
    if (it == m_storedValues.constEnd()) {
        return;
    }
    const StoredValues& v = it.value();
    dev->Name = v.name;
    dev->Address = v.address;
    dev->DeviceID = v.deviceId;
    dev->User = v.user;
    dev->Password = v.password;
    dev->AgreementType = v.agreementType;
    dev->EquipmentType = v.equipmentType;
    dev->P2PID = v.p2pId;
    dev->m_ddnsServer = v.ddnsServer;
    dev->IDType = v.idType;
    dev->FactoryType = v.factoryType;
    dev->LoginType = v.loginType;
    dev->Port = v.port;
    dev->m_hasP2PId = v.hasP2pId;
}

// The part that single and batch deletion share. The caller clears the collecting lists first,
// holds the schedule recount, and takes the device out of m_devList itself. The object is not
// deleted here, and callers still read its ID.
void VNEquipmentModel::detachDevice(DeviceIteminfo* dev)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    emit delDevForVMSOpReq(dev->ID);
    // Nothing may find the device's alarms, timers or list entries once its logout has
    // started: the logout's notices reach pages that read them.
    if (DevMsgDistributor* distributor = Model_ServiceLocator::getMsgDistributor()) {
        distributor->removeAlarmDev(dev);
    }
    alarm_tablemodel::getATModel()->processDelRealDev(dev);
    dev->stopDevLockTimedown();
    if (dev->m_statusTimer) {
        dev->m_statusTimer->stop();
    }
    // hasDevPlaying may have listed the device; the entry has to go before the logout below.
    m_playingDevList.removeAll(dev);
    m_storedValues.remove(dev);
    if (tree) {
        tree->getAllGroupID(dev->GroupID);
    }
    dev->logout();
    if (tree) {
        tree->delChnByDevID(dev->ID, m_delChnIds);
        tree->Synctogroup(dev->ID);
    }
    // The maps let go of the device only after its logout, so code that the logout notifies can
    // still look it up by id.
    m_devMap.remove(dev->ID);
    m_devNameMap.remove(dev->Name);
    VNLog::DelDeviceOperation(dev);
}

void VNEquipmentModel::deleteDeviceInfo(int row)
{
    if (row < 0 || row >= m_devList.size()) {
        qWarning() << "VNEquipmentModel::deleteDeviceInfo: no row" << row << "among" << m_devList.size();
        return;
    }
    DeviceIteminfo* dev = m_devList.at(row);
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (tree) {
        tree->m_groupIDMap.clear();
    }
    // Emptied before detachDevice, as these lists end up in the database call: ids left from an
    // earlier deletion would be deleted again.
    m_delGrpIds.clear();
    m_delChnIds.clear();
    if (tree) {
        // Each hold needs its release, which comes once the device and its groups have left the
        // tree.
        tree->holdScheduleRecount();
    }
    detachDevice(dev);
    deleteCollectedGroups(tree);
    if (tree) {
        tree->releaseScheduleRecount();
    }
    m_devList.removeAt(row);
    VNEquipmentTable table;
    table.deleteDevice(dev->ID, m_delGrpIds, m_delChnIds, this);
    if (tree) {
        emit tree->UpdataConfig();
    }
}

void VNEquipmentModel::deleteCollectedGroups(vnTreeModel* tree)
{
    if (!tree) {
        return;
    }
    // Read after the devices are detached and kept as a copy, so the loop below does not depend on
    // the map while groups are being removed.
    m_delGrpIds = tree->m_groupIDMap.keys();
    // The channels go first, while the groups they are looked up by still exist.
    tree->delChnByGroupID(m_delChnIds, m_delGrpIds);
    for (quint64 id : qAsConst(m_delGrpIds)) {
        tree->delGroup(id, false);
    }
}

void VNEquipmentModel::deletepartInfo(QObject* receiver)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (tree) {
        // Cleared once for the batch and not per device, because deleteCollectedGroups reads the
        // map after the last device is detached.
        tree->m_groupIDMap.clear();
    }
    m_delDevIds.clear();
    m_delGrpIds.clear();
    m_delChnIds.clear();
    QList<DeviceIteminfo*> kept;
    const QList<DeviceIteminfo*> devices = m_devList;
    // One recount of the schedule ticks for the whole batch instead of a walk of every
    // channel per device.
    if (tree) {
        tree->holdScheduleRecount();
    }
    for (DeviceIteminfo* dev : devices) {
        if (dev->m_nCheckState != Qt::Checked) {
            // Devices that stay are gathered in their present order, so the remaining list is
            // still sorted.
            kept.append(dev);
            continue;
        }
        m_delDevIds.append(dev->ID);
        detachDevice(dev);
    }
    // The list changes only after the walk; until then the devices being detached are still in it.
    m_devList = kept;
    // With nothing checked there is no database call and no UpdataConfig signal, but the recount
    // held above still has to be released.
    if (m_delDevIds.isEmpty()) {
        if (tree) {
            tree->releaseScheduleRecount();
        }
        return;
    }
    deleteCollectedGroups(tree);
    if (tree) {
        tree->releaseScheduleRecount();
    }
    VNEquipmentTable table;
    // One call passes the ids of all groups, devices and channels of the batch.
    table.deleteDevices(m_delGrpIds, m_delDevIds, m_delChnIds, receiver);
    if (tree) {
        emit tree->UpdataConfig();
    }
}

bool VNEquipmentModel::hasDevPlaying()
{
    // Starts empty, so the list describes the devices checked now and not those of an earlier
    // question.
    m_playingDevList.clear();
    for (DeviceIteminfo* dev : qAsConst(m_devList)) {
        if (dev->m_nCheckState != Qt::Checked) {
            continue;
        }
        bool busy = false;
        dev->delChannel(qulonglong(-1), busy);
        // The walk does not stop at the first busy device: m_playingDevList is to hold every
        // checked device that reports busy.
        if (busy) {
            m_playingDevList.append(dev);
        }
    }
    return !m_playingDevList.isEmpty();
}

bool VNEquipmentModel::hasDevOpenFaceIDOP()
{
    for (const DeviceIteminfo* dev : qAsConst(m_devList)) {
        // One checked device with its face page open is enough, so the search ends at the first
        // hit. Unchecked devices do not count.
        if (dev->m_nCheckState == Qt::Checked && dev->m_facePageOpen) {
            return true;
        }
    }
    return false;
}
