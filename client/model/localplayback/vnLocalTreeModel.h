#pragma once

#include <QAbstractItemModel>
#include <QList>

class vnGroupData;
class vnItemData;

// Two-level copy of the shared group tree for local playback: the groups that hold at least
// one channel with a local recording strategy, each with all its channels. The nodes are
// copies made once by the first setupModelData and kept for the model's life; checking a
// channel follows the playback trees' rule (no more checked channels than play windows)
// with a list of its own, in the order of checking. Created by the service locator; GUI
// thread only.
class vnLocalTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // The node's local playback check state (0 unchecked, 2 checked) and its icon.
    static constexpr int kLocalPbCheckRole = 366;
    static constexpr int kLocalPbIconRole = 367;

    explicit vnLocalTreeModel(QObject* parent = nullptr);
    ~vnLocalTreeModel() override;

    // Fills the model from the locator's group tree while it has no rows yet; a later call
    // adds nothing.
    void setupModelData();
    // Adds a copy of the group with a copy of each of its channels.
    void addChildItem(vnGroupData* group);
    // The checked nodes in the order of checking.
    QList<vnItemData*> getChkItemLs() const { return m_chkItemLs; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Any role sets the node's check state from value.toInt(): 2 checks, anything else
    // unchecks. A check beyond the play windows is refused with a toast and changes nothing.
    // Like the base model it answers false.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A node was checked (true) or unchecked (false); emitted before its state is stored.
    void localPbMonthSearchReq(vnItemData* node, bool checked);

private slots:
    // The group tree deleted a device's channels: their copies are unchecked.
    void uncheckDeviceChannels(qulonglong deviceID);

private:
    vnItemData* nodeOf(const QModelIndex& index) const;
    // The node's index from its place under its parent; invalid for the root.
    QModelIndex indexOfNode(vnItemData* node) const;

    vnGroupData* m_root = nullptr;
    QList<vnItemData*> m_chkItemLs;
};
