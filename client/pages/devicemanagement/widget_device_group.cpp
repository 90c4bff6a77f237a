#include "widget_device_group.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>
#include <QSpacerItem>
#include <QTableView>
#include <QVBoxLayout>

#include "Dialog_Base.h"
#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "ModelTablePushbuttonDelegate.h"
#include "TableViewSortProxy.h"
#include "TreeFilterMode.h"
#include "Widget_ConfirmBox.h"
#include "Widget_DialogBase.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnDevTableModel.h"
#include "vnDevTreeView.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"
#include "widget_channel_add.h"
#include "widget_channel_modify.h"

namespace {
constexpr int kGroupChannelEvent = 1032;
constexpr int kCheckColumn = 7;
constexpr int kAddText = 767;
constexpr int kDeleteText = 771;
constexpr int kSynchronousText = 1274;
constexpr int kModifyTitle = 1173;
constexpr int kNoDeviceText = 61;
constexpr int kDeleteTitle = 603;
constexpr int kChannelsInUseText = 602;
constexpr int kDeleteChannelsText = 604;
constexpr int kChannelAddTitle = 605;
}  // namespace

widget_device_group::widget_device_group(QWidget* parent) : QWidget(parent)
{
    setupUi();
    m_pAddGroup->setText(LoadStringFromID(kAddText));
    addbtn->setText(LoadStringFromID(kAddText));
    m_pDeleteGroup->setText(LoadStringFromID(kDeleteText));
    delbtn->setText(LoadStringFromID(kDeleteText));
    SynchronousBtn->setText(LoadStringFromID(kSynchronousText));
    for (QPushButton* b : {m_pAddGroup, m_pDeleteGroup, SynchronousBtn, addbtn, delbtn}) {
        b->setObjectName(QStringLiteral("tablebtn"));
        b->hide();
    }
    m_SearchOrg->hide();

    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    m_pProxy = new vnTreeModelProxy(true, this);
    m_pProxy->setRexType(TreeFilterMode::kGroupsOnly);
    m_pProxy->setSourceModel(tree);
    m_pProxy->setDynamicSortFilter(true);
    m_pTreeView->setProxyModel(m_pProxy);
    m_pTreeView->setModel(m_pProxy);
    m_pTreeView->setHeaderHidden(true);
    m_pTreeView->setSortingEnabled(true);
    m_pTreeView->setFrameShadow(QFrame::Sunken);
    m_pTreeView->setIndentation(20);
    m_pTreeView->setAllColumnsShowFocus(true);
    m_pTreeView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeView->setAcceptDrops(false);
    m_pTreeView->setDragEnabled(false);
    m_pTreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTreeView->setMouseTracking(true);
    if (tree != nullptr && tree->m_bNeedInitTree) {
        tree->initModel();
    }
    m_pTreeView->expandAll();

    m_chTableView->verticalHeader()->hide();
    m_chTableView->setMouseTracking(true);
    m_chTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_chTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_chTableView->setAlternatingRowColors(true);
    m_chTableView->setShowGrid(false);
    m_chTableView->setFocusPolicy(Qt::NoFocus);
    m_chTableView->setSortingEnabled(true);
    m_chTableView->horizontalHeader()->setStretchLastSection(true);
    if (vnDevTableModel* table = vnDevTableModel::getDevTableModel()) {
        QAbstractItemModel* proxy = table->m_proxyModel;
        m_chTableView->setModel(proxy != nullptr ? proxy : table->getTableModel());
    }
    m_pDelegate = new ModelTablePushbuttonDelegate(kCheckColumn, this);
    m_pDelegate->setDeletePushButton(0);
    m_chTableView->setItemDelegate(m_pDelegate);
    QHeaderView* header = m_chTableView->horizontalHeader();
    header->resizeSection(0, 20);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(1, 120);
    header->resizeSection(2, 120);
    header->resizeSection(3, 180);

    connect(m_SearchOrg, &QLineEdit::textChanged, this, &widget_device_group::SearchOrg);
    if (tree != nullptr) {
        connect(m_pTreeView, &vnDevTreeView::dragInModReq, tree, &vnTreeModel::dragInModRes);
    }
    connect(m_pDeleteGroup, &QPushButton::clicked, m_pTreeView, &vnDevTreeView::delCurGroup);
    connect(m_pTreeView, &vnDevTreeView::showAllchannel, this, &widget_device_group::ShowCurrentChannel);
    connect(this, &widget_device_group::updatachnTable, m_pTreeView, &vnDevTreeView::clickTreeitem);
    connect(delbtn, &QPushButton::clicked, this, &widget_device_group::deleteCheckedChannels);
    connect(addbtn, &QPushButton::clicked, this, &widget_device_group::addChannels);
    connect(m_pDelegate, &ModelTablePushbuttonDelegate::ModifyChnRow, this, &widget_device_group::ModifyChnRow);
}

widget_device_group::~widget_device_group()
{
    m_chTableView->setItemDelegate(nullptr);
    m_chTableView->setModel(nullptr);
}

