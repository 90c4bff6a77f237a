/*
 * Connects the channel tree, the two search panels and the file worker, and does little work of
 * its own. A tree click goes to both panels; a panel's search request comes here, is completed if
 * needed and goes to the worker, whose results return to the current panel. Delete and save-as run
 * in two steps: the panel first fixes the files concerned, then the worker gets that list. The
 * page buttons and the panels' context menus end in the same slots, so both ways behave alike.
 */
#include "Widget_FileManagement.h"

#include <QHeaderView>
#include <QIcon>
#include <QResizeEvent>

#include "FileManagementWork.h"
#include "LazyIconEngine.h"
#include "Model_ServiceLocator.h"
#include "PageBackground.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNAppSettings.h"
#include "VnItemDelegate.h"
#include "VnTreeView.h"
#include "Widget_FileSearch_Picture.h"
#include "Widget_FileSearch_Video.h"
#include "XmlLanguage.h"
#include "ui_Widget_FileManagement.h"
#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

namespace {

constexpr int kPageButtonSlice = 48;
constexpr int kTreeFilterMode = 1;

QIcon pageIcon(const char* picture)
{
    return LazyIconEngine::fromFile(ResFun::GetPngResUrlByName(QLatin1String(picture), true, QStringLiteral("svg")));
}

}  // namespace

Widget_FileManagement::Widget_FileManagement(QWidget* parent)
    : QFrame(parent), ui(new Ui::Widget_FileManagement), m_pParent(parent)
{
    // The order of the steps below matters: the form comes first because the rest fills it, and
    // CreateConnection() comes last because it uses the tree, the worker and both panels.
    ui->setupUi(this);
    PageBackground::apply(this);
    ui->m_pBtnShow->setObjectName(QStringLiteral("showorhide"));
    ui->m_pBtnShow->setToolTip(LoadStringFromID(1603));
    ui->m_pBtnShow->setIcon(pageIcon("preview/hide"));
    setShowButtonLook();
    CreateTree();

    ui->m_pSaveAsBtn->setToolTip(LoadStringFromID(kSaveAsTip));
    ui->m_pSaveAsBtn->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("preview/SaveView"), true,
                                                                QStringLiteral("svg")),
                                     3, kPageButtonSlice, 6, 0);
    ui->m_pDeleteBtn->setToolTip(LoadStringFromID(kDeleteTip));
    ui->m_pDeleteBtn->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("preview/Delete"), true,
                                                                QStringLiteral("svg")),
                                     3, kPageButtonSlice, 6, 0);

    m_pWork = new FileManagementWork(this);
    m_pVideoSearch = new Widget_FileSearch_Video(this);
    m_pPictureSearch = new Widget_FileSearch_Picture(this);
    // onTabChanged() identifies the tabs by position, picture as 0 and video as 1, so the order of
    // these two calls must match it. The tab signal is not connected yet, so adding them does not
    // run that slot.
    ui->tabWidget->addTab(m_pPictureSearch, LoadStringFromID(kPictureTabText));
    ui->tabWidget->addTab(m_pVideoSearch, LoadStringFromID(kVideoTabText));
    CreateConnection();
}

Widget_FileManagement::~Widget_FileManagement()
{
    // Frees only the form structure; the widgets it points to are children of this frame and go
    // with it.
    delete ui;
    // The proxy was made without a parent and setModel() takes no ownership, so nothing else in
    // this class frees it.
    delete m_pTreeProxy;
}

// The first matching setting wins: a green strip beats the dark theme, which beats the grey
// button. Without settings or a match the blue-grey default stays.
void Widget_FileManagement::setShowButtonLook()
{
    QString sheet = QStringLiteral("background-color: rgb(166, 191, 205); border:0px;");
    if (const VNAppSettings* s = Model_ServiceLocator::getSettings()) {
        if (s->m_bLiveGreenStrip1 || s->m_bLiveGreenStrip2) {
            sheet = QStringLiteral("background-color: rgb(161, 196, 174); border:0px;");
        } else if (s->m_bLiveDarkTheme) {
            sheet = QStringLiteral("background-color: rgb(65, 67, 69); border:0px;");
        } else if (s->m_bLiveGreyButton) {
            sheet = QStringLiteral("background-color: rgb(135,135,135); border:0px;");
        }
    }
    ui->m_pBtnShow->setStyleSheet(sheet);
}

