/*
 * Shows the accounts through the users model's table proxy and runs the dialogs that add, edit and
 * delete them. Each handler works in one pass: it checks its input, runs a modal dialog, and acts
 * on the result once the dialog has ended. Rows arriving from the view are rows of the proxy and
 * go through sourceRow() before they reach the users model. The Add and Delete buttons are set
 * once during construction and again whenever the model signals a change of the current user.
 */
#include "Widget_Account_Table.h"

#include <QAbstractProxyModel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "AccountCheckBoxHeaderView.h"
#include "AccountCheckBoxTableView.h"
#include "Dialog_Base.h"
#include "LazyIconEngine.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "VNCurUserRight.h"
#include "VNWindBase.h"
#include "Widget_Account_Add.h"
#include "Widget_ConfirmBox.h"
#include "XmlLanguage.h"
#include "vnAccountTableModel.h"
#include "vnTreeModel.h"

namespace {

constexpr int kAddTitleTextId = 942;
constexpr int kModifyTitleTextId = 513;
constexpr int kModifiedTextId = 514;
constexpr int kDeleteOneTextId = 512;
constexpr int kDeleteTitleTextId = 940;
constexpr int kNoUsersTextId = 937;
constexpr int kNoneCheckedTextId = 938;
constexpr int kDeleteCheckedTextId = 939;
constexpr int kDeleteUsersTextId = 1841;
constexpr int kSuperCheckedTextId = 941;

// Shows a failure message; without a message helper the text is dropped silently.
void pageToast(int textId)
{
    if (Model_MsgHelper* msg = Msg()) {
        *msg << ToastKind::Failure << LoadStringFromID(textId);
    }
}

QIcon themed(const char* name)
{
    return LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg")));
}

// Blocks until the editor's dialog ends and returns its result. The dialog lives on the stack, so
// it is gone when this returns, and callers must not touch the editor afterwards.
int runEditor(QWidget* window, Widget_Account_Add* editor, int titleId)
{
    Dialog_Base dialog(editor, LoadStringFromID(titleId), window, true, 0);
    dialog.raise();
    dialog.activateWindow();
    dialog.setWindowStaysOnTopHint(true);
    return VNWindBase::runDialog(dialog);
}

bool confirmed(QWidget* window, int textId)
{
    Dialog_Base dialog(new Widget_ConfirmBox(LoadStringFromID(textId)), LoadStringFromID(kDeleteTitleTextId), window);
    dialog.activateWindow();
    // Any other result counts as a refusal, so closing the question without an answer deletes
    // nothing.
    return VNWindBase::runDialog(dialog) == kResultConfirmed;
}

// Every page's tree takes ticks again after an editor that may have made it read-only.
void enableTree()
{
    if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
        tree->SetItemDisable(false);
    }
}

}  // namespace

Widget_Account_Table::Widget_Account_Table(QWidget* parent) : Widget_DialogBase(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    resize(697, 444);
    m_pBtnAdd = new QPushButton(this);
    m_pBtnDel = new QPushButton(this);
    tableView = new AccountCheckBoxTableView(this);
    tableView->setObjectName(QStringLiteral("tableView"));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_pBtnAdd);
    buttons->addWidget(m_pBtnDel);
    auto* page = new QVBoxLayout(this);
    page->addLayout(buttons);
    page->addWidget(tableView);
    // Init() and CreatConnection() both use the buttons and the table, so they can run only after
    // these have been created.
    Init();
    CreatConnection();
}

void Widget_Account_Table::Init()
{
    // Both buttons share one object name, so a single #tablebtn style rule covers them, but
    // findChild cannot tell them apart by name.
    m_pBtnAdd->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnDel->setObjectName(QStringLiteral("tablebtn"));
    m_pBtnAdd->setIcon(themed("Equipmentmanagement/AddDevice"));
    m_pBtnDel->setIcon(themed("Equipmentmanagement/DeleteDevice"));
    // The two buttons show only pictures: their tool tips say what they do, and name them for
    // assistive technology.
    m_pBtnAdd->setToolTip(LoadStringFromID(kAddTitleTextId));
    m_pBtnAdd->setAccessibleName(m_pBtnAdd->toolTip());
    m_pBtnDel->setToolTip(LoadStringFromID(kDeleteUsersTextId));
    m_pBtnDel->setAccessibleName(m_pBtnDel->toolTip());
    tableView->setDragEnabled(true);
    tableView->setShowGrid(false);
    // Without a users model the table stays without a model and m_pProxy stays null, a case
    // sourceRow() allows for.
    if (vnAccountTableModel* users = Model_ServiceLocator::getUsers()) {
        m_pProxy = users->getTableModel();
        tableView->setModelAndDelegate(m_pProxy, vnAccountTableModel::kColCheck, true, -1);
    }
    // Sets the first state by hand, because the signal that repeats this check is connected only
    // later, in CreatConnection().
    CheckUserRights();
}

