/*
 * Joins a filtered channel tree with a stack of map pages. Opening a map, from the selection page
 * or from a region of another map, adds a configuration page that is told which page to return to.
 * Going back shows that page and destroys the one left. A clicked tree channel is passed on by its
 * id, and a pressed map object selects its channel in the tree.
 */
#include "VNEmapPage.h"

#include "ui_VNEmapPage.h"

#include "Model_ServiceLocator.h"
#include "TreeFilterMode.h"
#include "VNConfigEmapWidget.h"
#include "VNEmapModelDelege.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

VNEmapPage::VNEmapPage(QWidget* parent) : QFrame(parent), ui(new Ui_VNEmapPage)
{
    ui->setupUi(this);
    Init();
    CreateConnect();
}

VNEmapPage::~VNEmapPage()
{
    delete ui;
    delete m_pProxy;
}

void VNEmapPage::Init()
{
    m_pProxy = new vnTreeModelProxy(true, nullptr);
    m_pProxy->setRexType(TreeFilterMode::kChannelNameMatch);
    m_pProxy->setSourceModel(Model_ServiceLocator::getGroupModel());
    m_pProxy->setDynamicSortFilter(true);
    ui->m_pTreeView->setModel(m_pProxy);
    ui->m_pTreeView->setProxyModel(m_pProxy);
    ui->m_pTreeView->setParent1(this);
    ui->m_pTreeView->setItemDelegate(new VNEmapModelDelege(ui->m_pTreeView));
    ui->m_pTreeView->setFocusPolicy(Qt::NoFocus);
    ui->m_pTreeView->setDragEnabled(true);
    ui->m_pTreeView->setAcceptDrops(true);
}

void VNEmapPage::CreateConnect()
{
    connect(ui->m_pSelMapWidget, &VNSelMapWidget::openEmapEdit, this, &VNEmapPage::openEmapEditRsp);
    // Queued because the request is emitted while a signal of the leaving page is still being
    // handled; deleting that page at once would destroy the sender in the middle of its own call.
    connect(this, &VNEmapPage::removeConfigWidget, this,
            [](QWidget* widget) {
                widget->setParent(nullptr);
                delete widget;
            },
            Qt::QueuedConnection);
    connect(ui->m_pTreeView, &QTreeView::clicked, this, &VNEmapPage::pressTreeChannel);
}

void VNEmapPage::openEmapEditRsp(VNEmap* pEmap, QWidget* prevWidget)
{
    const int width = ui->m_pStackedWidget->width();
    const int height = ui->m_pStackedWidget->height();
    auto* config = new VNConfigEmapWidget(this);
    config->setPrevWidget(prevWidget != nullptr ? prevWidget : ui->m_pSelMapPage);
    config->initEditEmapWidget(pEmap, width, height);
    config->SetEmapID();
    connect(config, &VNConfigEmapWidget::onBackReq, this, &VNEmapPage::goBackPrevWidgetRsp);
    // Lands in this same method, so maps nest: from map A, a region opens B on top, and going back
    // from B returns to A.
    connect(config, &VNConfigEmapWidget::openRegionReq, this, &VNEmapPage::openEmapEditRsp);
    connect(this, &VNEmapPage::onTreeChannelSig, config, &VNConfigEmapWidget::onTreeChannelClicked);
    connect(config, &VNConfigEmapWidget::pressEmapObjSig, this, &VNEmapPage::pressObjectResponse);
    ui->m_pStackedWidget->addWidget(config);
    ui->m_pStackedWidget->setCurrentWidget(config);
}

void VNEmapPage::goBackPrevWidgetRsp(QWidget* prevWidget)
{
    if (prevWidget == nullptr || ui->m_pStackedWidget->indexOf(prevWidget) < 0) {
        return;
    }
    if (auto* config = qobject_cast<VNConfigEmapWidget*>(prevWidget)) {
        config->SetEmapID();
    }
    ui->m_pStackedWidget->setCurrentWidget(prevWidget);
    // The leaving page is known only as the signal's sender. In a direct call sender() is null, so
    // the page is switched but none is removed.
    auto* leaving = qobject_cast<QWidget*>(sender());
    if (leaving != nullptr && leaving != prevWidget && ui->m_pStackedWidget->indexOf(leaving) >= 0) {
        ui->m_pStackedWidget->removeWidget(leaving);
        emit removeConfigWidget(leaving);
    }
}

void VNEmapPage::pressTreeChannel(QModelIndex index)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    if (tree == nullptr || ui->m_pStackedWidget->currentIndex() == 0) {
        return;
    }
    // The view's indexes belong to the proxy, while the tree model understands only its own.
    const QModelIndex source = m_pProxy->mapToSource(index);
    if (tree->objectTypeFromIndex(source) != vnItemData::kTypeChannel) {
        return;
    }
    if (auto* channel = qobject_cast<vnChannelData*>(tree->objectPointFromIndex(source))) {
        emit onTreeChannelSig(channel->m_nID);
    }
}

void VNEmapPage::pressObjectResponse(qulonglong channelID)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    vnChannelData* channel = tree != nullptr ? tree->getChForID(channelID) : nullptr;
    if (channel == nullptr) {
        return;
    }
    // A channel the filter hides has no proxy index, and the selection then stays as it was.
    const QModelIndex index = m_pProxy->mapFromSource(tree->indexFromObject(channel));
    if (!index.isValid()) {
        return;
    }
    const QModelIndex parent = index.parent();
    if (parent.parent().isValid() && !ui->m_pTreeView->isExpanded(parent.parent())) {
        ui->m_pTreeView->expand(parent.parent());
    }
    if (parent.isValid() && !ui->m_pTreeView->isExpanded(parent)) {
        ui->m_pTreeView->expand(parent);
    }
    // Setting the current index does not emit clicked, so pressTreeChannel does not run and the
    // press is not echoed back to the maps.
    ui->m_pTreeView->setCurrentIndex(index);
}
