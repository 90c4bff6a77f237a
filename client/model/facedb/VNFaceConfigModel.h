#pragma once

#include <QJsonObject>
#include <QList>

#include "FaceDbCheckTableModel.h"

// One page of a device's library faces on the face database page: number and check box,
// name, ID code, phone and the row's edit and delete buttons. A service model kept for the
// whole run; the page refills it per page and empties it when it leaves. Check marks are
// row numbers and survive a new page; a checked row number past the rows shown is never
// handed out. GUI thread only.
class VNFaceConfigModel : public FaceDbCheckTableModel
{
    Q_OBJECT
public:
    // A row's check mark: reads as a bool, written as 2 (check) or any other int (uncheck).
    static constexpr int kCheckRole = 2304;
    enum Column { kColNo = 0, kColName = 1, kColIdCode = 2, kColPhone = 3, kColOperation = 4 };

    explicit VNFaceConfigModel(QObject* parent = nullptr);
    ~VNFaceConfigModel() override;

    // The face records of an "AI_getAddedFacesById" reply's data: the first "Count" objects
    // of "FaceInfo", never more than the array holds; entries that are not objects are
    // skipped.
    static QList<QJsonObject> facesOfReply(const QJsonObject& data);

    // Replaces the rows inside a model reset; the checked rows are kept.
    void setInfo(const QList<QJsonObject>& list);
    // The record of a row; an empty object outside the rows.
    QJsonObject getInfo(int row) const;
    // Empties the rows and the checked rows inside a model reset.
    void clearAll();

    // Inherited: getChkLs(), clearChk(), setData() (answers true also for a write it does not
    // take), flags(), rowCount(), columnCount(), index(), headerData(), the slot
    // headerViewStateToTable(int) and the signal checkStateToHeaderView(int).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    int rows() const override;
    void* recordAt(int row) const override;

private:
    void setHorizontalHeaderList();

    QList<QJsonObject> m_rows;
};
