/*
 * Holds the listed accounts in memory, shows them to views as table rows with check boxes, and
 * carries out adding, deleting and login. Additions and deletions go to the database first and
 * then to m_users, inside the model's begin and end calls, after which the listed IDs are
 * published to the channel-right table. m_checkedUsers points into m_users, so an entry must leave
 * it before its user is freed. Login makes the new user current before the list is rebuilt,
 * because the rebuild depends on the current user's type.
 */
#include "vnAccountTableModel.h"

#include <QAbstractProxyModel>
#include <QDebug>
#include <QVariant>

#include <memory>
#include <utility>

#include "DataBaseWrap.h"
#include "Dialog_Base.h"
#include "Model_ServiceLocator.h"
#include "TableViewSortProxy.h"
#include "VNChannelRightTable.h"
#include "VNLog.h"
#include "VNUser.h"
#include "VNUserTable.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

namespace {

constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter;

// The channel list is not used, so the question is the same for one channel or many. exec blocks
// in its own event loop, and userlogin waits here until the box is closed.
bool defaultConfirm(const QList<vnChannelData*>&)
{
    auto* box = new Widget_ConfirmBox(LoadStringFromID(vnAccountTableModel::kSwitchConfirmTextId));
    Dialog_Base dialog(box, LoadStringFromID(vnAccountTableModel::kSwitchConfirmTitleTextId), Dialog_Base::openerWindow());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.raise();
    dialog.activateWindow();
    return dialog.exec() == 0;
}

// A static inside a function is built on first use, so the hook can be set or read during start-up
// whatever the order of initialisation.
vnAccountTableModel::SwitchConfirm& switchConfirm()
{
    static vnAccountTableModel::SwitchConfirm s_confirm = defaultConfirm;
    return s_confirm;
}

// Starts empty, so it has to be tested before it is called.
vnAccountTableModel::StopPreviews& stopPreviews()
{
    static vnAccountTableModel::StopPreviews s_stop;
    return s_stop;
}

// Channels of the group tree that a live window shows: previewed, lost while previewed, or
// in alarm while previewed.
QList<vnChannelData*> previewedChannels()
{
    QList<vnChannelData*> channels;
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    // Without a group tree the answer is an empty list, which userlogin takes as nothing to
    // confirm or stop.
    if (tree == nullptr) {
        return channels;
    }
    const QMap<quint64, vnChannelData*> all = tree->getmChannel();
    for (vnChannelData* ch : all) {
        if (ch == nullptr) {
            continue;
        }
        const int status = ch->m_nPreviewStatus;
        if (status == vnChannelData::kPreviewPlaying || status == vnChannelData::kPreviewLostWhilePlaying ||
            status == vnChannelData::kPreviewAlarmPlaying) {
            channels.append(ch);
        }
    }
    return channels;
}

}  // namespace

vnAccountTableModel::vnAccountTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    // The header state travels through queued connections and signal spies too.
    qRegisterMetaType<Qt::CheckState>("Qt::CheckState");
    // The order must match Column, since headerData uses the section as the position in this list.
    // The last title is a blank, above the check boxes.
    m_headers << LoadStringFromID(kHeaderNumberTextId) << LoadStringFromID(kHeaderNameTextId)
              << LoadStringFromID(kHeaderTypeTextId) << LoadStringFromID(kHeaderButtonsTextId) << tr(" ");
}

vnAccountTableModel::~vnAccountTableModel()
{
    qDeleteAll(m_users);
}

void vnAccountTableModel::setSwitchConfirm(SwitchConfirm confirm)
{
    // An empty function puts the default back, so userlogin can call the hook without testing it.
    switchConfirm() = confirm ? std::move(confirm) : SwitchConfirm(defaultConfirm);
}

void vnAccountTableModel::setStopPreviews(StopPreviews stop)
{
    stopPreviews() = std::move(stop);
}

QList<VNUser*> vnAccountTableModel::readAllUsers()
{
    QList<VNUser*> users;
    {
        // The block ends the first accessor before the second one starts, as each serves one
        // operation. When no super user is found, the list simply begins with the ordinary users.
        VNUserTable table;
        if (VNUser* super = table.getSuperUser()) {
            users.append(super);
        }
    }
    VNUserTable table;
    users.append(table.getSubUsers());
    return users;
}

void vnAccountTableModel::replaceUsers(QList<VNUser*> users)
{
    // The checked users point into the list; those leaving it must not stay behind.
    QList<VNUser*> old;
    // The new list is in place and the old users are out of m_checkedUsers before any of them is
    // freed. Callers wrap this in a model reset, so views do not keep indexes to the old rows.
    old.swap(m_users);
    m_users = std::move(users);
    for (VNUser* user : old) {
        m_checkedUsers.removeAll(user);
    }
    qDeleteAll(old);
    publishUserIds();
}

