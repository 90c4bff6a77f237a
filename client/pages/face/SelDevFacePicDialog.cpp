/*
 * Lets an operator search a device's snapped faces or library groups, page through the results and
 * collect pictures in a strip. A click in the tree selects the node and device, moves the signal
 * connections to that device's engine and starts a search. The engine's answers fill the grid, and
 * the filled grid ends the modal wait that the search opened. Because an engine may also answer
 * inside the request call, a fill counter is read before a request and compared afterwards. Paging
 * follows the clicked node, while snapped-face searches use the current device.
 */
#include "SelDevFacePicDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QIntValidator>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <limits>

#include "DeviceIteminfo.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FacePaging.h"
#include "FacePickerParts.h"
#include "FaceTexts.h"
#include "FaceWaiting.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "SelChannelWidget.h"
#include "TreeFilterMode.h"
#include "VNSearchPicWidget.h"
#include "VnItemDelegate.h"
#include "VnTreeView.h"
#include "WaitingDialog.h"
#include "XmlLanguage.h"
#include "ui_SelDevFacePicDialog.h"
#include "vnGroupData.h"
#include "vnPicSelwidget.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"
#include "JsonInt64.h"

namespace facepicker {

// Interface strings of the picker.
constexpr int kNoChannelTextId = 626;
constexpr int kNoPageNumberTextId = 195;
constexpr int kNoFaceNodeTextId = 1303;

// The stacked widget's pages.
constexpr int kGroupPage = 0;
constexpr int kSnappedPage = 1;
// The channel list opens below its button, this high.
constexpr int kChannelListHeight = 450;

// Compared with the node names in the shared tree, so it must stay equal to the name the tree
// gives these nodes.
const char kSnappedFacesNode[] = "Snapped faces";
const char kRequestTime[] = "yyyy-MM-dd hh:mm:ss";

using faceText::key;
using faceText::toast;

// A null device gives a null engine, so callers need to test only the result.
FaceOperateObj* engineOf(DeviceIteminfo* device)
{
    return device != nullptr ? device->m_faceOperate : nullptr;
}

// Pages count from 0 here; the page edit shows them from 1.
int offsetOf(int page)
{
    return facePaging::pageOffset(page, SelDevFacePicDialog::kPageSize);
}

}  // namespace facepicker

// Copied into a dialog when it is built, so a change reaches only dialogs created afterwards.
int SelDevFacePicDialog::s_defaultWaitGuardMs = SelDevFacePicDialog::kWaitGuardMs;

// The order matters. Init() creates the proxy, timer and channel list that the next two calls use.
// The signals must be connected before InitGrpList(), because that may already run a search, and
// its wait ends through them. The constructor can therefore stay in a modal loop until the answer
// or the guard timer comes.
SelDevFacePicDialog::SelDevFacePicDialog(DeviceIteminfo* device, QWidget* parent)
    : Widget_DialogBase(parent), m_pUi(new Ui_SelDevFacePicDialog), m_pCurDev(device),
      m_nWaitGuardMs(s_defaultWaitGuardMs)
{
    m_pUi->setupUi(this);
    m_pTreeModel = Model_ServiceLocator::getGroupModel();
    Init();
    CreateConnect();
    InitGrpList();
}

SelDevFacePicDialog::~SelDevFacePicDialog()
{
    // Nothing of the form, the engine or the tree may call into a dialog being torn down.
    for (QObject* child : findChildren<QObject*>()) {
        // Cuts only the connections from this child to the dialog; the child's other connections
        // stay.
        child->disconnect(this);
    }
    // The engine belongs to the device and is no child of the dialog, so the loop above did not
    // reach it.
    disconnectEngine(m_pConnectedEngine);
    endWait();
    // The view lets go of the proxy before the tree's face part is removed and the proxy is
    // deleted below.
    m_pUi->faceTree->setModel(nullptr);
    if (m_pTreeModel != nullptr) {
        m_pTreeModel->delFaceDevModel();
    }
    delete m_pUi;
    m_pUi = nullptr;
    // The proxy was created without a parent, so nothing else deletes it.
    delete m_pTreeProxy;
    m_pTreeProxy = nullptr;
}

