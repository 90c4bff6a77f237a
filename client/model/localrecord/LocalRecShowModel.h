#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QStringList>

class vnChannelData;

// The read-only table of channels that have a local record strategy, with each channel's
// record state: a schedule records nothing until its channel is started on the storage tab,
// and the state says so. One instance, GUI thread.
class LocalRecShowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kStateColumn = 5;

    static LocalRecShowModel* getRecShowModel();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Initdata();
    void insertNewRow(vnChannelData* channel);
    void removeitem(vnChannelData* channel);

    QMap<quint64, vnChannelData*> m_channels;

public slots:
    void InsertRecChnInfo(vnChannelData* channel);

private:
    explicit LocalRecShowModel(QObject* parent = nullptr);
    void stateChanged();

    QStringList m_headers;
};
