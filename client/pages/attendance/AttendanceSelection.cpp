/*
 * Fills a grid with faces picked by group or by person, and pages, ticks and deletes them. In
 * group mode the device's engine first delivers the ids of the chosen groups, and each page of six
 * is then asked from it and drawn when its signal arrives; in person mode the picked records are
 * held here and a page is cut from them directly. Both paths meet in showPageCount and getPicReq,
 * which read the page number back from the page box. A device has to be set with setCurrentDevice
 * before either chooser opens.
 */
#include "AttendanceSelection.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QSignalBlocker>
#include <QSet>
#include <QWidget>

#include <memory>

#include "AlarmGrpWidget.h"
#include "AttendancePaging.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FaceTexts.h"
#include "SelAttendancePicDialog.h"
#include "vnAttendanceCompareWidget.h"
#include "JsonInt64.h"

namespace {

// Interface strings of the selection.
constexpr int kNoDeviceTextId = 642;
constexpr int kNoGroupsTextId = 1296;
constexpr int kByGroupTextId = 1333;
constexpr int kByPersonTextId = 1334;
constexpr int kPickerTitleId = 631;
constexpr int kNoPageNumberTextId = 195;
constexpr int kGroupsAskedTextId = 1347;
constexpr int kGroupsUpdatedTextId = 1348;

constexpr char kGroupChooserName[] = "AlarmAttendance";
constexpr char kPageLabelFormat[] = "/%1";
// The engine setting of the snapped-face requests while the person picker runs.
constexpr int kPickerEngineType = 1;

using faceText::key;
using faceText::text;
using faceText::toast;

// Both sides of a deletion, the removed records and the kept ids, go through int64Of, so they are
// compared as the same integer type.
qint64 idOf(const QJsonObject& record)
{
    return vnjson::int64Of(record.value(key(FaceMsg::kId)));
}

}  // namespace

AttendanceSelection::AttendanceSelection(const Widgets& widgets, std::function<void()> startWait, QObject* parent)
    : QObject(parent), m_w(widgets), m_startWait(std::move(startWait))
{
    // The page is the chooser's parent and so deletes it; it is built once, hidden, and reused for
    // each opening.
    m_pGroupChooser = new AlarmGrpWidget(m_w.page);
    m_pGroupChooser->setObjectName(QString::fromLatin1(kGroupChooserName));
    m_pGroupChooser->setItemStatus(true);
    m_pGroupChooser->hide();

    // A validator already set on the box is kept. The one added here has no range of its own, so
    // page limits are checked in pageKeyPressed and by the clamping in attendancePaging.
    if (m_w.pageBox->validator() == nullptr) {
        m_w.pageBox->setValidator(new QIntValidator(m_w.pageBox));
    }
    m_w.pageBox->installEventFilter(this);

    connect(m_w.chooserButton, &QAbstractButton::clicked, this, &AttendanceSelection::JudgeGroupOrPerson);
    connect(m_pGroupChooser, &AlarmGrpWidget::clickedGroup, this, &AttendanceSelection::showGroup);
    connect(m_pGroupChooser, &AlarmGrpWidget::updateGroup, this, &AttendanceSelection::OnupdateGroup);
    // The box is tri-state only while some tiles are ticked, so that a click on an unticked
    // box ticks every tile instead of passing through the partial state.
    // Any change of the box, a click or a toggle through assistive technology, ticks the tiles;
    // the page's own updates of the box are made with its signals blocked.
    connect(m_w.checkAll, &QCheckBox::stateChanged, this,
            [this](int state) { m_w.grid->setAllPicChkStates(state == Qt::Checked); });
    connect(m_w.grid, &vnAttendanceCompareWidget::picSelReq, this, &AttendanceSelection::setSelAllChkBoxStatus);
    connect(m_w.deleteButton, &QAbstractButton::clicked, this, &AttendanceSelection::OnDelBtnClick);
    for (QAbstractButton* button : {m_w.first, m_w.prev, m_w.next, m_w.last}) {
        connect(button, &QAbstractButton::clicked, this, &AttendanceSelection::OnPageBtnClick);
    }
}