void SelDevFacePicDialog::setDefaultWaitGuardMs(int ms)
{
    s_defaultWaitGuardMs = ms;
}

int SelDevFacePicDialog::defaultWaitGuardMs()
{
    return s_defaultWaitGuardMs;
}

void SelDevFacePicDialog::Init()
{
    using namespace facepicker;
    Ui_SelDevFacePicDialog& ui = *m_pUi;
    facePickerParts::initForm(ui, kMaxPageNumber);

    // The face part of the shared tree: the face-capable devices with their snapped faces and
    // library groups.
    m_pTreeProxy = new vnTreeModelProxy(true);
    m_pTreeProxy->setRexType(TreeFilterMode::kFaceDevices);
    if (m_pTreeModel != nullptr) {
        m_pTreeProxy->setSourceModel(m_pTreeModel);
        m_pTreeModel->initFaceDevModel();
    }
    ui.faceTree->setModel(m_pTreeProxy);
    ui.faceTree->setProxyModel(m_pTreeProxy);
    auto* delegate = new VnItemDelegate;
    // A view does not take ownership of its delegate; as a child of the tree it is deleted along
    // with it.
    delegate->setParent(ui.faceTree);
    ui.faceTree->setItemDelegate(delegate);

    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setSingleShot(true);
    m_pSelChannel = new SelChannelWidget(this);
    ui.m_pChkSelAll->setChecked(true);
}

void SelDevFacePicDialog::CreateConnect()
{
    Ui_SelDevFacePicDialog& ui = *m_pUi;
    connect(ui.m_pBtnSearch, &QPushButton::clicked, this, &SelDevFacePicDialog::OnSearchBtnClick);
    connect(ui.m_pSearchPic, &VNSearchPicWidget::addPicFinish, this, &SelDevFacePicDialog::onGridFilled);
    connect(ui.m_pSearchPic, &VNSearchPicWidget::selPicObj, this, &SelDevFacePicDialog::selPicObjSlot);
    connect(ui.m_pSearchPic, &VNSearchPicWidget::picSelReq, this, &SelDevFacePicDialog::setSelAllChkBoxStatus);
    for (SSToolButton* button : {ui.m_pBtnFirst, ui.m_pBtnLast, ui.m_pBtnPrev, ui.m_pBtnNext}) {
        connect(button, &QToolButton::clicked, this, &SelDevFacePicDialog::OnPageBtnClick);
    }
    // OK reports a result only when something is chosen in the strip; otherwise the click does
    // nothing and the dialog stays open.
    connect(ui.m_pBtnOK, &QPushButton::clicked, this, [this]() {
        QList<QJsonObject> chosen;
        m_pUi->facePicWidget->getSelPic(chosen);
        if (!chosen.isEmpty()) {
            emit doneRequest(kResultFinished, nullptr);
        }
    });
    // Cancel acts on the strip's chosen pictures and does not end the dialog from here.
    connect(ui.m_pBtnCancel, &QPushButton::clicked, this, [this]() {
        QList<QJsonObject> chosen;
        m_pUi->facePicWidget->getSelPic(chosen);
        if (!chosen.isEmpty()) {
            m_pUi->facePicWidget->delSelPic();
        }
    });
    connect(ui.m_pChkAll, &QCheckBox::clicked, this, [this](bool checked) { m_pUi->m_pSearchPic->setAllPicChkStates(checked); });
    connect(ui.m_pChkSelAll, &QCheckBox::clicked, this, [this](bool checked) { m_pUi->facePicWidget->selPic(checked); });
    // The guard ends a wait the same way an answer does, but does not count as a fill.
    connect(m_pWaitTimer, &QTimer::timeout, this, &SelDevFacePicDialog::stopWaitForDialg);
    connect(ui.m_pBtnChannels, &QPushButton::clicked, this, &SelDevFacePicDialog::showChannelList);
    connect(ui.m_pBtnPrevDay, &QToolButton::clicked, this, &SelDevFacePicDialog::OnPrevDayBtnClick);
    connect(ui.m_pBtnNextDay, &QToolButton::clicked, this, &SelDevFacePicDialog::OnNextDayBtnClick);
    connect(ui.m_pEditName, &QLineEdit::textChanged, this, &SelDevFacePicDialog::OnNameEditTextChange);
    connect(ui.faceTree, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        m_pUi->m_pBtnSearch->setEnabled(true);
        // The view's index belongs to the proxy. doTreeItemClicked() expects one of the source
        // model, which is also what InitGrpList() gives it.
        doTreeItemClicked(m_pTreeProxy->mapToSource(index));
    });
}

