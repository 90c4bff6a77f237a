#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QStringList>

// One page of a device's library faces on the face database page: number and check box,
// name, ID code, phone and the row's edit and delete buttons. A service model kept for the
// whole run; the page refills it per page and empties it when it leaves. Check marks are
// row numbers and survive a new page; a checked row number past the rows shown is never
// handed out. GUI thread only.
class VNFaceConfigModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // A row's check mark: reads as a bool, written as 2 (check) or any other int (uncheck).
    static constexpr int kCheckRole = 2304;
    enum Column { kColNo = 0, kColName = 1, kColIdCode = 2, kColPhone = 3, kColOperation = 4 };

    // Alignment of every cell and header section.
    static constexpr int kAlignCentre = Qt::AlignHCenter | Qt::AlignVCenter;

    explicit VNFaceConfigModel(QObject* parent = nullptr);
    ~VNFaceConfigModel() override;

    // The face records of an "AI_getAddedFacesById" reply's data: the first "Count" objects
    // of "FaceInfo", never more than the array holds; entries that are not objects are
    // skipped.
    static QList<QJsonObject> facesOfReply(const QJsonObject& data);

    // Replaces the rows inside a model reset; the checked rows are kept.
    void setInfo(const QList<QJsonObject>& list);
    // The checked rows in the order they were checked, leaving out row numbers past the
    // rows shown.
    QList<int> getChkLs() const;
    // The record of a row; an empty object outside the rows.
    QJsonObject getInfo(int row) const;
    // Empties the checked rows; no signal.
    void clearChk();
    // Empties the rows and the checked rows inside a model reset.
    void clearAll();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

public slots:
    // The header box changed: 2 checks every row, any other state unchecks every row.
    void headerViewStateToTable(int state);

signals:
    // 0 no row, 1 some rows, 2 every row checked.
    void checkStateToHeaderView(int state);

private:
    void setHorizontalHeaderList();
    int headerState() const;

    QStringList m_headers;
    QList<QJsonObject> m_rows;
    QList<int> m_checked;
};