AttendanceSelection::~AttendanceSelection() = default;

// A null device leaves the current one in place. Cached group items are dropped only when the
// device name changes, so choosing the same device again keeps them, while the grid and paging
// controls are reset either way.
void AttendanceSelection::setCurrentDevice(DeviceIteminfo* device)
{
    if (device == nullptr) {
        return;
    }
    if (!m_strDevName.isEmpty() && m_strDevName != device->Name) {
        m_lsGroupItems.clear();
    }
    m_strDevName = device->Name;
    m_pDevice = device;
    if (FaceOperateObj* engine = device->m_faceOperate) {
        // Disconnecting first keeps a single connection when the same device is set again;
        // otherwise one group update would run the slot twice.
        disconnect(engine, &FaceOperateObj::updateAlarmGrpReq, this, &AttendanceSelection::OnupdateAlarmGrpReq);
        connect(engine, &FaceOperateObj::updateAlarmGrpReq, this, &AttendanceSelection::OnupdateAlarmGrpReq);
    }
    setCheckAll(Qt::Unchecked);
    m_w.grid->delAllPic();
    pageBtnShow(false);
    m_w.searchButton->setEnabled(false);
}

void AttendanceSelection::pageBtnShow(bool shown)
{
    for (QWidget* widget : {static_cast<QWidget*>(m_w.first), static_cast<QWidget*>(m_w.prev),
                            static_cast<QWidget*>(m_w.pageBox), static_cast<QWidget*>(m_w.pageLabel),
                            static_cast<QWidget*>(m_w.next), static_cast<QWidget*>(m_w.last)}) {
        widget->setVisible(shown);
    }
}

// The mode is recognised by comparing the box's displayed text with the interface strings, so its
// entries must come from the same two texts; any other text opens nothing.
void AttendanceSelection::JudgeGroupOrPerson()
{
    const QString mode = m_w.modeBox->currentText();
    if (mode == text(kByGroupTextId)) {
        openGroup();
    } else if (mode == text(kByPersonTextId)) {
        openPerson();
    }
}

void AttendanceSelection::placeGroupChooser()
{
    const QPoint left = m_w.rightFrame->mapToGlobal(QPoint(0, 0));
    const QPoint button = m_w.timeButton->mapToGlobal(QPoint(0, 0));
    // The top is set so that a panel as tall as rulesPanel ends at the time button's lower edge:
    // with the button at y 600, 30 high, and a panel of 200, the chooser starts at 430.
    m_pGroupChooser->move(left.x(), button.y() + m_w.timeButton->height() - m_w.rulesPanel->height());
}

// Needs a current device, which openGroup checks beforehand. It runs on every opening, and the
// unique connections keep a later opening from making each slot run twice.
void AttendanceSelection::connectEngine()
{
    FaceOperateObj* engine = m_pDevice->m_faceOperate;
    if (engine == nullptr) {
        return;
    }
    connect(engine, &FaceOperateObj::sendAttendanceReq, this, &AttendanceSelection::OnAddGroupPicFinish,
            Qt::UniqueConnection);
    connect(engine, &FaceOperateObj::getAttendanceOk, this, &AttendanceSelection::faceIdsToPic,
            Qt::UniqueConnection);
}

// Rebuilds the chooser from the device's groups and remembers the resulting items, which openGroup
// hands back next time instead of rebuilding.
void AttendanceSelection::refillGroupChooser()
{
    m_pGroupChooser->updateAlarmGrpItem(m_pDevice->m_faceGroups, true, false);
    m_lsGroupItems = m_pGroupChooser->getItems();
}