void Widget_Account_Table::CreatConnection()
{
    if (vnAccountTableModel* users = Model_ServiceLocator::getUsers()) {
        connect(users, &vnAccountTableModel::curUserChangeSingal, this, &Widget_Account_Table::CheckUserRights);
    }
    connect(m_pBtnDel, &QPushButton::clicked, this, &Widget_Account_Table::OnDelBtnClicked);
    connect(m_pBtnAdd, &QPushButton::clicked, this, &Widget_Account_Table::OnAddBtnClicked);
    connect(tableView, &AccountCheckBoxTableView::modifyRow, this, &Widget_Account_Table::OnModifyRow);
    connect(tableView, &AccountCheckBoxTableView::delChnRow, this, &Widget_Account_Table::OnDelRow);
}

// Without a rights object both buttons are disabled.
void Widget_Account_Table::CheckUserRights()
{
    VNCurUserRight* rights = Model_ServiceLocator::getCurUserRight();
    m_pBtnAdd->setEnabled(rights != nullptr && rights->isPermissionAddUser());
    m_pBtnDel->setEnabled(rights != nullptr && rights->isPermissionDeleteUser());
}

// Sorting makes view rows and model rows differ: if the users model's row 4 is sorted to the top,
// sourceRow(0) returns 4. When the model is not a proxy, the two numberings are the same and the
// row is returned as it is.
int Widget_Account_Table::sourceRow(int viewRow) const
{
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(m_pProxy);
    if (proxy == nullptr) {
        return viewRow;
    }
    return proxy->mapToSource(proxy->index(viewRow, 0)).row();
}

void Widget_Account_Table::OnAddBtnClicked()
{
    // Add mode has no user and no row yet, hence nullptr and -1. The result is not used, so this
    // handler shows no message of its own after an add.
    runEditor(window(), new Widget_Account_Add(true, nullptr, -1, nullptr), kAddTitleTextId);
    enableTree();
}

void Widget_Account_Table::OnModifyRow(int row)
{
    vnAccountTableModel* users = Model_ServiceLocator::getUsers();
    // The editor gets both the user and its row, and both must refer to the users model, so the
    // row is mapped before the lookup.
    const int userRow = sourceRow(row);
    VNUser* user = users != nullptr ? users->GetUserByRow(userRow) : nullptr;
    if (user == nullptr) {
        return;
    }
    if (runEditor(window(), new Widget_Account_Add(false, user, userRow, nullptr), kModifyTitleTextId) == kResultConfirmed) {
        *Msg() << ToastKind::Success << LoadStringFromID(kModifiedTextId);
    }
    // Runs after a cancelled edit too, since the editor may have locked the shared tree either
    // way. The early return above can skip it because no editor was opened.
    enableTree();
}

void Widget_Account_Table::OnDelRow(int row)
{
    if (!confirmed(window(), kDeleteOneTextId)) {
        return;
    }
    if (vnAccountTableModel* users = Model_ServiceLocator::getUsers()) {
        users->deleteUserInfo(sourceRow(row));
    }
}

void Widget_Account_Table::OnDelBtnClicked()
{
    vnAccountTableModel* users = Model_ServiceLocator::getUsers();
    // The checks run from the general to the particular, so the question appears only when there
    // are users and at least one is ticked.
    if (users == nullptr || users->rowCount() == 0) {
        pageToast(kNoUsersTextId);
        return;
    }
    // The header's check box stands for the whole column; a partly checked state passes as well as
    // a fully checked one.
    if (tableView->getHeaderView()->checkState() == Qt::Unchecked) {
        pageToast(kNoneCheckedTextId);
        return;
    }
    if (!confirmed(window(), kDeleteCheckedTextId)) {
        return;
    }
    if (!users->deleteUsersInfo(this)) {
        pageToast(kSuperCheckedTextId);
    }
    // The request carries the centre of the table in screen coordinates: a 600 by 400 table whose
    // corner is at (200,150) gives (500,350).
    const QPoint topLeft = tableView->mapToGlobal(QPoint(0, 0));
    emit StartWaitForDialgRequest(topLeft.x() + tableView->width() / 2, topLeft.y() + tableView->height() / 2);
}
