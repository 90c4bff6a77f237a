/*
 * Pairs a group tree with a checkable channel table and turns the checked rows into deletions and
 * name synchronisation, while additions go through a separate dialog. A click in the tree emits
 * showAllchannel, which the table takes as its new content. The tree and table models are shared
 * objects fetched on use; the page creates only its widgets and the tree proxy. Deleting and
 * synchronising collect their channels twice, before and after the question, because the event
 * loop keeps running while it is open. Longer database work is framed by a start and a stop wait
 * signal, and customEvent sends the stop.
 */
#include "widget_device_group.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExp>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "CheckBoxHeaderView.h"
#include "CheckBoxTableView.h"
#include "Dialog_Base.h"
#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "TableViewSortProxy.h"
#include "TreeFilterMode.h"
#include "TreeViewLineDelegate.h"
#include "Widget_ConfirmBox.h"
#include "Widget_DialogBase.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "alarm_tablemodel.h"
#include "vnChannelData.h"
#include "vnDevTableModel.h"
#include "vnDevTreeView.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"
#include "widget_channel_add.h"

namespace {
// Event type that ends the page's wait; the channel-add dialog waits for the same number.
constexpr int kGroupChannelEvent = 1032;
constexpr int kAddText = 767;
constexpr int kDeleteText = 771;
constexpr int kSynchronousText = 1274;
constexpr int kDeleteTitle = 603;
constexpr int kChannelsInUseText = 602;
constexpr int kDeleteChannelsText = 604;
constexpr int kChannelAddTitle = 605;
constexpr int kSynchronousAskText = 1272;
constexpr int kSynchronousTitle = 1273;
constexpr int kRowButtonsValue = -1;

bool confirmed(QWidget* window, int text, int title)
{
    return Widget_ConfirmBox::confirmed(LoadStringFromID(text), LoadStringFromID(title), window);
}
}  // namespace

widget_device_group::widget_device_group(QWidget* parent) : QWidget(parent)
{
    setupUi();
    // setupUi gives the buttons fixed English captions, which are replaced here by strings looked
    // up by ID.
    m_pAddGroup->setText(LoadStringFromID(kAddText));
    addbtn->setText(LoadStringFromID(kAddText));
    m_pDeleteGroup->setText(LoadStringFromID(kDeleteText));
    delbtn->setText(LoadStringFromID(kDeleteText));
    SynchronousBtn->setText(LoadStringFromID(kSynchronousText));
    // A child hidden explicitly stays hidden when its page is shown, so these buttons need their
    // own show call to appear.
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
    // The view gets the proxy twice: here under its proxy type, to map indexes back to the tree
    // model, and below as the model it displays.
    m_pTreeView->setProxyModel(m_pProxy);
    m_pTreeView->setModel(m_pProxy);
    auto* lines = new TreeViewLineDelegate;
    lines->setParent(m_pTreeView);
    m_pTreeView->setItemDelegate(lines);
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
    // The tree model is shared, so it is filled here only if that is still to be done.
    if (tree != nullptr && tree->m_bNeedInitTree) {
        tree->initModel();
    }
    // Comes after the model is filled, because expandAll affects only rows that exist at the time.
    m_pTreeView->expandAll();

    if (vnDevTableModel* table = vnDevTableModel::getDevTableModel()) {
        // The table view prefers the sorting proxy and falls back to the plain table model when
        // there is none.
        QAbstractItemModel* proxy = table->m_proxyModel;
        m_chTableView->setModelAndDelegate(proxy != nullptr ? proxy : table->getTableModel(),
                                           vnDevTableModel::kCheckColumn, true, kRowButtonsValue);
    }
    // Header sections exist only once a model is set, so the widths have to follow
    // setModelAndDelegate.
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
    connect(m_pAddGroup, &QPushButton::clicked, m_pTreeView, &vnDevTreeView::addChildGroup);
    connect(m_pTreeView, &vnDevTreeView::showAllchannel, m_chTableView, &CheckBoxTableView::ShowCurrentChannel);
    // A refresh asked for through updatachnTable runs the same slot as a click, so both fill the
    // table in the same way.
    connect(this, &widget_device_group::updatachnTable, m_pTreeView, &vnDevTreeView::clickTreeitem);
    connect(delbtn, &QPushButton::clicked, this, &widget_device_group::deleteCheckedChannels);
    connect(addbtn, &QPushButton::clicked, this, &widget_device_group::addChannels);
    connect(SynchronousBtn, &QPushButton::clicked, this, &widget_device_group::synchronousChannels);
}

widget_device_group::~widget_device_group()
{
    // The page does not own the table's model, so the view lets go of it before the child widgets
    // are torn down.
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
    // The page is passed as parent explicitly, since the row layouts are not yet attached to it
    // when their buttons are made.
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
    // The tree column spans both grid rows, beside the button bar in row 0 and the channel table
    // in row 1.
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
    m_chTableView = new CheckBoxTableView(this);
    m_chTableView->setObjectName(QStringLiteral("m_chTableView"));
    m_chTableView->setMinimumSize(0, 0);
    grid->addWidget(m_chTableView, 1, 1);
    outer->addLayout(grid, 0, 0);
}