// Opens the device the dialog was created for and acts as if its snapped-faces node had been
// clicked. Without a tree, a device or a node for that device, nothing is selected and the
// operator starts from the tree.
void SelDevFacePicDialog::InitGrpList()
{
    if (m_pTreeModel == nullptr || m_pTreeModel->m_faceDevNodeMap.isEmpty() || m_pCurDev.isNull()) {
        return;
    }
    vnGroupData* deviceNode = m_pTreeModel->m_faceDevNodeMap.value(m_pCurDev->ID, nullptr);
    if (deviceNode == nullptr) {
        return;
    }
    m_pUi->faceTree->expand(m_pTreeProxy->mapFromSource(m_pTreeModel->getModelIndex(deviceNode)));
    // Copied: a click runs a search whose modal wait lets the tree change meanwhile.
    const QList<vnChannelData*> faceNodes = m_pTreeModel->m_faceChnList;
    for (vnChannelData* node : faceNodes) {
        if (node->m_nDeviceID == deviceNode->m_nID && node->m_strName == QLatin1String(facepicker::kSnappedFacesNode)) {
            doTreeItemClicked(m_pTreeModel->getModelIndex(node));
        }
    }
}

// ---- engine ----

FaceOperateObj* SelDevFacePicDialog::currentEngine() const
{
    return facepicker::engineOf(m_pCurDev);
}

// Callers disconnect the previous engine first. These are plain connections, so connecting the
// same engine twice would deliver its answers twice.
void SelDevFacePicDialog::connectEngine(FaceOperateObj* engine)
{
    if (engine == nullptr) {
        return;
    }
    m_pConnectedEngine = engine;
    connect(this, &SelDevFacePicDialog::OperateReq, engine,
            qOverload<QJsonObject, DeviceIteminfo*>(&FaceOperateObj::OnOperateRsp));
    connect(engine, &FaceOperateObj::updatePageCountReqEx, this, &SelDevFacePicDialog::updatePageCountRsp);
    connect(engine, &FaceOperateObj::updatePicForPageReqEx, this, &SelDevFacePicDialog::updatePicForPageRsp);
    connect(engine, &FaceOperateObj::sendCompareByNameReq, this, &SelDevFacePicDialog::updateGrpFacePicForPageRsp);
}

void SelDevFacePicDialog::disconnectEngine(FaceOperateObj* engine)
{
    if (engine == nullptr) {
        return;
    }
    // The null slot drops whatever this signal is connected to on the engine. The engine's own
    // signals are cut one by one, which leaves its links to other objects alone.
    disconnect(this, &SelDevFacePicDialog::OperateReq, engine, nullptr);
    disconnect(engine, &FaceOperateObj::updatePageCountReqEx, this, &SelDevFacePicDialog::updatePageCountRsp);
    disconnect(engine, &FaceOperateObj::updatePicForPageReqEx, this, &SelDevFacePicDialog::updatePicForPageRsp);
    disconnect(engine, &FaceOperateObj::sendCompareByNameReq, this, &SelDevFacePicDialog::updateGrpFacePicForPageRsp);
    if (m_pConnectedEngine == engine) {
        m_pConnectedEngine = nullptr;
    }
}

// ---- tree and searches ----