void AttendanceSelection::openGroup()
{
    if (m_pDevice == nullptr) {
        toast(kNoDeviceTextId);
        return;
    }
    placeGroupChooser();
    if (m_pDevice->m_faceGroups.isEmpty()) {
        toast(kNoGroupsTextId);
        return;
    }
    connectEngine();
    if (m_lsGroupItems.isEmpty()) {
        refillGroupChooser();
    } else {
        m_pGroupChooser->haveItemList(m_lsGroupItems);
    }
    // Removes a message left by an earlier group update before the chooser is shown again.
    if (m_pGroupChooser->LabHaveText()) {
        m_pGroupChooser->setLabText(QString());
    }
    m_pGroupChooser->show();
}

void AttendanceSelection::openPerson()
{
    if (m_pDevice == nullptr) {
        toast(kNoDeviceTextId);
        return;
    }
    // Static, so it applies to more than this engine object; it must be set before the picker is
    // built and goes back to 0 whether or not the dialog was accepted.
    FaceOperateObj::s_EngineType = kPickerEngineType;
    // The picker waits for the device's first page while it is built.
    auto* picker = new SelAttendancePicDialog(m_pDevice);
    std::unique_ptr<Dialog_Base> frame(new Dialog_Base(picker, text(kPickerTitleId), m_w.page->window(), true, 0));
    frame->activateWindow();
    frame->raise();
    // Any result other than 1 leaves the earlier picks and the grid as they were.
    if (frame->exec() == 1) {
        m_lsPickedPersons = picker->pickedRecords();
        m_w.grid->AddPicWidget(m_lsPickedPersons);
        faceIDToPersen();
    }
    FaceOperateObj::s_EngineType = 0;
}

// Ticked items are matched to the device's groups by name alone, so two groups sharing a ticked
// name are both taken. With no device or no tick the list stays empty and the next call clears the
// grid.
void AttendanceSelection::showGroup(QList<QListWidgetItem*> items)
{
    QSet<QString> names;
    for (QListWidgetItem* item : items) {
        if (item != nullptr && item->checkState() == Qt::Checked) {
            names.insert(item->text());
        }
    }
    QList<QJsonObject> groups;
    if (m_pDevice != nullptr) {
        for (const QJsonObject& group : m_pDevice->m_faceGroups) {
            if (names.contains(group.value(QStringLiteral("Name")).toString())) {
                groups.append(group);
            }
        }
    }
    OnAttendanceGroupPicAdd(groups, {m_pDevice}, key(FaceMsg::kTagAddGroupPic));
}

void AttendanceSelection::OnAttendanceGroupPicAdd(QList<QJsonObject> groups, QList<DeviceIteminfo*> devices,
                                                  QString msgId)
{
    if (groups.isEmpty()) {
        m_w.grid->delAllPic();
        setCheckAll(Qt::Unchecked);
        pageBtnShow(false);
        return;
    }
    QList<QJsonValue> ids;
    for (const QJsonObject& group : groups) {
        ids.append(group.value(key(FaceMsg::kId)));
    }
    // One request carries the ids of all chosen groups, and the same request goes to each device
    // that has an engine.
    const QJsonObject request{
        {key(FaceMsg::kMsgType), key(FaceMsg::kGetAddedFacesId)},
        {key(FaceMsg::kData), QJsonObject{{key(FaceMsg::kMsgId), msgId}, {QStringLiteral("GrpId"), vnjson::arrayOf(ids)}}}};
    for (DeviceIteminfo* device : devices) {
        if (device != nullptr && device->m_faceOperate != nullptr) {
            device->m_faceOperate->OnOperateRsp(request, device);
        }
    }
    if (m_startWait) {
        m_startWait();
    }
}

// Expects m_nPickedCount to be up to date. The box must read 1 before getPicReq, which takes the
// page from it; 13 entries give the label "/3".
void AttendanceSelection::showPageCount()
{
    m_w.pageLabel->setText(QString::fromLatin1(kPageLabelFormat).arg(attendancePaging::pageCount(m_nPickedCount)));
    m_w.pageBox->setText(QStringLiteral("1"));
    m_w.checkAll->setEnabled(true);
    getPicReq();
    pageBtnShow(true);
}