// The tree shows the shared group model through a proxy of this page's own, so the filter set here
// applies to this view and not to the model. Indexes coming from the view are therefore proxy
// indexes.
void Widget_FileManagement::CreateTree()
{
    m_pTreeView = new VnTreeView(ui->m_pGroupTreeWidget);
    m_pTreeView->setAnimated(true);
    m_pTreeView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pTreeView->setFocusPolicy(Qt::NoFocus);
    m_pTreeView->setHeaderHidden(true);
    m_pTreeView->setIconSize(QSize(25, 25));
    auto* delegate = new VnItemDelegate;
    // setItemDelegate() does not take ownership; the parent makes the delegate go with the view.
    delegate->setParent(m_pTreeView);
    m_pTreeView->setItemDelegate(delegate);

    m_pTreeProxy = new vnTreeModelProxy(true, nullptr);
    m_pTreeProxy->setRexType(kTreeFilterMode);
    m_pTreeProxy->setSourceModel(Model_ServiceLocator::getGroupModel());
    m_pTreeProxy->setDynamicSortFilter(true);
    m_pTreeView->setModel(m_pTreeProxy);
    m_pTreeView->setProxyModel(m_pTreeProxy);

    ui->m_pTreeLayout->addWidget(m_pTreeView, 1);
    ui->m_pTreeLayout->setSpacing(3);
}

void Widget_FileManagement::CreateConnection()
{
    connect(ui->m_pBtnShow, &QAbstractButton::clicked, this, &Widget_FileManagement::showOrHideWidget);
    connect(ui->m_pDeleteBtn, &QAbstractButton::clicked, this, &Widget_FileManagement::deleteFiles);
    connect(ui->m_pSaveAsBtn, &QAbstractButton::clicked, this, &Widget_FileManagement::savaAs);
    // The casts give both list entries one type, without which the braced list could not be
    // deduced.
    for (Widget_FileSearch* panel : {static_cast<Widget_FileSearch*>(m_pPictureSearch),
                                     static_cast<Widget_FileSearch*>(m_pVideoSearch)}) {
        // Both panels follow each click, also the one on the hidden tab, so the chosen device or
        // channel is the same after a change of tab. The index is mapped back first because the
        // panel looks it up in the shared source model, where a proxy index has no meaning.
        connect(m_pTreeView, &QAbstractItemView::clicked, panel, [this, panel](const QModelIndex& index) {
            panel->doTreeItemClicked(m_pTreeProxy->mapToSource(index));
        });
        connect(panel, &Widget_FileSearch::searchFileRequest, this, &Widget_FileManagement::doSearchFiles);
        connect(panel, &Widget_FileSearch::searchDelItemRequest, this, &Widget_FileManagement::searchDelItemRespone);
        connect(panel, &Widget_FileSearch::copySelectFiles, this, &Widget_FileManagement::savaAs);
        connect(panel, &Widget_FileSearch::deleteSelectFiles, this, &Widget_FileManagement::deleteFiles);
    }
    connect(m_pWork, &FileManagementWork::searchFinishedRequest, this, &Widget_FileManagement::searchFinishedRespone);
    connect(m_pWork, &FileManagementWork::removeFileFinished, this, &Widget_FileManagement::removeFileFinishedRespone);
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &Widget_FileManagement::onTabChanged);
}

// Compares widgets rather than tab positions. Callers must handle null, which stands for no
// current tab or one that is neither panel.
Widget_FileSearch* Widget_FileManagement::currentPanel() const
{
    QWidget* current = ui->tabWidget->currentWidget();
    if (current == m_pPictureSearch) return m_pPictureSearch;
    if (current == m_pVideoSearch) return m_pVideoSearch;
    return nullptr;
}

void Widget_FileManagement::showOrHideWidget()
{
    // isHidden() tells whether the tree itself was hidden, regardless of whether the page is on
    // screen. The icon names what the next click will do.
    if (ui->m_pGroupTreeWidget->isHidden()) {
        ui->m_pBtnShow->setIcon(pageIcon("preview/hide"));
        ui->m_pGroupTreeWidget->show();
    } else {
        ui->m_pBtnShow->setIcon(pageIcon("preview/show"));
        ui->m_pGroupTreeWidget->hide();
    }
}