void SelDevFacePicDialog::doTreeItemClicked(QModelIndex index)
{
    if (m_pTreeModel == nullptr) {
        return;
    }
    // Gives null for an invalid index and for nodes of another class, such as a device row;
    // clicking those changes nothing.
    auto* node = qobject_cast<vnChannelData*>(m_pTreeModel->objectPointFromIndex(index));
    if (node == nullptr || node->m_nTreeItemType != vnItemData::kTypeFaceChannel) {
        return;
    }
    // Paging later asks this node which device and which kind of list to use.
    m_pCurNode = node;
    DeviceIteminfo* device = node->getDevice();
    if (device == nullptr) {
        return;
    }
    qDebug() << "dev name:" << device->Name << "ch name:" << node->m_strName;

    // Done before the new search so that a late answer from the previous device cannot fill the
    // grid.
    disconnectEngine(m_pConnectedEngine);
    m_pCurDev = device;
    // Ticks the channels of the new device again. It has to come before the search, which reads
    // the ticked rows and gives up when there are none.
    m_pSelChannel->initChsList(device);
    connectEngine(facepicker::engineOf(device));

    if (node->m_bFaceFlag) {
        m_pUi->m_pRightStack->setCurrentIndex(facepicker::kSnappedPage);
        OnSearchSnappedFaces();
    } else {
        m_pUi->m_pRightStack->setCurrentIndex(facepicker::kGroupPage);
        // For a library group the node's channel number field carries the group id.
        OnSearchGrpFaces(node->m_nChannelNo);
    }
}

void SelDevFacePicDialog::OnSearchBtnClick()
{
    OnSearchSnappedFaces();
}

void SelDevFacePicDialog::OnSearchSnappedFaces()
{
    using namespace facepicker;
    FaceOperateObj::s_SearchType = 0;
    QList<int> channels;
    m_pSelChannel->getChkChannels(channels);
    if (channels.isEmpty()) {
        toast(kNoChannelTextId);
        return;
    }
    // Ticked rows are positions from 0, so ticking the first and third sends [0, 2].
    QJsonArray chn;
    for (int channel : qAsConst(channels)) {
        chn.append(channel);
    }
    const QJsonObject data{{key(FaceMsg::kMsgId), key(FaceMsg::kTagVms)},
                           {key(FaceMsg::kStartTime), m_pUi->m_pDateStart->dateTime().toString(QLatin1String(kRequestTime))},
                           {key(FaceMsg::kEndTime), m_pUi->m_pDateEnd->dateTime().toString(QLatin1String(kRequestTime))},
                           {key(FaceMsg::kChn), chn},
                           {key(FaceMsg::kSimilarity), -1},
                           {key(FaceMsg::kWithRecord), 1},
                           {key(FaceMsg::kEngine), 1},
                           {key(FaceMsg::kCompareCount), 0}};
    FaceOperateObj* engine = currentEngine();
    if (engine == nullptr) {
        return;
    }
    // Read before the request, because the answer may arrive while the call is still running.
    const int fills = m_nFills;
    engine->OnOperateRsp(QJsonObject{{key(FaceMsg::kMsgType), key(FaceMsg::kSearchSnapedFaces)}, {key(FaceMsg::kData), data}},
                         m_pCurDev);
    waitForAnswer(fills);
}

void SelDevFacePicDialog::OnSearchGrpFaces(quint64 groupId)
{
    using namespace facepicker;
    qDebug() << "face group id:" << groupId;
    const QJsonObject data{{key(FaceMsg::kMsgId), key(FaceMsg::kTagVms)},
                           {QStringLiteral("FaceInfo"), QJsonArray{vnjson::withInt64(QJsonObject(), QStringLiteral("GrpId"), qint64(groupId))}}};
    FaceOperateObj* engine = currentEngine();
    if (engine == nullptr) {
        return;
    }
    const int fills = m_nFills;
    engine->OnOperateRsp(QJsonObject{{key(FaceMsg::kMsgType), key(FaceMsg::kSearchAddedFaces)}, {key(FaceMsg::kData), data}},
                         m_pCurDev);
    waitForAnswer(fills);
}

// ---- waiting ----

void SelDevFacePicDialog::waitForAnswer(int fillsBefore)
{
    // Example: the counter was 4 before the request. If it is 5 now, the grid has been filled
    // already and a box opened at this point would have no answer left to end it. If it is still
    // 4, the answer is outstanding and the box opens.
    if (m_nFills != fillsBefore) {
        return;
    }
    startWaitForDialg(nullptr);
}

void SelDevFacePicDialog::startWaitForDialg(QWidget* pParent)
{
    // Returns only when the box has ended, so what follows in the callers runs after the answer or
    // the guard. Events are handled meanwhile. If a box is already open the call returns at once.
    faceWait::start(m_pWaitDlg, pParent, m_pWaitTimer, m_nWaitGuardMs);
}

