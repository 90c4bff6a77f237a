/*
 * Lets the user choose persons from a device's face groups, page by page, and gathers the picked
 * ones in a strip. Selecting a group asks the engine for its face ids; faceIdsToPic keeps them and
 * resets the page to 1, and getPicReq then requests the faces of the page in the page box.
 * OnAddGroupPicFinish hands the records to the grid, whose addPicFinish ends the wait. Paging
 * reuses the kept ids and starts at getPicReq. The page box and page label are themselves the
 * paging state, so they have to be set before a page is requested.
 */
#include "SelAttendancePicDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

#include "DeviceIteminfo.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FacePaging.h"
#include "FacePickerParts.h"
#include "FaceTexts.h"
#include "FaceWaiting.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "SelChannelWidget.h"
#include "VNSearchPicWidget.h"
#include "WaitingDialog.h"
#include "XmlLanguage.h"
#include "ui_SelAttendancePicDialog.h"
#include "vnPicSelwidget.h"
#include "JsonInt64.h"

namespace attendancePicker {

// Interface strings of the picker.
constexpr int kSelectAllTextId = 795;
constexpr int kPickedTextId = 1360;
constexpr int kNoPageNumberTextId = 195;

// An "AI_searchAddedFaces" total tagged for this picker counts pages of this size.
constexpr int kSearchPageSize = 30;
constexpr int kGroupPage = 0;
constexpr int kRowHeight = 30;
// A group of this policy is not a group of persons to pick from.
constexpr int kHiddenPolicy = 2;
const char kStrangerGroup[] = "Stranger";

using faceText::key;

// The page a paging button leads to from the page box's number `typed`, or 0 when it leads
// nowhere. A number typed by hand may lie outside 1 to `count`: the buttons then move from
// the nearest page there is, so that no page outside the ids is ever asked for. With no
// pages at all, page 1 (an empty one) is the only page.
int pageAfterClick(const QObject* button, const Ui_SelAttendancePicDialog& ui, int typed, int count)
{
    const int last = std::max(count, 1);
    const int from = std::clamp(typed, 1, last);
    int target = 0;
    if (button == ui.m_pBtnFirst) {
        // First and Last return without comparing against the typed page, so clicking them on that
        // very page requests it again.
        return 1;
    }
    if (button == ui.m_pBtnLast) {
        return last;
    }
    if (button == ui.m_pBtnPrev) {
        target = std::max(from - 1, 1);
    } else if (button == ui.m_pBtnNext) {
        // With 5 pages and 99 typed, from is 5: Prev leads to 4 and Next to 5, which differs from
        // 99 and is loaded. With 5 typed, Next also gives 5 and therefore 0, no request. An empty
        // box counts as 0 and moves from page 1.
        target = std::min(from + 1, last);
    } else {
        return 0;
    }
    // Prev on page 1 and Next on the last page stay where they are.
    return target == typed ? 0 : target;
}

}  // namespace attendancePicker

// Each dialog copies this value in its constructor, so a change affects dialogs created afterwards
// and not those already open.
int SelAttendancePicDialog::s_defaultWaitGuardMs = SelAttendancePicDialog::kWaitGuardMs;

// The order of the calls matters: Init creates the wait timer that CreateConnect connects, and
// InitGrpList selects the first group, which sends a request at once and needs the connections in
// place.
SelAttendancePicDialog::SelAttendancePicDialog(DeviceIteminfo* device, QWidget* parent)
    : Widget_DialogBase(parent), m_pUi(new Ui_SelAttendancePicDialog), m_pDevice(device),
      m_nWaitGuardMs(s_defaultWaitGuardMs)
{
    m_pUi->setupUi(this);
    Init();
    CreateConnect();
    InitGrpList();
}

SelAttendancePicDialog::~SelAttendancePicDialog()
{
    // Nothing of the form or the engine may call into a dialog being torn down.
    for (QObject* child : findChildren<QObject*>()) {
        child->disconnect(this);
    }
    // The engine belongs to the device and is not among the dialog's children, so the loop above
    // does not reach it.
    if (!m_pEngine.isNull()) {
        m_pEngine->disconnect(this);
    }
    faceWait::end(m_pWaitDlg);
    delete m_pUi;
    m_pUi = nullptr;
}

void SelAttendancePicDialog::setDefaultWaitGuardMs(int ms)
{
    s_defaultWaitGuardMs = ms;
}

int SelAttendancePicDialog::defaultWaitGuardMs()
{
    return s_defaultWaitGuardMs;
}

