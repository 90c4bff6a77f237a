#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include <functional>

class TableViewSortProxy;
class VNUser;
class vnChannelData;

// The users service: the list of local accounts that the account page shows, the table
// model over it and the account login. Created once by the service locator (its parent) and
// kept for the whole run; GUI thread only.
//
// Ownership: every listed VNUser belongs to this model (copies it made or users handed to
// addUser) and is freed when it leaves the list. The current user is a separate object owned
// by the service locator, so a reload never frees the current user and a login never frees
// a listed one.
class vnAccountTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { kColNumber = 0, kColName = 1, kColType = 2, kColButtons = 3, kColCheck = 4, kColumnCount = 5 };
    // Role of the row's deletable flag: not the super user and not the current user.
    static constexpr int kDeletableRole = Qt::UserRole + 1;

    // Text ids of the headers, the types and the switch confirmation.
    static constexpr int kHeaderNumberTextId = 157;
    static constexpr int kHeaderNameTextId = 303;
    static constexpr int kHeaderTypeTextId = 908;
    static constexpr int kHeaderButtonsTextId = 817;
    static constexpr int kSuperUserTextId = 924;
    static constexpr int kOrdinaryUserTextId = 923;
    static constexpr int kSwitchConfirmTextId = 1133;
    static constexpr int kSwitchConfirmTitleTextId = 277;

    // Asked before another user takes over while channels are previewed; true to go on.
    // The default shows the confirmation box (text 1133, title 277) and answers its Yes.
    using SwitchConfirm = std::function<bool(const QList<vnChannelData*>& previewed)>;
    // Stops every live-view window showing one of the channels and lets go of them. None by
    // default: no live window exists until the live view installs its stop.
    using StopPreviews = std::function<void(const QList<vnChannelData*>& previewed)>;

    explicit vnAccountTableModel(QObject* parent = nullptr);
    ~vnAccountTableModel() override;

    static void setSwitchConfirm(SwitchConfirm confirm);
    static void setStopPreviews(StopPreviews stop);

    // Loading. InitData (once at start): the super user first, then the ordinary users; the
    // user of the most recent login becomes the current user. Init (after every login): the
    // same list for the super user, only the current user for an ordinary one.
    void InitData();
    void Init();

    // Table. getTableModel makes a new sort proxy over this model (dynamic sorting on) and
    // keeps it: objectPointFromIndex and setData take the indexes of any proxy over this model
    // as well as this model's own.
    QAbstractItemModel* getTableModel();
    // The proxy's source as a users model; null for null or another model.
    static vnAccountTableModel* getProxySourceModel(const QAbstractItemModel* proxy);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    VNUser* objectPointFromIndex(const QModelIndex& index) const;
    void checkStateChange(Qt::CheckState state);
    void analyseDataChange();
    virtual bool checkDelItem(const QModelIndex& index);
    VNUser* GetUserByRow(int row) const;

    // Editing. addUser takes ownership of the user when the insert succeeded; on failure the
    // caller keeps it and the model is unchanged.
    bool addUser(VNUser* user);
    bool ModifyUserInfo(int row, VNUser* user);
    void updataUserInfo();
    void deleteUserInfo(int row);
    bool deleteUsersInfo(QObject* unused = nullptr);
    bool checkuser(const QString& name) const;

    // Queries. getSuperUser: a new copy owned by the caller, or null.
    VNUser* getSuperUser();
    bool checkPwd(VNUser* user);
    void getAllUserName(QStringList& names) const;
    // The IDs of the listed users, as last published to the channel-right table.
    QList<qint64> listedUserIds() const;

    // Account login with the stored form of the typed password. Checks first; a switch to
    // another user while channels are previewed is confirmed before anything is written; only
    // then the row is stamped and the user becomes current. False, with nothing written, for a
    // wrong name or password or a refused switch.
    bool userlogin(const QString& name, const QString& password, bool autoLogin, bool rememberPwd,
                   bool switching);

signals:
    void dataChangeToheader(Qt::CheckState state);
    void curUserChangeSingal();

private:
    // Replaces the list (freeing the users that leave it) and publishes the IDs.
    void replaceUsers(QList<VNUser*> users);
    QList<VNUser*> readAllUsers();
    void publishUserIds();

    TableViewSortProxy* m_proxyModel = nullptr;
    QList<VNUser*> m_checkedUsers;
    QStringList m_headers;
    QList<VNUser*> m_users;
    QStringList m_delNames;
};
