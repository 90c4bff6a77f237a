/*
 * Keeps the header's check box and the users model in step, and passes on sort clicks and
 * row-button clicks. A press on the box reaches the model through checkStateChange, and the
 * model's own header state returns through headerCheckBoxChange. This needs setModelAndDelegate to
 * be given a proxy over a vnAccountTableModel; otherwise usersModel returns null and the slots
 * that depend on it do nothing.
 */
#include "AccountCheckBoxTableView.h"

#include <QAbstractProxyModel>

#include "AccountCheckBoxHeaderView.h"
#include "vnAccountTableBtnDelegate.h"
#include "vnAccountTableModel.h"

namespace {
constexpr int kHeaderCheckColumn = vnAccountTableModel::kColCheck;
}

AccountCheckBoxTableView::AccountCheckBoxTableView(QWidget* parent) : VNAccountTableView(parent)
{
    m_pHeader = new AccountCheckBoxHeaderView(kHeaderCheckColumn, Qt::Horizontal, this);
    setHorizontalHeader(m_pHeader);
    connect(m_pHeader, qOverload<Qt::CheckState>(&AccountCheckBoxHeaderView::checkStateChange), this,
            &AccountCheckBoxTableView::checkStateChange);
    connect(m_pHeader, &QHeaderView::sectionClicked, this, &AccountCheckBoxTableView::sortByColumnRes);
    m_pHeader->setMouseTracking(true);
    m_pHeader->installEventFilter(this);
    m_pHeader->setStretchLastSection(true);
    m_pHeader->setSortIndicatorShown(true);
    setMouseTracking(true);
}

vnAccountTableModel* AccountCheckBoxTableView::usersModel() const
{
    // Only one proxy level is looked through. A users model set directly, without a proxy, also
    // gives null.
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(model());
    return proxy != nullptr ? qobject_cast<vnAccountTableModel*>(proxy->sourceModel()) : nullptr;
}

void AccountCheckBoxTableView::setModelAndDelegate(QAbstractItemModel* model, int checkColumn, bool buttons,
                                                   int value)
{
    m_bButtons = buttons;
    m_nValue = value;
    setModel(model);
    vnAccountTableModel* users = usersModel();
    if (users != nullptr) {
        // Connected before updataUserInfo runs below, so a header state signalled during that call
        // already reaches the box.
        connect(users, &vnAccountTableModel::dataChangeToheader, this,
                &AccountCheckBoxTableView::headerCheckBoxChange);
    }
    // On the first call the pointer is null and delete does nothing. Later the old delegate's
    // connections go with it.
    delete m_pDelegate;
    m_pDelegate = new vnAccountTableBtnDelegate(checkColumn, this);
    setItemDelegate(m_pDelegate);
    if (users != nullptr) {
        users->updataUserInfo();
    }
    connect(m_pDelegate, &vnAccountTableBtnDelegate::delChnRow, this, &AccountCheckBoxTableView::delChnRow);
    connect(m_pDelegate, &vnAccountTableBtnDelegate::modifyRow, this, &AccountCheckBoxTableView::modifyRow);
}

void AccountCheckBoxTableView::checkStateChange(Qt::CheckState state)
{
    if (vnAccountTableModel* users = usersModel()) {
        users->checkStateChange(state);
    }
}

void AccountCheckBoxTableView::headerCheckBoxChange(Qt::CheckState state)
{
    // Without this comparison, a state that began at the box would be set and announced by the
    // header a second time.
    if (state != m_pHeader->checkState()) {
        m_pHeader->setCheckState(state);
    }
}

void AccountCheckBoxTableView::sortByColumnRes(int col)
{
    sortByColumn(col, m_pHeader->sortIndicatorOrder());
}

void AccountCheckBoxTableView::ShowCurrentChannel()
{
    if (vnAccountTableModel* users = usersModel()) {
        users->updataUserInfo();
    }
}
