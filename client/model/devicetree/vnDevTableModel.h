#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class DeviceIteminfo;
class TableViewSortProxy;
class vnChannelData;
class vnItemData;

// The one table of the channels of the group the group page shows: one row per channel
// node of the tree model (which owns the nodes), the row check states kept in the nodes,
// and the lists the page's Delete and Synchronous buttons work on. The page shows it
// through a TableViewSortProxy; setData and objectPointFromIndex take indexes of that
// proxy. GUI thread only; the instance lives from its first use to the program's end.
class vnDevTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kColumns = 7;
    // The column whose cells carry the row check boxes: the narrow row-number column, whose
    // header section draws the box that checks every row.
    static constexpr int kCheckColumn = 0;
    static constexpr int kRoleLocalRecording = Qt::UserRole + 1;
    static constexpr int kRoleRecordState = Qt::UserRole + 2;

    static vnDevTableModel* getDevTableModel();
    ~vnDevTableModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& proxyIndex, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    virtual bool checkDelItem(const QModelIndex& index);

    // A new proxy over the model with dynamic sorting and filtering, which the model's own
    // index conversions use from then on.
    QAbstractItemModel* getTableModel();
    static vnDevTableModel* getProxySourceModel(const QAbstractItemModel* proxy);
    QModelIndex mapToSourceIndex(const QModelIndex& proxyIndex) const;
    QModelIndex mapFromSourceIndex(const QModelIndex& sourceIndex) const;
    static QModelIndex getSourceIndex(const QModelIndex& proxyIndex);
    vnItemData* objectPointFromIndex(const QModelIndex& proxyIndex) const;

    // Sets every row's check state (the header box); the header state is not pushed back.
    void checkStateChange(Qt::CheckState state);
    QList<vnItemData*> getCheckedItems() const { return m_checkedItems; }
    void clearCheckedItems() { m_checkedItems.clear(); }
    void removeCheckedItem(vnChannelData* ch);

    void insertChild(vnChannelData* ch);
    void updataChannelInfo(QList<vnChannelData*> list);
    void deleteChannelInfo(int row);
    // Deletes every checked channel through the tree model in one queued job (event 1032,
    // operation 2 to receiver); false, with nothing changed or emitted, when none is checked.
    bool deleteChannelsInfo(QObject* receiver);
    // Takes the channel's row out without deleting the channel.
    void delChnbydev(vnChannelData* ch);
    vnChannelData* getChnByRow(int row) const { return m_chnList.value(row); }
    bool hasChInUse();
    bool hasChNeedSynchronous();

    TableViewSortProxy* m_proxyModel = nullptr;
    // The row under the pointer in the view, -1 for none; written by the view.
    int m_nHoverRow = -1;
    QList<vnItemData*> m_checkedItems;
    QStringList m_headerList;
    QList<vnChannelData*> m_chnList;
    QList<quint64> m_delChnIds;
    QList<vnChannelData*> m_inUseChnList;
    QList<vnChannelData*> m_syncChnList;
    QList<DeviceIteminfo*> m_syncDevList;

signals:
    void dataChangeToheader(Qt::CheckState state);

private:
    explicit vnDevTableModel(QObject* parent = nullptr);
    void analyseDataChange();
    // The checked rows whose channel has a device.
    QList<QPair<vnChannelData*, DeviceIteminfo*>> checkedWithDevice() const;
};
