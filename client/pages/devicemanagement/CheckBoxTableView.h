#pragma once

#include <QList>

#include "TableView.h"

class CheckBoxHeaderView;
class ModelTablePushbuttonDelegate;
class vnChannelData;

// The group page's channel table: a check-box header whose box checks or unchecks every row
// and follows the rows' checks, the row painter with its edit button, sorting by a header
// click, and the row operations: edit a channel (channel modify dialog) and delete one.
class CheckBoxTableView : public TableView
{
    Q_OBJECT
public:
    explicit CheckBoxTableView(QWidget* parent = nullptr);

    // model is the channel table model's sort proxy; checkColumn the column (and header
    // section) with the check boxes.
    void setModelAndDelegate(QAbstractItemModel* model, int checkColumn, bool rowButtons, int value);
    CheckBoxHeaderView* getHeaderView() const { return m_pHeader; }
    ModelTablePushbuttonDelegate* getDelegate() const { return m_pDelegate; }

public slots:
    void ShowCurrentChannel(QList<vnChannelData*> channels);
    // The header box was pressed: every row takes a checked or unchecked state; the mixed
    // state a press beside the box reports leaves the rows as they are.
    void checkStateChange(Qt::CheckState state);
    // The rows' checks changed: the header box follows.
    void headerCheckBoxChange(Qt::CheckState state);
    void sortByColumnRes(int col);
    void ModifyChnRow(int row);
    void delChnRow(int row);

private:
    // The channel shown in a view row, and its row in the table model.
    vnChannelData* channelOfRow(int row, int* modelRow) const;

    CheckBoxHeaderView* m_pHeader = nullptr;
    ModelTablePushbuttonDelegate* m_pDelegate = nullptr;
};