void widget_device_group::setupUi()
{
    setObjectName(QStringLiteral("widget_device_group"));
    resize(980, 474);
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* column = new QVBoxLayout();
    column->setObjectName(QStringLiteral("verticalLayout"));
    m_SearchOrg = new QLineEdit(this);
    m_SearchOrg->setObjectName(QStringLiteral("m_SearchOrg"));
    m_SearchOrg->setMinimumSize(200, 22);
    m_SearchOrg->setMaximumWidth(200);
    column->addWidget(m_SearchOrg);
    m_pTreeView = new vnDevTreeView(this);
    m_pTreeView->setObjectName(QStringLiteral("m_pTreeView"));
    m_pTreeView->setMinimumSize(200, 391);
    m_pTreeView->setMaximumWidth(200);
    column->addWidget(m_pTreeView);
    auto* groupButtons = new QHBoxLayout();
    groupButtons->setObjectName(QStringLiteral("horizontalLayout"));
    auto button = [this](const char* text, QLayout* into) {
        auto* b = new QPushButton(QLatin1String(text), this);
        into->addWidget(b);
        return b;
    };
    m_pAddGroup = button("Add", groupButtons);
    m_pDeleteGroup = button("Delete", groupButtons);
    m_pAddGroup->setFixedSize(75, 23);
    m_pDeleteGroup->setFixedSize(75, 23);
    column->addLayout(groupButtons);
    grid->addLayout(column, 0, 0, 2, 1);
    auto* bar = new QGridLayout();
    bar->setObjectName(QStringLiteral("gridLayout_3"));
    bar->addItem(new QSpacerItem(578, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    auto* row = new QHBoxLayout();
    SynchronousBtn = button("Synchronous", row);
    addbtn = button("Add", row);
    delbtn = button("Delete", row);
    for (QPushButton* b : {SynchronousBtn, addbtn, delbtn}) {
        b->setMinimumWidth(75);
    }
    bar->addLayout(row, 0, 1);
    grid->addLayout(bar, 0, 1);
    m_chTableView = new QTableView(this);
    m_chTableView->setObjectName(QStringLiteral("m_chTableView"));
    m_chTableView->setMinimumSize(0, 0);
    grid->addWidget(m_chTableView, 1, 1);
    outer->addLayout(grid, 0, 0);
}

QPoint widget_device_group::getCenterPos() const
{
    const QPoint topLeft = mapToGlobal(m_chTableView->pos());
    return topLeft + QPoint(m_chTableView->width() / 2, m_chTableView->height() / 2);
}

void widget_device_group::SearchOrg(const QString& text)
{
    m_pProxy->setRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::FixedString));
    m_pProxy->update();
    m_pTreeView->expandAll();
}

void widget_device_group::ShowCurrentChannel(QList<vnChannelData*> channels)
{
    if (vnDevTableModel* table = vnDevTableModel::getDevTableModel()) {
        table->updataChannelInfo(channels);
    }
}

void widget_device_group::deleteCheckedChannels()
{
    vnDevTableModel* table = vnDevTableModel::getDevTableModel();
    if (table == nullptr || table->rowCount() == 0 || table->getCheckedItems().isEmpty()) {
        return;
    }
    const bool inUse = table->hasChInUse();
    Dialog_Base dialog(new Widget_ConfirmBox(LoadStringFromID(inUse ? kChannelsInUseText : kDeleteChannelsText)),
                       LoadStringFromID(kDeleteTitle));
    if (dialog.exec() != kResultConfirmed) {
        return;
    }
    for (vnChannelData* ch : inUse ? table->m_inUseChnList : QList<vnChannelData*>()) {
        if (DeviceIteminfo* dev = ch->getDevice()) {
            bool close = true;
            dev->delChannel(ch->m_nChannelNo, close);
        }
    }
    if (table->deleteChannelsInfo(this)) {
        const QPoint centre = getCenterPos();
        emit StartWaitForDialgRequest(centre.x(), centre.y());
    }
}

void widget_device_group::addChannels()
{
    auto* content = new widget_channel_add(nullptr);
    connect(content, &widget_channel_add::StartWaitForDialgRequest, this, &widget_device_group::StartWaitForDialgRequest);
    connect(content, &widget_channel_add::StopWaitForDialgRequest, this, &widget_device_group::StopWaitForDialgRequest);
    Dialog_Base dialog(content, LoadStringFromID(kChannelAddTitle));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.activateWindow();
    dialog.raise();
    dialog.exec();
}

void widget_device_group::ModifyChnRow(int row)
{
    vnDevTableModel* table = vnDevTableModel::getDevTableModel();
    if (table == nullptr || table->m_proxyModel == nullptr) {
        return;
    }
    const QModelIndex source = table->mapToSourceIndex(table->m_proxyModel->index(row, 0));
    vnChannelData* ch = source.isValid() ? table->getChnByRow(source.row()) : nullptr;
    if (ch == nullptr) {
        return;
    }
    if (ch->getDevice() == nullptr) {
        if (Model_MsgHelper* msg = Msg()) {
            *msg << LoadStringFromID(kNoDeviceText);
        }
        return;
    }
    Dialog_Base dialog(new widget_channel_modify(ch, nullptr), LoadStringFromID(kModifyTitle));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.exec();
}

void widget_device_group::customEvent(QEvent* event)
{
    if (int(event->type()) == kGroupChannelEvent) {
        emit StopWaitForDialgRequest();
    }
}
