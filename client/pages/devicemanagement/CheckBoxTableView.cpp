/*
 * Joins a check-box header, the sort proxy of the channel table model and a button-painting
 * delegate. A press on the header goes through checkStateChange to the model; the model's
 * dataChangeToheader comes back through headerCheckBoxChange, which moves only the header box. Row
 * operations start from a view row, which channelOfRow turns into a channel and its model row.
 * setModelAndDelegate connects model and delegate, so both paths need it first.
 */
#include "CheckBoxTableView.h"

#include "CheckBoxHeaderView.h"
#include "Dialog_Base.h"
#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "ModelTablePushbuttonDelegate.h"
#include "Widget_ConfirmBox.h"
#include "Widget_DialogBase.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "alarm_tablemodel.h"
#include "vnChannelData.h"
#include "vnDevTableModel.h"
#include "widget_channel_modify.h"

namespace {
constexpr int kRowHeaderCheckSection = 7;
constexpr int kRowModifyTitle = 1173;
constexpr int kRowNoDeviceText = 61;
constexpr int kRowDeleteTitle = 56;
constexpr int kRowDeleteInUseText = 283;
constexpr int kRowDeleteText = 22;

bool rowDeletionConfirmed(QWidget* window, int text, int title)
{
    return Widget_ConfirmBox::confirmed(LoadStringFromID(text), LoadStringFromID(title), window);
}
}  // namespace

CheckBoxTableView::CheckBoxTableView(QWidget* parent) : TableView(parent)
{
    m_pHeader = new CheckBoxHeaderView(kRowHeaderCheckSection, Qt::Horizontal, this);
    setHorizontalHeader(m_pHeader);
    connect(m_pHeader, &CheckBoxHeaderView::checkStateChange, this, &CheckBoxTableView::checkStateChange);
    connect(m_pHeader, &QHeaderView::sectionClicked, this, &CheckBoxTableView::sortByColumnRes);
    m_pHeader->setMouseTracking(true);
    m_pHeader->setSortIndicatorShown(true);
    m_pHeader->setStretchLastSection(true);
    // Lets TableView::eventFilter see the pointer enter the header and clear the hover row.
    m_pHeader->installEventFilter(this);
    setMouseTracking(true);
}

void CheckBoxTableView::setModelAndDelegate(QAbstractItemModel* model, int checkColumn, bool rowButtons, int value)
{
    setModel(model);
    m_pHeader->setCheckSection(checkColumn);
    if (vnDevTableModel* table = vnDevTableModel::getProxySourceModel(model)) {
        // A second call with the same model must not connect again, or each change would reach the
        // header slot twice.
        connect(table, &vnDevTableModel::dataChangeToheader, this, &CheckBoxTableView::headerCheckBoxChange,
                Qt::UniqueConnection);
    }
    m_pDelegate = new ModelTablePushbuttonDelegate(checkColumn, nullptr);
    m_pDelegate->setParent(this);
    setItemDelegate(m_pDelegate);
    m_bRowButtons = rowButtons;
    m_nRowButtonValue = value;
    if (rowButtons) {
        m_pDelegate->setDeletePushButton(0);
    }
    connect(m_pDelegate, &ModelTablePushbuttonDelegate::delChnRow, this, &CheckBoxTableView::delChnRow);
    connect(m_pDelegate, &ModelTablePushbuttonDelegate::ModifyChnRow, this, &CheckBoxTableView::ModifyChnRow);
}

void CheckBoxTableView::ShowCurrentChannel(QList<vnChannelData*> channels)
{
    if (vnDevTableModel* table = vnDevTableModel::getProxySourceModel(model())) {
        table->updataChannelInfo(channels);
    }
}

void CheckBoxTableView::checkStateChange(Qt::CheckState state)
{
    vnDevTableModel* table = vnDevTableModel::getProxySourceModel(model());
    if (table != nullptr && state != Qt::PartiallyChecked) {
        table->checkStateChange(state);
    }
}

void CheckBoxTableView::headerCheckBoxChange(Qt::CheckState state)
{
    if (m_pHeader != nullptr && m_pHeader->checkStateValue() != state) {
        m_pHeader->setCheckState(state);
    }
}

void CheckBoxTableView::sortByColumnRes(int col)
{
    // The signal carries only the section, so the order is read from the header's indicator.
    sortByColumn(col, m_pHeader->sortIndicatorOrder());
}

vnChannelData* CheckBoxTableView::channelOfRow(int row, int* modelRow) const
{
    vnDevTableModel* table = vnDevTableModel::getProxySourceModel(model());
    if (table == nullptr) {
        return nullptr;
    }
    // Sorting makes view and model rows differ: view row 0 may show the channel of model row 5.
    // Without this mapping another channel would be edited or deleted.
    const QModelIndex source = vnDevTableModel::getSourceIndex(model()->index(row, 0));
    if (!source.isValid()) {
        return nullptr;
    }
    *modelRow = source.row();
    return table->getChnByRow(source.row());
}

void CheckBoxTableView::ModifyChnRow(int row)
{
    int modelRow = -1;
    vnChannelData* ch = channelOfRow(row, &modelRow);
    if (ch == nullptr) {
        return;
    }
    if (ch->getDevice() == nullptr) {
        if (Model_MsgHelper* msg = Msg()) {
            *msg << ToastKind::Failure << LoadStringFromID(kRowNoDeviceText);
        }
        return;
    }
    Dialog_Base dialog(new widget_channel_modify(ch, nullptr), LoadStringFromID(kRowModifyTitle), window());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.exec();
}

void CheckBoxTableView::delChnRow(int row)
{
    int modelRow = -1;
    vnChannelData* ch = channelOfRow(row, &modelRow);
    DeviceIteminfo* dev = ch != nullptr ? ch->getDevice() : nullptr;
    vnDevTableModel* table = vnDevTableModel::getProxySourceModel(model());
    // A device found here also proves that table is not null, because channelOfRow returns a
    // channel only when the same model lookup succeeded.
    if (dev == nullptr) {
        return;
    }
    bool inUse = false;
    // What inUse holds after this call picks the question shown and, once confirmed, decides
    // whether the alarm model and the device are handled before the row goes.
    dev->delChannel(ch->m_nChannelNo, inUse);
    if (!rowDeletionConfirmed(window(), inUse ? kRowDeleteInUseText : kRowDeleteText, kRowDeleteTitle)) {
        return;
    }
    // The confirmation ran an event loop: the row may hold another channel by now.
    if (table->getChnByRow(modelRow) != ch || (dev = ch->getDevice()) == nullptr) {
        // The row comparison comes first, so ch is dereferenced only while the model still lists
        // it there. The device is fetched again because the channel may have lost it during the
        // dialog.
        return;
    }
    if (inUse) {
        alarm_tablemodel::getATModel()->processDelGroupChannel(ch);
        bool close = true;
        dev->delChannel(ch->m_nChannelNo, close);
    }
    // Takes the model row, not the view row that the slot received.
    table->deleteChannelInfo(modelRow);
}
