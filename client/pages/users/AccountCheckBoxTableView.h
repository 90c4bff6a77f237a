#pragma once

#include "VNAccountTableView.h"

class AccountCheckBoxHeaderView;
class vnAccountTableBtnDelegate;
class vnAccountTableModel;

// The account table with its check-box header and row-button delegate, wired to the users
// model behind the sort proxy it shows: the header box sets every user's check, the model's
// header state comes back to the box, and the row buttons' clicks leave as modifyRow and
// delChnRow with the row of the sorted view.
class AccountCheckBoxTableView : public VNAccountTableView
{
    Q_OBJECT
public:
    explicit AccountCheckBoxTableView(QWidget* parent = nullptr);

    // The last two arguments are kept and change nothing.
    void setModelAndDelegate(QAbstractItemModel* model, int checkColumn, bool buttons, int value);
    AccountCheckBoxHeaderView* getHeaderView() const { return m_pHeader; }
    vnAccountTableBtnDelegate* buttonDelegate() const { return m_pDelegate; }

signals:
    void modifyRow(int row);
    void delChnRow(int row);

public slots:
    void checkStateChange(Qt::CheckState state);
    void headerCheckBoxChange(Qt::CheckState state);
    void sortByColumnRes(int col);
    void ShowCurrentChannel();

private:
    vnAccountTableModel* usersModel() const;

    AccountCheckBoxHeaderView* m_pHeader = nullptr;
    vnAccountTableBtnDelegate* m_pDelegate = nullptr;
    bool m_bButtons = false;
    int m_nValue = -1;
};