// Null without a device. CreateConnect stores the result in m_pEngine, and the methods that use
// the engine check that pointer first.
FaceOperateObj* SelAttendancePicDialog::engine() const
{
    return m_pDevice.isNull() ? nullptr : m_pDevice->m_faceOperate;
}

void SelAttendancePicDialog::Init()
{
    using namespace attendancePicker;
    Ui_SelAttendancePicDialog& ui = *m_pUi;
    facePickerParts::initForm(ui, kMaxPageNumber);
    ui.m_pLabSelPic->setText(LoadStringFromID(kPickedTextId));
    ui.m_pChkSelAll->setText(LoadStringFromID(kSelectAllTextId));
    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setSingleShot(true);
    m_pSelChannel = new SelChannelWidget(this);
    m_pSelChannel->hide();
}

void SelAttendancePicDialog::CreateConnect()
{
    Ui_SelAttendancePicDialog& ui = *m_pUi;
    m_pEngine = engine();
    if (!m_pEngine.isNull()) {
        FaceOperateObj* faces = m_pEngine;
        connect(this, &SelAttendancePicDialog::OperateReq, faces,
                qOverload<QJsonObject, DeviceIteminfo*>(&FaceOperateObj::OnOperateRsp));
        connect(faces, &FaceOperateObj::getIdsOKByPerson, this, &SelAttendancePicDialog::faceIdsToPic);
        connect(faces, &FaceOperateObj::sendAttendancePageReq, this, &SelAttendancePicDialog::OnAddGroupPicFinish);
        connect(faces, &FaceOperateObj::updatePageCountAttend, this, &SelAttendancePicDialog::updatePageCountRsp);
        connect(faces, &FaceOperateObj::sendCompareByNameReq, this, &SelAttendancePicDialog::updateGrpFacePicForPageRsp);
    }
    connect(ui.m_pListGrp, &QListWidget::currentRowChanged, this, &SelAttendancePicDialog::OnSearchBtnClick);
    for (SSToolButton* button : {ui.m_pBtnFirst, ui.m_pBtnLast, ui.m_pBtnPrev, ui.m_pBtnNext}) {
        connect(button, &QToolButton::clicked, this, &SelAttendancePicDialog::OnPageBtnClick);
    }
    connect(ui.m_pEditName, &QLineEdit::textChanged, this, &SelAttendancePicDialog::OnNameEditTextChange);
    // clicked is emitted for the user's clicks but not for setChecked. The check-all boxes can
    // therefore be updated from code without changing the tiles in return.
    connect(ui.m_pChkAll, &QCheckBox::clicked, this, [this](bool checked) { m_pUi->m_pSearchPic->setAllPicChkStates(checked); });
    connect(ui.m_pChkSelAll, &QCheckBox::clicked, this, [this](bool checked) { m_pUi->facePicWidget->selPic(checked); });
    connect(ui.m_pSearchPic, &VNSearchPicWidget::addPicFinish, this, &SelAttendancePicDialog::onGridFilled);
    connect(ui.m_pSearchPic, &VNSearchPicWidget::selPicObj, this, &SelAttendancePicDialog::selPicObjSlot);
    connect(ui.m_pSearchPic, &VNSearchPicWidget::picSelReq, this, &SelAttendancePicDialog::setSelAllChkBoxStatus);
    // OK does nothing while no tile of the strip is checked; otherwise it emits doneRequest, and
    // the checked tiles are what counts, not all those in the strip.
    connect(ui.m_pBtnOK, &QPushButton::clicked, this, [this]() {
        QList<QJsonObject> checked;
        m_pUi->facePicWidget->getSelPic(checked);
        if (!checked.isEmpty()) {
            emit doneRequest(kResultFinished, nullptr);
        }
    });
    // This button does not close the dialog: it takes the checked tiles out of the strip, then
    // unticks the strip's select-all box because the tiles it stood for are gone.
    connect(ui.m_pBtnCancel, &QPushButton::clicked, this, [this]() {
        QList<QJsonObject> checked;
        m_pUi->facePicWidget->getSelPic(checked);
        if (checked.isEmpty()) return;
        m_pUi->facePicWidget->delSelPic();
        m_pUi->m_pChkSelAll->setChecked(false);
    });
    // If the grid never reports a fill, the timer ends the wait; m_nFills then stays as it was.
    connect(m_pWaitTimer, &QTimer::timeout, this, &SelAttendancePicDialog::stopWaitForDialg);
}

