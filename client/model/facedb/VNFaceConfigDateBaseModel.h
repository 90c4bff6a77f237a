#pragma once

#include <QList>
#include <QString>

#include "FaceDbTableModel.h"

// The devices whose face database can be backed up or imported, on the database sub-page of
// the face database page: number, name, online state and the two operation buttons. A
// service model kept for the whole run. GUI thread only.
class VNFaceConfigDateBaseModel : public FaceDbTableModel
{
    Q_OBJECT
public:
    enum Column { kColNo = 0, kColName = 1, kColStatus = 2, kColOperation = 3 };

    explicit VNFaceConfigDateBaseModel(QObject* parent = nullptr);
    ~VNFaceConfigDateBaseModel() override;

    // Rebuilds the rows from the face-capable devices of the device list, ascending by id.
    void initData();
    // Empties the rows inside a model reset; the page does so when it goes, as the model
    // outlives it.
    void clearRows();
    // The device name of a row; empty outside the rows.
    QString deviceNameAt(int row) const;

    // Inherited: rowCount(), columnCount(), index(), headerData().
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    int rows() const override;
    void* recordAt(int row) const override;

private:
    struct Row
    {
        QString name;
        // 1 when the device has its face request engine and is logged in, else 0.
        int state = 0;
    };

    void setHorizontalHeaderList();

    QList<Row> m_rows;
};