void vnAccountTableModel::publishUserIds()
{
    // Has to follow each change in who is listed: a reload, an added user or a deletion.
    VNChannelRightTable::setUsersListIds(listedUserIds());
}

QList<qint64> vnAccountTableModel::listedUserIds() const
{
    QList<qint64> ids;
    for (const VNUser* user : m_users) {
        ids.append(user->m_nID);
    }
    return ids;
}

void vnAccountTableModel::InitData()
{
    beginResetModel();
    replaceUsers(readAllUsers());
    endResetModel();

    // The names come newest login first, so the first one is the user of the latest login. It is
    // read again as an object of its own, since the current user must not be one of the listed
    // objects. Without any name, a copy of the first listed user serves. If the read finds
    // nothing, the current user stays as it was.
    VNUserTable names;
    const QStringList recent = names.getRecentUserNames();
    std::unique_ptr<VNUser> last;
    if (!recent.isEmpty()) {
        VNUserTable table;
        last.reset(table.getUser(recent.first()));
    } else if (!m_users.isEmpty()) {
        last.reset(new VNUser(*m_users.first()));
    }
    if (last) {
        Model_ServiceLocator::setCurUser(last.release());
    }
}

void vnAccountTableModel::Init()
{
    const VNUser* current = Model_ServiceLocator::getCurUser();
    if (current == nullptr) {
        return;
    }
    beginResetModel();
    if (current->m_nType == VNUser::kTypeOrdinary) {
        // A copy, because the list frees its users while the service locator keeps the current
        // one.
        replaceUsers({new VNUser(*current)});
    } else {
        replaceUsers(readAllUsers());
    }
    endResetModel();
}

int vnAccountTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_users.size();
}

int vnAccountTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant vnAccountTableModel::data(const QModelIndex& index, int role) const
{
    // Catches an index whose row has since left the list.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_users.size()) {
        return QVariant();
    }
    const VNUser* user = m_users.at(index.row());
    switch (role) {
    case Qt::TextAlignmentRole:
        return kCentred;
    // With current user ID 3, the ordinary user 3 gives false, the ordinary user 4 gives true and
    // the super user gives false. The column does not matter. Without a current user, the IDs are
    // compared with 0.
    case kDeletableRole: {
        const VNUser* current = Model_ServiceLocator::getCurUser();
        const qint64 currentId = current != nullptr ? current->m_nID : 0;
        return user->m_nType != VNUser::kTypeSuper && user->m_nID != currentId;
    }
    case Qt::CheckStateRole:
        // An invalid value in the other columns keeps views from drawing a check box there.
        return index.column() == kColCheck ? QVariant(user->m_nCheckState) : QVariant();
    case Qt::DisplayRole:
        switch (index.column()) {
        case kColNumber:
            // Counted from this model's row, not the sorted one: source row 0 shows 1 wherever a
            // proxy places it.
            return index.row() + 1;
        case kColName:
            return user->m_strName;
        case kColType:
            if (user->m_nType == VNUser::kTypeSuper) {
                return LoadStringFromID(kSuperUserTextId);
            }
            if (user->m_nType == VNUser::kTypeOrdinary) {
                return LoadStringFromID(kOrdinaryUserTextId);
            }
            return QVariant();
        default:
            return QVariant();
        }
    default:
        return QVariant();
    }
}

QVariant vnAccountTableModel::headerData(int section, Qt::Orientation, int role) const
{
    if (role != Qt::DisplayRole) {
        return QVariant();
    }
    // A negative section gives an empty string, one past the last title an invalid value.
    if (section < 0) {
        return QString();
    }
    if (section >= m_headers.size()) {
        return QVariant();
    }
    return m_headers.at(section);
}

Qt::ItemFlags vnAccountTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    if (index.column() == kColCheck) {
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    }
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

QModelIndex vnAccountTableModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || column >= kColumnCount) {
        return QModelIndex();
    }
    // A row at or past the end still gives a valid index, with a null internal pointer. Code that
    // takes an index must therefore check the row itself, as data and GetUserByRow do.
    VNUser* user = row < m_users.size() ? m_users.at(row) : nullptr;
    return createIndex(row, column, user);
}

QAbstractItemModel* vnAccountTableModel::getTableModel()
{
    // Each call makes another proxy. Earlier ones stay alive as children of this model, and
    // m_proxyModel points to the latest.
    auto* proxy = new TableViewSortProxy(this);
    proxy->setSourceModel(this);
    proxy->setDynamicSortFilter(true);
    m_proxyModel = proxy;
    return proxy;
}

