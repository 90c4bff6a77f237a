#pragma once

#include "Widget_DialogBase.h"

class AccountCheckBoxTableView;
class QAbstractItemModel;
class QPushButton;

// The account management page: the table of accounts with edit and delete buttons per row
// and a check column, an Add button and a Delete button for the checked users. Which users are
// listed and whether Add and Delete work follow the logged-in user. Every dialog it opens is
// run modally and destroyed within its handler.
class Widget_Account_Table : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Account_Table(QWidget* parent = nullptr);

    AccountCheckBoxTableView* tableView = nullptr;
    QPushButton* m_pBtnAdd = nullptr;
    QPushButton* m_pBtnDel = nullptr;

signals:
    void StartWaitForDialgRequest(int x, int y);

public slots:
    void OnAddBtnClicked();
    void CheckUserRights();
    void OnDelBtnClicked();
    // The row buttons, with the row of the sorted view.
    void OnModifyRow(int row);
    void OnDelRow(int row);

private:
    void Init();
    void CreatConnection();
    // The users model's row behind a row of the sorted view.
    int sourceRow(int viewRow) const;

    QAbstractItemModel* m_pProxy = nullptr;
};