// Reached from a filled grid and from the guard timer; without an open box there is nothing to do.
// Only the wait ends here: the request is not withdrawn, and an answer that comes after the guard
// still fills the grid.
void SelDevFacePicDialog::stopWaitForDialg()
{
    if (m_pWaitDlg.isNull()) {
        return;
    }
    endWait();
    m_pWaitTimer->stop();
}

void SelDevFacePicDialog::endWait()
{
    faceWait::end(m_pWaitDlg);
}

void SelDevFacePicDialog::onGridFilled()
{
    // Counted even when no box is open, since that is how waitForAnswer() recognises an answer
    // that came within the request call.
    ++m_nFills;
    stopWaitForDialg();
}

// ---- answers ----

void SelDevFacePicDialog::updatePageCountRsp(int total)
{
    // A new total means a new result, so paging starts over: page 0 inside, "1" in the edit.
    m_nPageCount = facePaging::pageCount(total, kPageSize);
    m_pUi->m_pLabPage->setText(QStringLiteral("/") + QString::number(m_nPageCount));
    m_nCurPage = 0;
    m_pUi->m_pEditPage->setText(QStringLiteral("1"));
}

void SelDevFacePicDialog::updatePicForPageRsp()
{
    // The pointer clears itself when the engine is destroyed with its device.
    if (m_pConnectedEngine.isNull()) {
        return;
    }
    // Works on a copy of the list, so the grid's input stays the same should the engine replace
    // its page meanwhile.
    const QList<QJsonObject> page = m_pConnectedEngine->m_pageFacesEx;
    m_pUi->m_pSearchPic->AddPicWidget(page);
}

void SelDevFacePicDialog::updateGrpFacePicForPageRsp()
{
    if (m_pConnectedEngine.isNull()) {
        return;
    }
    const QList<QJsonObject> faces = m_pConnectedEngine->m_libFacesById;
    // The grid is handed the strip's current tiles together with the new faces.
    const QMap<VNFaceImageWidget*, QJsonObject> chosen = m_pUi->facePicWidget->m_picWidgetMap;
    m_pUi->m_pSearchPic->AddGrpFacePic(faces, chosen);
    // A new page keeps to the name the operator typed.
    const QString name = m_pUi->m_pEditName->text();
    if (!name.isEmpty()) {
        m_pUi->m_pSearchPic->compareName(name);
    }
}

// ---- paging ----

bool SelDevFacePicDialog::getPicForPageChange(int offset)
{
    // The device comes from the clicked node, not from m_pCurDev. A node that has gone gives no
    // device, hence no engine, and the function returns false before the node is used below.
    DeviceIteminfo* device = m_pCurNode.isNull() ? nullptr : m_pCurNode->getDevice();
    FaceOperateObj* engine = facepicker::engineOf(device);
    if (engine == nullptr) {
        return false;
    }
    // The same flag that chose the search in doTreeItemClicked() chooses the matching page
    // request.
    if (m_pCurNode->m_bFaceFlag) {
        engine->getPicForPage(offset);
    } else {
        engine->getGrpFacePicForPage(offset);
    }
    return true;
}

// Expects m_nCurPage to be set already. Without a usable node the operator gets a message and no
// wait starts.
void SelDevFacePicDialog::requestCurrentPage()
{
    const int fills = m_nFills;
    if (!getPicForPageChange(facepicker::offsetOf(m_nCurPage))) {
        facepicker::toast(facepicker::kNoFaceNodeTextId);
        return;
    }
    waitForAnswer(fills);
}

void SelDevFacePicDialog::OnPageBtnClick()
{
    Ui_SelDevFacePicDialog& ui = *m_pUi;
    // sender() tells the four buttons apart, so this slot works only when it is called through
    // their signals. A negative result means there is no page to go to and leaves everything as it
    // is.
    const int page = facePaging::pageAfterClick(sender(), ui.m_pBtnFirst, ui.m_pBtnLast, ui.m_pBtnPrev,
                                                ui.m_pBtnNext, m_nCurPage, m_nPageCount);
    if (page < 0) {
        return;
    }
    m_nCurPage = page;
    ui.m_pEditPage->setText(QString::number(m_nCurPage + 1));
    requestCurrentPage();
}

void SelDevFacePicDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        event->ignore();
        return;
    }
    // An empty edit or one without a number reads as 0 and ends in the message. That path leaves
    // the event accepted, so the key does not travel on to the frame.
    const int n = m_pUi->m_pEditPage->text().toInt();
    if (n <= 0) {
        facepicker::toast(facepicker::kNoPageNumberTextId);
        return;
    }
    // Typing 3 selects page 2 inside.
    m_nCurPage = n - 1;
    requestCurrentPage();
    // On to the hosting frame.
    event->ignore();
}

// ---- day span ----

void SelDevFacePicDialog::OnPrevDayBtnClick()
{
    stepDays(-1);
}

void SelDevFacePicDialog::OnNextDayBtnClick()
{
    stepDays(1);
}

void SelDevFacePicDialog::stepDays(int direction)
{
    // The span is the current item's; with none (or a span that is no positive number of
    // days) the range stays as it is.
    const int days = m_pUi->m_pComDay->currentData().toInt();
    // An empty combo box gives an invalid value, which reads as 0 and stops here.
    if (days <= 0) {
        return;
    }
    VnDateTimeEdit* startBox = m_pUi->m_pDateStart;
    VnDateTimeEdit* endBox = m_pUi->m_pDateEnd;
    QDateTime start;
    QDateTime end;
    if (direction < 0) {
        // The span that ends one second before the old start.
        start = startBox->dateTime().addDays(-days);
        // With 7 days and an old start of day 10 at 00:00:00, the new range runs from day 3 at
        // 00:00:00 to day 9 at 23:59:59. The old end plays no part.
        end = start.addDays(days).addSecs(-1);
    } else {
        // The span that begins one second after the old end.
        start = endBox->dateTime().addSecs(1);
        // With 7 days and an old end of day 16 at 23:59:59, the new range runs from day 17 at
        // 00:00:00 to day 23 at 23:59:59. The old start plays no part.
        end = endBox->dateTime().addDays(days);
    }
    // Both ends are worked out before either box is written, and both boxes are written before the
    // search, which reads its range from them.
    startBox->setDateTime(start);
    endBox->setDateTime(end);
    OnSearchSnappedFaces();
}

// ---- picking ----

void SelDevFacePicDialog::OnNameEditTextChange(QString text)
{
    m_pUi->m_pSearchPic->compareName(text);
}

void SelDevFacePicDialog::selPicObjSlot(int checked, QJsonObject record)
{
    vnPicSelwidget* strip = m_pUi->facePicWidget;
    // A tick in the grid puts the record into the strip; removing the tick takes it out again, by
    // "Id" for a library face and by the record for a snapped one.
    if (checked != 0) {
        strip->AddPicWidget(QList<QJsonObject>{record});
    } else if (record.contains(QStringLiteral("Id"))) {
        strip->delPicById(record);
    } else {
        // A snapped face has no "Id": matched by "Id" every such record would be equal and the
        // strip's first tile would go instead of this one.
        strip->delSelPic(record);
    }
}

// The state passed in says nothing about the other pictures, so the select-all box and the count
// are worked out afresh from the grid.
void SelDevFacePicDialog::setSelAllChkBoxStatus(int state)
{
    Q_UNUSED(state)
    m_nChkCount = facePickerParts::reflectGridChecks(m_pUi->m_pSearchPic, m_pUi->m_pChkAll);
}

// Replaces the caller's list with the strip's m_picList, without asking which tiles are chosen;
// the flag is left as it was passed.
void SelDevFacePicDialog::getSelPic(QList<QJsonObject>& records, bool& flag)
{
    Q_UNUSED(flag)
    records = m_pUi->facePicWidget->m_picList;
}

void SelDevFacePicDialog::showChannelList()
{
    QPushButton* button = m_pUi->m_pBtnChannels;
    // The channel list is a pop-up window and is placed in screen coordinates, so the button's
    // lower left corner is converted first.
    const QPoint corner = button->mapToGlobal(QPoint(0, button->height()));
    m_pSelChannel->setGeometry(QRect(corner, QSize(button->width(), facepicker::kChannelListHeight)));
    m_pSelChannel->show();
}