QPoint widget_device_group::getCenterPos() const
{
    // pos() is relative to the page, so the page must do the mapping. With the page at (100, 80)
    // on screen and a 600 by 400 table at (210, 30) inside it, the corner is (310, 110) and the
    // centre (610, 310).
    const QPoint topLeft = mapToGlobal(m_chTableView->pos());
    return topLeft + QPoint(m_chTableView->width() / 2, m_chTableView->height() / 2);
}

void widget_device_group::SearchOrg(const QString& text)
{
    // FixedString takes characters such as "*" or "." literally. An empty text matches every group
    // and so removes the filter.
    m_pProxy->setRegExp(QRegExp(text, Qt::CaseInsensitive, QRegExp::FixedString));
    m_pProxy->update();
    // Rows that the filter brings back return collapsed, so the tree is opened again after each
    // change of the text.
    m_pTreeView->expandAll();
}

void widget_device_group::deleteCheckedChannels()
{
    vnDevTableModel* table = vnDevTableModel::getDevTableModel();
    if (!anyChecked()) {
        return;
    }
    // Decides which question is asked: channels in use get their own warning text.
    const bool inUse = table->hasChInUse();
    if (!confirmed(window(), inUse ? kChannelsInUseText : kDeleteChannelsText, kDeleteTitle)) {
        return;
    }
    // Collected again: channels may have gone while the operator was asked.
    for (vnChannelData* ch : inUse && table->hasChInUse() ? table->m_inUseChnList : QList<vnChannelData*>()) {
        // Channels are released from alarms and device while their nodes still exist; the deletion
        // follows below. If none was in use when the question was asked, the loop gets an empty
        // list and nothing is released.
        alarm_tablemodel::getATModel()->processDelGroupChannel(ch);
        // A channel whose device is gone needs no release there and is still deleted below.
        if (DeviceIteminfo* dev = ch->getDevice()) {
            bool close = true;
            dev->delChannel(ch->m_nChannelNo, close);
        }
    }
    // Only a true result starts the wait, which customEvent ends when the answer arrives.
    if (table->deleteChannelsInfo(this)) {
        const QPoint centre = getCenterPos();
        emit StartWaitForDialgRequest(centre.x(), centre.y());
    }
}

void widget_device_group::addChannels()
{
    auto* content = new widget_channel_add(nullptr);
    // Signals are chained to signals, so whoever handles the page's waits also serves the dialog.
    // The links must be made before exec, which blocks.
    connect(content, &widget_channel_add::StartWaitForDialgRequest, this, &widget_device_group::StartWaitForDialgRequest);
    connect(content, &widget_channel_add::StopWaitForDialgRequest, this, &widget_device_group::StopWaitForDialgRequest);
    Dialog_Base dialog(content, LoadStringFromID(kChannelAddTitle), window());
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.activateWindow();
    dialog.raise();
    // exec runs its own event loop until the dialog closes, so answers to add requests are
    // delivered while this method is still active.
    dialog.exec();
}

// The header's check box stands for all rows, and a partly checked state counts as checked. The
// row count is tested as well, so an empty table gives false whatever its header shows. A null
// table also gives false, which lets both callers use their table pointer after a true result.
bool widget_device_group::anyChecked() const
{
    vnDevTableModel* table = vnDevTableModel::getDevTableModel();
    return table != nullptr && table->rowCount() > 0 &&
           m_chTableView->getHeaderView()->checkStateValue() != Qt::Unchecked;
}

void widget_device_group::synchronousChannels()
{
    vnDevTableModel* table = vnDevTableModel::getDevTableModel();
    if (!anyChecked() || !table->hasChNeedSynchronous()) {
        return;
    }
    if (!confirmed(window(), kSynchronousAskText, kSynchronousTitle)) {
        return;
    }
    // Collected again: channels or devices may have gone while the operator was asked.
    if (!table->hasChNeedSynchronous()) {
        return;
    }
    // Copied once, so that each device gets the same list even if the table collects anew during
    // the loop.
    const QList<vnChannelData*> channels = table->m_syncChnList;
    // Each device receives the whole list, not just its own channels: with channels 1 and 2 on one
    // device and 3 on another, both are given all three.
    for (DeviceIteminfo* dev : table->m_syncDevList) {
        dev->queryChName(false);
        dev->m_pushChannels = channels;
    }
}

void widget_device_group::customEvent(QEvent* event)
{
    // Any answer of this type ends the wait, whatever operation it reports; unlike the add dialog,
    // the page has no batch to match it with.
    if (int(event->type()) == kGroupChannelEvent) {
        emit StopWaitForDialgRequest();
    }
}
