/*
 * Builds a page that joins two tables, the save folders above and the channel records below, to
 * models obtained from static accessors, so the page itself holds no record or folder data.
 * Construction creates the widgets, then gives them texts, headers and models, then connects
 * signals. Saving and reading the record folder both run under the disk model's static mutex.
 * Start hands that folder to the record model; Stop locks both buttons until the model reports
 * completion through a queued signal.
 */
#include "vnLocalRecManger.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "LocalRecDelegate.h"
#include "LocalRecOperatModel.h"
#include "Model_MsgHelper.h"
#include "VNEquipmentHeadView.h"
#include "XmlLanguage.h"
#include "vnLocalDiskMng.h"
#include "vnLocalRecDiskModel.h"
#include "vnSavePathSupport.h"
#include "vnlocaldiskdelegate.h"

// The order is fixed: InitWidget fills widgets that setupUi creates, and CreatConnect dereferences
// the header view and record model that InitWidget assigns.
vnLocalRecManger::vnLocalRecManger(QWidget* parent) : QWidget(parent)
{
    setupUi();
    InitWidget();
    CreatConnect();
}

vnLocalRecManger::~vnLocalRecManger() = default;

void vnLocalRecManger::setupUi()
{
    resize(666, 453);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* top = new QHBoxLayout;
    top->addStretch();
    m_pLabOverWrite = new QLabel(QStringLiteral("TextLabel"), this);
    m_pComOverWrite = new QComboBox(this);
    m_btnSaveDiskInfo = new QPushButton(QStringLiteral("Save"), this);
    m_btnSaveDiskInfo->setMinimumWidth(80);
    top->addWidget(m_pLabOverWrite);
    top->addWidget(m_pComOverWrite);
    top->addWidget(m_btnSaveDiskInfo);
    layout->addLayout(top);
    m_pTableDisk = new QTableView(this);
    m_pTableRecord = new QTableView(this);
    layout->addWidget(m_pTableDisk);
    layout->addWidget(m_pTableRecord);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    m_pStartRecord = new QPushButton(QStringLiteral("Start Record"), this);
    m_pStartRecord->setMinimumWidth(90);
    m_pStopRecord = new QPushButton(QStringLiteral("Stop Record"), this);
    bottom->addWidget(m_pStartRecord);
    bottom->addWidget(m_pStopRecord);
    layout->addLayout(bottom);
}

// Replaces the placeholder texts from setupUi and attaches headers, models and delegates. The
// delegates are children of this page because a Qt view does not take ownership of its delegate.
void vnLocalRecManger::InitWidget()
{
    m_pLabOverWrite->setText(LoadStringFromID(1097));
    vnSavePathSupport::fillOverwriteCombo(m_pComOverWrite);
    m_btnSaveDiskInfo->setText(LoadStringFromID(224));
    m_pStartRecord->setText(LoadStringFromID(1070));
    m_pStopRecord->setText(LoadStringFromID(1069));
    for (QPushButton* b : {m_btnSaveDiskInfo, m_pStartRecord, m_pStopRecord}) {
        b->setObjectName(QStringLiteral("tablebtn"));
    }

    m_pRecHeadView = new VNEquipmentHeadView(0, Qt::Horizontal, m_pTableRecord);
    vnSavePathSupport::setupTable(m_pTableRecord, m_pRecHeadView);
    m_pRecModel = LocalRecOperatModel::getLocalReModel();
    m_pTableRecord->setModel(m_pRecModel);
    m_pRecDelegate = new LocalRecDelegate(this);
    m_pTableRecord->setItemDelegate(m_pRecDelegate);

    m_pDiskHeadView = new VNEquipmentHeadView(0, Qt::Horizontal, m_pTableDisk);
    m_pDiskModel = vnLocalRecDiskModel::getInstance();
    m_pDiskDelegate = new vnlocaldiskdelegate(this);
    // The helper fetches the disk model itself, sets it on the table and makes the header and
    // delegate connections, which is why CreatConnect has none for the disk table.
    vnSavePathSupport::setupDiskTable(m_pTableDisk, m_pDiskHeadView, m_pDiskDelegate, this);
}

void vnLocalRecManger::CreatConnect()
{
    // These two connections form a pair: a click on the header check box goes to the model, and
    // the model's check state comes back to the header.
    connect(m_pRecHeadView, &VNEquipmentHeadView::checkStateChange, m_pRecModel, &LocalRecOperatModel::onCheckStateChange);
    connect(m_pRecModel, &LocalRecOperatModel::checkStateToHeaderView, m_pRecHeadView,
            &VNEquipmentHeadView::onCheckStateChangeToTable);
    connect(m_btnSaveDiskInfo, &QPushButton::clicked, this, &vnLocalRecManger::SaveDiskChange);
    connect(m_pStartRecord, &QPushButton::clicked, this, &vnLocalRecManger::OnStartCheckedRecord);
    connect(m_pStopRecord, &QPushButton::clicked, this, &vnLocalRecManger::OnStopCheckedRecord);
    // Emitted on the record worker's thread.
    connect(m_pRecModel, &LocalRecOperatModel::StopRecordComplete, this, [this] {
        // Undoes the disabling in OnStopCheckedRecord. The queued connection runs this on the
        // page's own thread, as widgets may be touched only from the GUI thread.
        m_pStartRecord->setEnabled(true);
        m_pStopRecord->setEnabled(true);
    }, Qt::QueuedConnection);
    // Comes last so that a check state emitted during this call already has the header connected.
    m_pRecModel->analyseDataChange();
}

void vnLocalRecManger::ModifyVideoPath(int Row)
{
    vnSavePathSupport::modifyVideoPath(this, Row);
}

// The lock spans the whole save, because saveSettings expects its caller to hold this mutex.
void vnLocalRecManger::SaveDiskChange()
{
    QMutexLocker lock(&vnLocalRecDiskModel::s_localSaveMutex);
    vnSavePathSupport::saveSettings(m_pComOverWrite);
}

void vnLocalRecManger::OnStartCheckedRecord()
{
    QString folder;
    {
        // The inner scope releases the mutex as soon as the folder is copied out, so neither the
        // toast nor the start of recording runs while it is held.
        QMutexLocker lock(&vnLocalRecDiskModel::s_localSaveMutex);
        folder = vnLocalDiskMng::getInstance()->getRecrodDir();
    }
    // Without a folder the record model is not called at all; the user gets a failure toast
    // instead.
    if (folder.isEmpty()) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextNoFolder);
        return;
    }
    m_pRecModel->StartCheckedRecord(folder);
}

void vnLocalRecManger::OnStopCheckedRecord()
{
    // Both buttons go off before the stop request, so neither a second stop nor a new start can be
    // clicked while it is pending.
    m_pStartRecord->setEnabled(false);
    m_pStopRecord->setEnabled(false);
    m_pRecModel->StopCheckedRecord(false);
}

// The widths depend on the table width, so they are worked out again on each resize.
void vnLocalRecManger::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    vnSavePathSupport::setColumnWidths(m_pTableRecord);
    vnSavePathSupport::setColumnWidths(m_pTableDisk);
}