// Takes over the engine's current id list and starts again at page 1; it serves both the engine's
// signal and the reload after a deletion in group mode.
void AttendanceSelection::faceIdsToPic()
{
    m_lsPickedPersons.clear();
    if (m_pDevice != nullptr && m_pDevice->m_faceOperate != nullptr) {
        m_groupFaceIds = m_pDevice->m_faceOperate->m_groupFaceIds;
    }
    m_nPickedCount = m_groupFaceIds.size();
    showPageCount();
}

void AttendanceSelection::faceIDToPersen()
{
    m_nPickedCount = m_lsPickedPersons.size();
    showPageCount();
}

// Text that is no number gives 0, which the paging functions clamp to page 1; callers that must
// reject it pass ok.
int AttendanceSelection::typedPage(bool* ok) const
{
    return m_w.pageBox->text().toInt(ok);
}

void AttendanceSelection::getPicReq()
{
    // For page 3 of 13 entries the window is positions 12 to 13, end excluded, so the last page
    // holds one tile.
    const auto window = attendancePaging::pageWindow(typedPage(), m_nPickedCount);
    if (isGroupMode()) {
        QList<QJsonValue> ids;
        for (int i = window.first; i < window.end && i < m_groupFaceIds.size(); ++i) {
            ids.append(m_groupFaceIds.at(i));
        }
        if (m_pDevice != nullptr && m_pDevice->m_faceOperate != nullptr) {
            // Only asks for the page; the tiles are drawn later, in OnAddGroupPicFinish.
            m_pDevice->m_faceOperate->getAttendanceGrpFace(vnjson::arrayOf(ids), key(FaceMsg::kTagAddGroupPic));
        }
        return;
    }
    // Six or fewer records make a single page, so the whole list is shown without cutting.
    if (m_lsPickedPersons.size() <= attendancePaging::kTilesPerPage) {
        m_w.grid->AddPicWidget(m_lsPickedPersons);
        return;
    }
    m_w.grid->AddPicWidget(m_lsPickedPersons.mid(window.first, window.end - window.first));
}

void AttendanceSelection::OnAddGroupPicFinish()
{
    if (m_pDevice == nullptr || m_pDevice->m_faceOperate == nullptr) {
        return;
    }
    m_lsGroupPage = m_pDevice->m_faceOperate->m_attendLibFaces;
    m_w.grid->AddPicWidget(m_lsGroupPage);
}

void AttendanceSelection::OnPageBtnClick()
{
    using attendancePaging::Button;
    const QObject* button = sender();
    Button which;
    if (button == m_w.first) {
        which = Button::First;
    } else if (button == m_w.prev) {
        which = Button::Prev;
    } else if (button == m_w.next) {
        which = Button::Next;
    } else if (button == m_w.last) {
        which = Button::Last;
    } else {
        return;
    }
    // With 99 typed and 3 pages, Next gives 3, since the number is clamped first and 3 differs
    // from 99. Next on page 3 gives 0 and nothing is reloaded.
    const int target = attendancePaging::pageAfterButton(which, typedPage(),
                                                         attendancePaging::pageCount(m_nPickedCount));
    if (target == 0) {
        return;
    }
    m_w.pageBox->setText(QString::number(target));
    getPicReq();
}

// Returns true for Return and Enter even when the number is refused, so the filter keeps those
// keys from the line edit; other keys pass on for normal typing. Unlike the buttons, a number out
// of range is refused with a toast, not clamped.
bool AttendanceSelection::pageKeyPressed(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        return false;
    }
    bool ok = false;
    const int page = typedPage(&ok);
    if (!ok || page < 1 || page > attendancePaging::pageCount(m_nPickedCount)) {
        toast(kNoPageNumberTextId);
        return true;
    }
    getPicReq();
    return true;
}