void SelAttendancePicDialog::InitGrpList()
{
    using namespace attendancePicker;
    QListWidget* list = m_pUi->m_pListGrp;
    {
        // Clearing and refilling can change the current row, and each change would run
        // OnSearchBtnClick and send a request. The blocker ends with this block, so that the
        // setCurrentRow(0) below it is heard.
        const QSignalBlocker blocker(list);
        list->setCurrentRow(-1);
        list->clear();
        // clear() deletes the items, and the map is keyed by their pointers, so both have to be
        // emptied together.
        m_grpMap.clear();
        if (!m_pDevice.isNull()) {
            const QMap<qint64, QJsonObject> groups = m_pDevice->m_faceGroups;
            for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
                const QJsonObject& group = it.value();
                const QString name = group.value(QStringLiteral("Name")).toString();
                if (group.value(QStringLiteral("Policy")).toInt() == kHiddenPolicy || name == QLatin1String(kStrangerGroup)) {
                    continue;
                }
                auto* item = new QListWidgetItem(name);
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                item->setSizeHint(QSize(0, kRowHeight));
                list->addItem(item);
                m_grpMap.insert(item, it.key());
            }
        }
    }
    // With a group this asks for its faces and waits for them.
    list->setCurrentRow(0);
}

// ---- requests ----

void SelAttendancePicDialog::OnSearchBtnClick()
{
    QListWidgetItem* item = m_pUi->m_pListGrp->currentItem();
    // No current item, as when the row becomes -1, means there is no group to ask for.
    if (item == nullptr || !m_grpMap.contains(item)) return;
    m_pUi->m_pRightStack->setCurrentIndex(attendancePicker::kGroupPage);
    OnSearchGrpFaces(m_grpMap.value(item));
}

void SelAttendancePicDialog::OnSearchGrpFaces(qint64 groupId)
{
    using attendancePicker::key;
    const QJsonObject data{{key(FaceMsg::kMsgId), key(FaceMsg::kTagByPerson)},
                           {QStringLiteral("GrpId"), vnjson::int64Array({groupId})}};
    // The count is taken before the request goes out, since the answer may already fill the grid
    // during the emit; waitForAnswer compares against it.
    const int fills = m_nFills;
    emit OperateReq(QJsonObject{{key(FaceMsg::kMsgType), QStringLiteral("AI_getAddedFacesId")}, {key(FaceMsg::kData), data}},
                    m_pDevice);
    waitForAnswer(fills);
}

void SelAttendancePicDialog::faceIdsToPic()
{
    if (m_pEngine.isNull()) return;
    m_faceIds = m_pEngine->m_groupFaceIds;
    m_nIdCount = m_faceIds.size();
    // The label is the only place the page count is kept; pageCount() reads it back from this
    // text.
    m_pUi->m_pLabPage->setText(QStringLiteral("/%1").arg(facePaging::pageCount(m_nIdCount, kPageSize)));
    setPageBox(1);
    getPicReq();
}

void SelAttendancePicDialog::getPicReq()
{
    if (m_pEngine.isNull()) return;
    // Typed pages reach 666666666: the positions are counted in 64 bits.
    const qint64 page = m_pUi->m_pEditPage->text().toLongLong();
    // With a page size of 10 and 25 ids, page 3 covers positions 20 up to but not including 25.
    // Page 0 or an empty box gives 0 to 0, and a page past the end has first at or beyond last;
    // both send an empty id list and never index outside m_faceIds.
    const qint64 last = std::min<qint64>(kPageSize * page, m_nIdCount);
    const qint64 first = std::max<qint64>(kPageSize * page - kPageSize, 0);
    QList<QJsonValue> ids;
    for (qint64 i = first; i < last; ++i) ids.append(m_faceIds.at(int(i)));
    const int fills = m_nFills;
    m_pEngine->getAttendanceGrpFace(vnjson::arrayOf(ids), QString::fromLatin1(FaceMsg::kTagByPerson));
    waitForAnswer(fills);
}

// ---- answers ----

void SelAttendancePicDialog::OnAddGroupPicFinish()
{
    if (m_pEngine.isNull()) return;
    m_pageRecords = m_pEngine->m_attendLibFaces;
    m_pUi->m_pSearchPic->AddPicPersonSerach(m_pageRecords, m_pickedIds);
}