vnAccountTableModel* vnAccountTableModel::getProxySourceModel(const QAbstractItemModel* proxy)
{
    const auto* sortProxy = qobject_cast<const QAbstractProxyModel*>(proxy);
    return sortProxy != nullptr ? qobject_cast<vnAccountTableModel*>(sortProxy->sourceModel()) : nullptr;
}

VNUser* vnAccountTableModel::objectPointFromIndex(const QModelIndex& index) const
{
    if (!index.isValid()) {
        return nullptr;
    }
    // Any of the proxies handed out over this model: a page may hold an earlier one.
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model());
    // A sorted proxy has its own row order, so the index is mapped back first: if proxy row 0
    // shows source row 3, the result is m_users[3]. The proxy must sit directly on this model; an
    // index through a second proxy gives null.
    if (proxy != nullptr && proxy->sourceModel() == this) {
        return GetUserByRow(proxy->mapToSource(index).row());
    }
    if (index.model() != this) {
        return nullptr;
    }
    return GetUserByRow(index.row());
}

bool vnAccountTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !value.isValid() || !index.isValid()) {
        return false;
    }
    VNUser* user = objectPointFromIndex(index);
    if (user == nullptr) {
        return false;
    }
    // The user's own state and m_checkedUsers are changed together. A partially checked value
    // changes neither, but the header is still told and the result is true.
    const int state = value.toInt();
    if (state == Qt::Unchecked) {
        user->m_nCheckState = Qt::Unchecked;
        m_checkedUsers.removeOne(user);
    } else if (state == Qt::Checked) {
        user->m_nCheckState = Qt::Checked;
        m_checkedUsers.append(user);
    }
    analyseDataChange();
    return true;
}

void vnAccountTableModel::checkStateChange(Qt::CheckState state)
{
    // A reset, since every row changes at once. dataChangeToheader is not emitted here, so a
    // header that calls this is not called back.
    beginResetModel();
    for (VNUser* user : m_users) {
        user->m_nCheckState = state;
    }
    endResetModel();
    m_checkedUsers.clear();
    if (state == Qt::Checked) {
        m_checkedUsers = m_users;
    }
}

void vnAccountTableModel::analyseDataChange()
{
    int checked = 0;
    for (const VNUser* user : m_users) {
        if (user->m_nCheckState == Qt::Checked) {
            ++checked;
        }
    }
    // With three users, 0 checked gives Unchecked, 1 or 2 PartiallyChecked and 3 Checked. An empty
    // list has 0 checked of 0; testing for zero first makes that Unchecked.
    Qt::CheckState state = Qt::PartiallyChecked;
    if (checked == 0) {
        state = Qt::Unchecked;
    } else if (checked == m_users.size()) {
        state = Qt::Checked;
    }
    emit dataChangeToheader(state);
}

bool vnAccountTableModel::checkDelItem(const QModelIndex&)
{
    // Accepts every index; being virtual, it can be narrowed by a subclass.
    return true;
}

VNUser* vnAccountTableModel::GetUserByRow(int row) const
{
    // Null for a row such as -1 or one past the end, so callers can pass a row they have not
    // checked.
    return row >= 0 && row < m_users.size() ? m_users.at(row) : nullptr;
}

bool vnAccountTableModel::addUser(VNUser* user)
{
    if (user == nullptr) {
        return false;
    }
    VNUserTable table;
    // The insert comes first because it gives the user the ID that is published below, and because
    // a failure must leave the list unchanged.
    if (!table.addUser(user)) {
        return false;
    }
    // A parent left in place would free the user along with itself, while this model frees it too.
    user->setParent(nullptr);
    // The new row's number is the size before the append: with 4 users, row 4 is announced.
    beginInsertRows(QModelIndex(), m_users.size(), m_users.size());
    m_users.append(user);
    endInsertRows();
    publishUserIds();
    return true;
}

bool vnAccountTableModel::ModifyUserInfo(int row, VNUser* user)
{
    if (user == nullptr) {
        return false;
    }
    VNUserTable table;
    // The database row is found by the user's ID; the row argument only picks the listed entry
    // that takes the new name.
    const bool ok = table.modifyUser(*user);
    if (VNUser* listed = GetUserByRow(row)) {
        listed->m_strName = user->m_strName;
    }
    beginResetModel();
    endResetModel();
    analyseDataChange();
    return ok;
}

void vnAccountTableModel::updataUserInfo()
{
    // No data changes here: the empty reset makes views and proxies read every row again.
    beginResetModel();
    endResetModel();
    analyseDataChange();
}

namespace {

void deleteUserRows(const QString& name, qint64 id)
{
    // The user's channel rights go first, waiting, then the row itself, queued behind them.
    VNChannelRightTable().deleteUserRights(id);
    VNLog::DelUserAccountOperation(name);
    VNUserTable table;
    table.deleteUser(name);
}

}  // namespace