bool AttendanceSelection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_w.pageBox && event->type() == QEvent::KeyPress) {
        if (pageKeyPressed(static_cast<QKeyEvent*>(event))) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void AttendanceSelection::setCheckAll(Qt::CheckState state)
{
    // Without the blocker the stateChanged handler would run, and a partial state, not being
    // Checked, would untick every tile.
    const QSignalBlocker quiet(m_w.checkAll);
    // Setting the partial state makes a QCheckBox tri-state by itself, so only the other two
    // states need the flag taken back.
    if (state != Qt::PartiallyChecked) {
        m_w.checkAll->setTristate(false);
    }
    m_w.checkAll->setCheckState(state);
}

// Recounts the ticked tiles on the shown page and ignores the signal's argument: 2 of 6 gives the
// partial state, 6 of 6 the full one, none disables delete and search.
void AttendanceSelection::setSelAllChkBoxStatus(int)
{
    QList<QJsonObject> checked;
    m_w.grid->getSelPic(checked, true);
    const int tiles = m_w.grid->picCount();
    const bool any = !checked.isEmpty();
    m_w.deleteButton->setEnabled(any);
    m_w.searchButton->setEnabled(any);
    if (!any) {
        setCheckAll(Qt::Unchecked);
    } else if (checked.size() == tiles) {
        setCheckAll(Qt::Checked);
    } else {
        setCheckAll(Qt::PartiallyChecked);
    }
}

void AttendanceSelection::OnDelBtnClick()
{
    QList<QJsonObject> removed;
    m_w.grid->delSelPic(removed);
    setCheckAll(Qt::Unchecked);
    QSet<qint64> removedIds;
    for (const QJsonObject& record : removed) {
        removedIds.insert(idOf(record));
    }
    FaceOperateObj* engine = m_pDevice != nullptr ? m_pDevice->m_faceOperate : nullptr;
    // The shortened list has to be written back to the engine before the reload, because
    // faceIdsToPic reads it from there and the deleted faces would otherwise return.
    if (engine != nullptr) {
        QJsonArray kept;
        for (const QJsonValue& id : engine->m_groupFaceIds) {
            if (!removedIds.contains(vnjson::int64Of(id))) {
                kept.append(id);
            }
        }
        engine->m_groupFaceIds = kept;
    }
    if (isGroupMode()) {
        faceIdsToPic();
    } else {
        QList<QJsonObject> kept;
        for (const QJsonObject& person : m_lsPickedPersons) {
            if (!removedIds.contains(idOf(person))) {
                kept.append(person);
            }
        }
        m_lsPickedPersons = kept;
        faceIDToPersen();
    }
    // Comes after the reload because showPageCount makes the paging controls visible again and
    // would undo an earlier hide.
    if (engine == nullptr || engine->m_groupFaceIds.isEmpty()) {
        pageBtnShow(false);
        m_lsGroupItems.clear();
        if (m_pDevice != nullptr) {
            refillGroupChooser();
        }
    }
}

// Only starts the update: the message stays until the engine's signal reaches OnupdateAlarmGrpReq,
// which rebuilds the items and replaces the text.
void AttendanceSelection::OnupdateGroup()
{
    m_pGroupChooser->setLabText(text(kGroupsAskedTextId));
    if (m_pDevice != nullptr && m_pDevice->m_faceOperate != nullptr) {
        m_pDevice->m_faceOperate->getGroupInfo(m_pDevice);
    }
}

void AttendanceSelection::OnupdateAlarmGrpReq(qulonglong id)
{
    // Engines of devices chosen earlier stay connected, so the id decides whether the update
    // concerns the current device.
    if (m_pDevice == nullptr || m_pDevice->ID != id) {
        return;
    }
    m_lsGroupItems.clear();
    refillGroupChooser();
    m_pGroupChooser->setLabText(text(kGroupsUpdatedTextId));
}
