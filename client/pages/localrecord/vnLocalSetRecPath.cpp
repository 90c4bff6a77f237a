/*
 * Shows the overwrite choice and the save-folder table as a dialog, with the same helper functions
 * and disk model as the storage page. The widgets are created first, then filled and bound to the
 * model, and last the button is connected. Folder changes go from the table's delegate through the
 * helper into the model; Save stores them with the overwrite choice and asks for the dialog to be
 * closed.
 */
#include "vnLocalSetRecPath.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutexLocker>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "VNEquipmentHeadView.h"
#include "XmlLanguage.h"
#include "vnLocalRecDiskModel.h"
#include "vnSavePathSupport.h"
#include "vnlocaldiskdelegate.h"

// InitWidget works on the widgets from setupUi, so the two calls cannot be swapped.
vnLocalSetRecPath::vnLocalSetRecPath(QWidget* parent) : Widget_DialogBase(parent)
{
    setupUi();
    InitWidget();
    connect(m_btnSaveDiskInfo, &QPushButton::clicked, this, &vnLocalSetRecPath::SaveDiskChange);
}

vnLocalSetRecPath::~vnLocalSetRecPath() = default;

void vnLocalSetRecPath::setupUi()
{
    resize(1015, 300);
    setMinimumSize(1015, 300);
    auto* grid = new QGridLayout(this);
    auto* box = new QVBoxLayout;
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_pLabOverWrite = new QLabel(QStringLiteral("TextLabel"), this);
    m_pComOverWrite = new QComboBox(this);
    m_btnSaveDiskInfo = new QPushButton(QStringLiteral("PushButton"), this);
    row->addWidget(m_pLabOverWrite);
    row->addWidget(m_pComOverWrite);
    row->addWidget(m_btnSaveDiskInfo);
    box->addLayout(row);
    m_pTableDisk = new QTableView(this);
    box->addWidget(m_pTableDisk);
    grid->addLayout(box, 0, 0);
}

void vnLocalSetRecPath::InitWidget()
{
    m_pLabOverWrite->setText(LoadStringFromID(1097));
    // Selects the stored choice, so pressing Save without touching the combo writes the same value
    // back when that value is on offer.
    vnSavePathSupport::fillOverwriteCombo(m_pComOverWrite);
    m_btnSaveDiskInfo->setText(LoadStringFromID(224));
    m_btnSaveDiskInfo->setObjectName(QStringLiteral("tablebtn"));
    m_pDiskHeadView = new VNEquipmentHeadView(0, Qt::Horizontal, m_pTableDisk);
    m_pDiskModel = vnLocalRecDiskModel::getInstance();
    // Owned by the dialog, since setting a delegate on a view does not transfer ownership.
    m_pDiskDelegate = new vnlocaldiskdelegate(this);
    vnSavePathSupport::setupDiskTable(m_pTableDisk, m_pDiskHeadView, m_pDiskDelegate, this);
}

// A row outside the model or an empty selection in the folder dialog leaves the row as it was.
void vnLocalSetRecPath::ModifyVideoPath(int Row)
{
    vnSavePathSupport::modifyVideoPath(this, Row);
}

void vnLocalSetRecPath::SaveDiskChange()
{
    // Meets the precondition of saveSettings, which does not lock by itself.
    QMutexLocker lock(&vnLocalRecDiskModel::s_localSaveMutex);
    vnSavePathSupport::saveSettings(m_pComOverWrite);
    // The window opens whatever the save-path model reported; Start tells a missing folder.
    emit doneRequest(kResultFinished, nullptr);
}

void vnLocalSetRecPath::resizeEvent(QResizeEvent* event)
{
    Widget_DialogBase::resizeEvent(event);
    vnSavePathSupport::setColumnWidths(m_pTableDisk);
}