void vnAccountTableModel::deleteUserInfo(int row)
{
    VNUser* user = GetUserByRow(row);
    if (user == nullptr) {
        return;
    }
    beginResetModel();
    // The name is passed by reference from the user itself, so the user must not be freed before
    // this call returns.
    deleteUserRows(user->m_strName, user->m_nID);
    m_users.removeAt(row);
    m_checkedUsers.removeAll(user);
    delete user;
    endResetModel();
    publishUserIds();
}

bool vnAccountTableModel::deleteUsersInfo(QObject*)
{
    m_delNames.clear();
    // A pass of its own, so that a checked super user refuses the whole deletion before any row is
    // touched.
    for (const VNUser* user : m_users) {
        if (user->m_nCheckState == Qt::Checked && user->m_nType == VNUser::kTypeSuper) {
            return false;
        }
    }
    QList<VNUser*> kept;
    QList<VNUser*> removed;
    // Only sorts the users into two lists. With a super user, A and B listed and A and B checked,
    // kept holds the super user and removed holds A and B. With nothing checked, the method ends
    // with true.
    for (VNUser* user : m_users) {
        if (user->m_nCheckState == Qt::Checked) {
            m_delNames.append(user->m_strName);
            removed.append(user);
        } else {
            kept.append(user);
        }
    }
    if (m_delNames.isEmpty()) {
        return true;
    }
    for (const QString& name : m_delNames) {
        VNUserTable table;
        // The ID is read from the table again by name. A name without a row is skipped here, but
        // its user still leaves the list below.
        std::unique_ptr<VNUser> row(table.getUser(name));
        if (row) {
            deleteUserRows(name, row->m_nID);
        }
    }
    beginResetModel();
    m_users = kept;
    // The users leave m_checkedUsers before they are freed, and both happen within the reset,
    // while views expect rows to vanish.
    for (VNUser* user : removed) {
        m_checkedUsers.removeAll(user);
    }
    qDeleteAll(removed);
    endResetModel();
    publishUserIds();
    analyseDataChange();
    return true;
}

bool vnAccountTableModel::checkuser(const QString& name) const
{
    // Looks only at the listed users, compared case-sensitively; after Init for an ordinary user
    // that is a single entry.
    for (const VNUser* user : m_users) {
        if (user->m_strName == name) {
            return true;
        }
    }
    return false;
}

VNUser* vnAccountTableModel::getSuperUser()
{
    VNUserTable table;
    return table.getSuperUser();
}

bool vnAccountTableModel::checkPwd(VNUser* user)
{
    return VNUserTable::checkPwd(user);
}

void vnAccountTableModel::getAllUserName(QStringList& names) const
{
    // Adds to the given list; names already in it stay.
    for (const VNUser* user : m_users) {
        names.append(user->m_strName);
    }
}

bool vnAccountTableModel::userlogin(const QString& name, const QString& password, bool autoLogin,
                                    bool rememberPwd, bool switching)
{
    // Check, confirm, then stamp: nothing is written before the switch is agreed.
    std::unique_ptr<VNUser> user(VNUser::check(name, password));
    if (!user) {
        return false;
    }
    const VNUser* current = Model_ServiceLocator::getCurUser();
    // Logging in again under the same name is no takeover: no question, no logoff entry and no
    // signal. The result is kept in a bool, so the outgoing user's object is not needed after the
    // current user is replaced.
    const bool takeOver = switching && current != nullptr && !current->m_strName.isEmpty() &&
                          current->m_strName != name;
    if (takeOver) {
        const QList<vnChannelData*> previewed = previewedChannels();
        if (!previewed.isEmpty()) {
            // A copy is called, so the function stays alive even if the hook is replaced while its
            // dialog is open.
            const SwitchConfirm confirm = switchConfirm();
            if (!confirm(previewed)) {
                return false;
            }
            if (const StopPreviews stop = stopPreviews()) {
                stop(previewed);
            }
        }
        // Still attributed to the outgoing user.
        VNLog::UserLogoff();
    }
    // A stamp that cannot be written costs only a warning; the login goes on.
    if (!user->stampLogin(autoLogin, rememberPwd)) {
        qWarning() << "account login: the login stamp of" << name << "could not be written";
    }
    // Must come before Init, which picks the list by the current user's type: one entry for an
    // ordinary user, otherwise all users.
    Model_ServiceLocator::setCurUser(user.release());
    Init();
    VNLog::UserLogin();
    // Emitted last, so receivers find the new current user and the rebuilt list in place.
    if (takeOver) {
        emit curUserChangeSingal();
    }
    return true;
}