void SelAttendancePicDialog::updatePageCountRsp(int total)
{
    m_pUi->m_pLabPage->setText(QStringLiteral("/%1").arg(facePaging::pageCount(total, attendancePicker::kSearchPageSize)));
    setPageBox(1);
}

void SelAttendancePicDialog::updateGrpFacePicForPageRsp()
{
    if (m_pEngine.isNull()) return;
    m_pUi->m_pSearchPic->AddGrpFacePic(m_pEngine->m_libFacesById, m_pUi->facePicWidget->m_picWidgetMap);
}

// ---- paging ----

int SelAttendancePicDialog::pageCount() const
{
    // text() returns a copy, so removing the slash leaves the label as it is: "/12" gives 12. Text
    // without a number gives 0, which the paging buttons treat as one page and the Return key as
    // none.
    return m_pUi->m_pLabPage->text().remove(QLatin1Char('/')).toInt();
}

void SelAttendancePicDialog::setPageBox(int page)
{
    const QSignalBlocker blocker(m_pUi->m_pEditPage);
    m_pUi->m_pEditPage->setText(QString::number(page));
}

void SelAttendancePicDialog::OnPageBtnClick()
{
    // sender() tells which of the four buttons was clicked, so this works only as a slot; called
    // directly it finds no button and returns without a request.
    const int page = attendancePicker::pageAfterClick(sender(), *m_pUi, m_pUi->m_pEditPage->text().toInt(), pageCount());
    if (page <= 0) return;
    // getPicReq reads the page from the box, so the new number has to be there first.
    setPageBox(page);
    getPicReq();
}

void SelAttendancePicDialog::keyPressEvent(QKeyEvent* event)
{
    // The base class handler is not called for any key. Ignored events go on to the parent widget,
    // while a Return with a refused page number is accepted and stops here.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        event->ignore();
        return;
    }
    const qint64 page = m_pUi->m_pEditPage->text().toLongLong();
    if (page <= 0 || page > pageCount()) {
        faceText::toast(attendancePicker::kNoPageNumberTextId);
        event->accept();
        return;
    }
    getPicReq();
    // On to the hosting frame.
    event->ignore();
}

// ---- picking ----

void SelAttendancePicDialog::OnNameEditTextChange(QString text)
{
    m_pUi->m_pSearchPic->compareName(text);
}

// A nonzero state adds the person and 0 removes it, in three places that have to stay in step: the
// id list passed to the grid with each new page, the strip of tiles, and the list of records.
// removeOne compares whole JSON objects, so the record given on removal must equal the one that
// was added.
void SelAttendancePicDialog::selPicObjSlot(int state, QJsonObject record)
{
    const qint64 id = vnjson::int64Of(record.value(QStringLiteral("Id")));
    vnPicSelwidget* strip = m_pUi->facePicWidget;
    if (state != 0) {
        m_pickedIds.append(id);
        strip->AddPicWidget(QList<QJsonObject>{record});
        m_pickedRecords.append(record);
        return;
    }
    strip->delPicById(record);
    m_pickedIds.removeAll(id);
    m_pickedRecords.removeOne(record);
}

// The state of the one tile that changed is not used: the check-all box and m_nChkCount are worked
// out from the grid as a whole.
void SelAttendancePicDialog::setSelAllChkBoxStatus(int state)
{
    Q_UNUSED(state)
    m_nChkCount = facePickerParts::reflectGridChecks(m_pUi->m_pSearchPic, m_pUi->m_pChkAll);
}

// ---- waiting ----

void SelAttendancePicDialog::waitForAnswer(int fillsBefore)
{
    // A changed count means the grid was filled while the request was still being sent. Starting
    // the wait then would leave it without an answer to end it, and it would last until the guard
    // time.
    if (m_nFills != fillsBefore) return;
    startWaitForDialg(nullptr);
}

void SelAttendancePicDialog::startWaitForDialg(QWidget* pParent)
{
    faceWait::start(m_pWaitDlg, pParent, m_pWaitTimer, m_nWaitGuardMs);
}

void SelAttendancePicDialog::stopWaitForDialg()
{
    // Both a grid fill and the guard timer lead here, and a fill can come while no wait is
    // running; in that case there is nothing to end.
    if (m_pWaitDlg.isNull()) return;
    faceWait::end(m_pWaitDlg);
    m_pWaitTimer->stop();
}

void SelAttendancePicDialog::onGridFilled()
{
    // Counted even when no wait is running, because that is how waitForAnswer learns of an answer
    // that came before it was called.
    ++m_nFills;
    stopWaitForDialg();
}