// The position is in screen coordinates: a tab widget at (300, 100) of 800 by 600 gives (700,
// 400). Moving the window sends no resize event, which is why a search computes it afresh before
// it starts.
void Widget_FileManagement::updateWaitingCentre()
{
    const QPoint topLeft = ui->tabWidget->mapToGlobal(QPoint(0, 0));
    m_pWork->setWaittingDlgPos(topLeft + QPoint(ui->tabWidget->width() / 2, ui->tabWidget->height() / 2));
}

void Widget_FileManagement::doSearchFiles(VNFileSearch request)
{
    updateWaitingCentre();
    // A search among the chosen channels passes through unchanged, as the panel has filled in its
    // ids. Here the list has the opposite meaning: it names the channels to leave out.
    if (request.searchIn == Widget_FileSearch::kSearchDeleted) {
        // Every channel still in the tree, each once even when nested groups reach it again;
        // the search keeps the files of channels outside this list.
        request.channelIDs.clear();
        if (vnTreeModel* tree = Model_ServiceLocator::getGroupModel()) {
            for (vnGroupData* group : tree->getAllGroup()) {
                for (vnChannelData* channel : tree->getAllChannel(group)) {
                    request.addChannelID(channel->m_nID);
                }
            }
        }
    }
    m_pWork->searchFileWorker(request);
}

// An empty list is passed on as well; the panel answers it with a message.
void Widget_FileManagement::searchFinishedRespone(QStringList files)
{
    if (Widget_FileSearch* panel = currentPanel()) {
        panel->updatePicureView(files);
    }
}

void Widget_FileManagement::deleteFiles()
{
    Widget_FileSearch* panel = currentPanel();
    if (panel == nullptr || !panel->hasSearchFiles()) {
        return;
    }
    // Despite its name this removes nothing: it stores the current selection as the panel's
    // pending list. That list must be taken before the worker starts, because removePictures()
    // goes through it when the removal has finished.
    panel->removeSelectFile();
    const QStringList files = panel->getSelectFiles();
    if (!files.isEmpty()) {
        // The second argument is true for record files, that is, when the video panel is current.
        m_pWork->removeFileWorker(files, panel == m_pVideoSearch);
    }
}

// The panel checks for itself which of its pending files are gone from disk, so this slot needs no
// list from the worker.
void Widget_FileManagement::removeFileFinishedRespone()
{
    if (Widget_FileSearch* panel = currentPanel()) {
        panel->removePictures();
    }
}

void Widget_FileManagement::savaAs()
{
    Widget_FileSearch* panel = currentPanel();
    if (panel == nullptr || !panel->hasSearchFiles()) {
        return;
    }
    // Asks the operator for the target and returns once the dialog is done. A cancelled dialog or
    // a rejected name leaves the panel's pending list empty.
    panel->copySelectFile();
    const QStringList list = panel->getSelectFiles();
    if (list.isEmpty()) {
        return;
    }
    const bool record = panel == m_pVideoSearch;
    if (record) {
        // The group belongs to record copies only and is handed over before the copy starts.
        m_pWork->setGroupData(m_pVideoSearch->chosenGroup());
    }
    m_pWork->copyFileWorker(list, record);
}

// A search for deleted channels takes its ids from the whole tree, so a choice in the tree has no
// effect and the tree is disabled for that mode.
void Widget_FileManagement::searchDelItemRespone(bool deleted)
{
    m_pTreeView->setEnabled(!deleted);
    m_pWork->setSearchInType(deleted);
}

// Each panel keeps its own search mode, so the tree's enabled state has to be set again for the
// panel that comes to the front.
void Widget_FileManagement::onTabChanged(int index)
{
    // The tree serves the panel being shown; the worker keeps the mode last asked for.
    if (index == 0) {
        m_pTreeView->setEnabled(!m_pPictureSearch->searchesDeletedChannels());
    } else if (index == 1) {
        m_pTreeView->setEnabled(!m_pVideoSearch->searchesDeletedChannels());
    } else {
        m_pTreeView->setEnabled(true);
    }
}

void Widget_FileManagement::resizeEvent(QResizeEvent* event)
{
    // The pointer stays null until the constructor has made the worker; a resize before that has
    // no position to pass on.
    if (m_pWork != nullptr) {
        updateWaitingCentre();
    }
    QFrame::resizeEvent(event);
}
