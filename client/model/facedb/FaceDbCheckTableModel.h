#pragma once

#include <QList>

#include "FaceDbTableModel.h"

// Base of the face database tables with a check box per row (column 0). Check marks are row
// numbers in the order they were checked; a number may stand twice. Marks survive a refill
// of the rows, and marks past the rows shown are never handed out or counted. The header
// box is told 0 (no row), 1 (some) or 2 (every row checked). GUI thread only.
class FaceDbCheckTableModel : public FaceDbTableModel
{
    Q_OBJECT
public:
    // The checked rows in the order they were checked, leaving out rows not listed now.
    QList<int> getChkLs() const;
    // Empties the checked rows; no signal, no reset.
    void clearChk();

    // Check role on column 0 of a listed row: 2 checks, any other value unchecks.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

public slots:
    // The header box changed: 2 checks every row, any other state unchecks every row.
    void headerViewStateToTable(int state);

signals:
    // 0 no row, 1 some rows, 2 every row checked.
    void checkStateToHeaderView(int state);

protected:
    // refusedResult: what setData answers for a write it does not take.
    FaceDbCheckTableModel(int checkRole, bool refusedResult, QObject* parent);

    // The check role's value of a listed cell: whether the row is checked in column 0,
    // invalid in the others.
    QVariant checkData(const QModelIndex& index) const;
    void checkRow(int row);
    int headerState() const;

private:
    const int m_checkRole;
    const bool m_refusedResult;
    QList<int> m_checked;
};
