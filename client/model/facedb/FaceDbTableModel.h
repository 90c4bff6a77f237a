#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// Base of the face database tables: fixed header texts, top-level cells only, every cell and
// header section centred, and each index carrying its row's record. GUI thread only.
class DeviceIteminfo;

class FaceDbTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Alignment of every cell and header section.
    static constexpr int kAlignCentre = Qt::AlignHCenter | Qt::AlignVCenter;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    explicit FaceDbTableModel(QObject* parent);

    void setHeaders(const QStringList& headers);
    virtual int rows() const = 0;
    // The record an index of that row carries; row lies within rows().
    virtual void* recordAt(int row) const = 0;
    // Whether an index names a cell of a row that exists.
    bool isCell(const QModelIndex& index) const;

    // The face-capable devices of the device list, ascending by id.
    static QList<const DeviceIteminfo*> faceDevices();
    // 1 when the device is logged in and has its face request engine, else 0.
    static int usableState(const DeviceIteminfo* device);

private:
    QStringList m_headers;
};
