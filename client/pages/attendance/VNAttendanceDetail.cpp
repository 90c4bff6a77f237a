/*
 * Shows one person's searched days one at a time and judges arrival and departure against the duty
 * times. The caller assigns the public inputs and then calls updateData(), which the day buttons
 * and the date edit also run after moving m_nIndex. updateData() fills the profile, loads the
 * day's records into the shared detail model and derives both duty panels from its first and last
 * rows. The header check box and that model keep each other in step through a pair of signals, and
 * a play click leaves the dialog as a copied record.
 */
#include "VNAttendanceDetail.h"

#include <QCheckBox>
#include <QDebug>
#include <QHeaderView>
#include <QPixmap>

#include <iterator>

#include "JsonInt64.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "VNAttendanceDetailDelegate.h"
#include "VNAttendanceDetailTableModel.h"
#include "VNAttendanceObj.h"
#include "VNAttendanceTableModel.h"
#include "XmlLanguage.h"
#include "ui_VNAttendanceDetail.h"

namespace {

// Without an AM/PM marker Qt's hh counts 0 to 23, so an evening time reads 18:05:00.
const char kTimeOfDay[] = "hh:mm:ss";
constexpr int kHeaderHeight = 30;
// Pixel widths by column index. The last table column stretches, so a width given to it yields to
// the space that is left.
constexpr int kColumnWidths[] = {100, 100, 160, 160, 80};
constexpr int kHeaderChkSize = 20;
constexpr int kHeaderChkOffset = 6;
constexpr int kDownloadSlice = 48;

// Interface strings of the form.
constexpr int kGroupText = 1034;
constexpr int kNameText = 761;
constexpr int kAgeText = 1036;
constexpr int kSexText = 1035;
constexpr int kCountryText = 1037;
constexpr int kNationalityText = 1038;
constexpr int kNativePlaceText = 1039;
constexpr int kIdCodeText = 1041;
constexpr int kOccupationText = 1042;
constexpr int kPhoneText = 1040;
constexpr int kEmailText = 907;
constexpr int kResidenceText = 1346;
constexpr int kRemarkText = 1044;
constexpr int kOnDutyText = 1340;
constexpr int kOffDutyText = 1341;
constexpr int kStateText = 1343;
constexpr int kTimeText = 1344;
constexpr int kDateText = 1345;
constexpr int kInfoTabText = 1367;
constexpr int kDutyTabText = 1368;
constexpr int kNextDayTip = 1365;
constexpr int kPrevDayTip = 1366;
constexpr int kDownloadTip = 833;

// Values of the profile's "Sex" field as updateData() reads them.
constexpr int kSexMale = 0;
constexpr int kSexFemale = 1;

using vnjson::int64Of;

// Decodes a base64 picture held as a JSON string. A missing key, or the empty object a failed
// lookup returns, gives an empty byte array, which is what the picture widgets are handed to blank
// them.
QByteArray pictureOf(const QJsonObject& object, const char* key)
{
    return QByteArray::fromBase64(object.value(QLatin1String(key)).toString().toLatin1());
}

// Looks the person up in the shared attendance table on each call. The result may be null and is
// used at once rather than kept, since the table belongs to the page's search and not to this
// dialog.
const VNAttendanceObj* attendanceOf(qint64 personId)
{
    const VNAttendanceTableModel* table = Model_ServiceLocator::getAttendModel();
    if (table == nullptr) {
        return nullptr;
    }
    return table->attendanceOf(personId);
}

// Reduces a time to one integer so that only the time of day is compared. A null QTime counts as
// 0, the same as midnight.
int msecsOfDay(const QTime& time)
{
    return time.msecsSinceStartOfDay();
}

}  // namespace

// Serves both duty panels: the caller passes the icon and text line of one side. The table has a
// row for each DutyState value; a value added to the enum without a row here would leave the
// previous icon and text standing.
void VNAttendanceDetail::showDutyState(QLabel* icon, QLineEdit* text, DutyState state)
{
    static const struct {
        DutyState state;
        const char* picture;
        const char* name;
    } looks[] = {{DutyState::Normal, "faceID/attendance_normal", "Normal"},
                 {DutyState::Late, "faceID/attendance_late", "Late"},
                 {DutyState::LeaveEarly, "faceID/attendance_leaveearly", "LeaveEarly"},
                 {DutyState::Absence, "faceID/attendance_absence", "Absence"}};
    for (const auto& look : looks) {
        if (look.state == state) {
            icon->setPixmap(QPixmap(ResFun::GetPngResUrlByName(QLatin1String(look.picture), true, QStringLiteral("PNG"))));
            text->setText(QLatin1String(look.name));
            return;
        }
    }
}

// The order matters: init() needs the widgets that setupUi() creates, and CreateConnect() needs
// the delegate, the model pointer and the header check box that init() sets.
VNAttendanceDetail::VNAttendanceDetail(QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui_VNAttendanceDetail)
{
    ui->setupUi(this);
    init();
    CreateConnect();
}

VNAttendanceDetail::~VNAttendanceDetail()
{
    delete ui;
}

// Builds the parts that do not depend on a person or a day; those wait for updateData(), because
// the inputs are assigned only after construction.
void VNAttendanceDetail::init()
{
    setFixedSize(kWidth, kHeight);
    m_pAttendance = parentWidget();
    m_pModel = Model_ServiceLocator::getAttendanceDetailModel();
    // A view does not take ownership of its delegate, so the table is made the delegate's parent
    // to delete it.
    m_pDelegate = new VNAttendanceDetailDelegate(ui->tableView);

    const struct {
        QLabel* label;
        int text;
    } labels[] = {{ui->m_pLabGroup, kGroupText},         {ui->m_pLabName, kNameText},
                  {ui->m_pLabAge, kAgeText},             {ui->m_pLabSex, kSexText},
                  {ui->m_pLabCountry, kCountryText},     {ui->m_pLabNationlity, kNationalityText},
                  {ui->m_pLabNativePlace, kNativePlaceText}, {ui->m_pLabIDCode, kIdCodeText},
                  {ui->m_pLabOccupation, kOccupationText}, {ui->m_pLabPhoneNum, kPhoneText},
                  {ui->m_pLabEmail, kEmailText},         {ui->m_pLabResidence, kResidenceText},
                  {ui->m_pLabRemark, kRemarkText},       {ui->m_pLabOnDuty, kOnDutyText},
                  {ui->m_pLabOffDuty, kOffDutyText},     {ui->m_pLabStateOn, kStateText},
                  {ui->m_pLabStateOff, kStateText},      {ui->m_pLabTimeOn, kTimeText},
                  {ui->m_pLabTimeOff, kTimeText},        {ui->m_pLabDate, kDateText}};
    for (const auto& l : labels) {
        l.label->setText(LoadStringFromID(l.text));
    }
    // The popup lets the operator pick a day outside the searched period;
    // on_m_pDateTime_dateChanged() deals with that.
    ui->m_pDateTime->setCalendarPopup(true);

    ui->m_pBtnNextDay->setToolTip(LoadStringFromID(kNextDayTip));
    ui->m_pBtnPrevDay->setToolTip(LoadStringFromID(kPrevDayTip));
    ui->m_pBtnDownLoad->setToolTip(LoadStringFromID(kDownloadTip));
    ui->m_pBtnNextDay->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("faceID/right"), true, QStringLiteral("PNG")),
                                      0, 0, 0, 0);
    ui->m_pBtnPrevDay->setBorderImage(ResFun::GetPngResUrlByName(QStringLiteral("faceID/left"), true, QStringLiteral("PNG")),
                                      0, 0, 0, 0);
    ui->m_pBtnDownLoad->setBorderImage(
        ResFun::GetPngResUrlByName(QStringLiteral("faceID/Download"), true, QStringLiteral("PNG")), 3, kDownloadSlice, 6, 0);

    ui->m_pWidInfo->setName(LoadStringFromID(kInfoTabText));
    ui->m_pWidInfo->hideClose();
    ui->m_pWidDuty->setName(LoadStringFromID(kDutyTabText));
    ui->m_pWidDuty->hideClose();

    QTableView* table = ui->tableView;
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->setFixedHeight(kHeaderHeight);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setHidden(true);
    // The model has to be set before the widths: until then the header has no sections, and
    // setColumnWidth() would have no effect.
    table->setModel(m_pModel);
    for (int c = 0; c < int(std::size(kColumnWidths)); ++c) {
        table->setColumnWidth(c, kColumnWidths[c]);
    }
    table->horizontalHeader()->setStretchLastSection(true);
    table->setItemDelegate(m_pDelegate);

    // The header's tri-state box sits over its first section.
    QWidget* headerViewport = table->horizontalHeader()->childAt(0, 0);
    m_pHeaderChk = new QCheckBox(headerViewport != nullptr ? headerViewport : table->horizontalHeader()->viewport());
    m_pHeaderChk->setObjectName(QStringLiteral("m_pHeaderChk"));
    m_pHeaderChk->setTristate(true);
    m_pHeaderChk->setCheckState(Qt::Unchecked);
    m_pHeaderChk->setMinimumSize(kHeaderChkSize, kHeaderChkSize);
    // The requested 6 by 6 size is raised to the 20 by 20 minimum set above, so the box covers 6
    // to 26 pixels down and fits the 30 pixel header.
    m_pHeaderChk->setGeometry(kHeaderChkOffset, kHeaderChkOffset, kHeaderChkOffset, kHeaderChkOffset);

    ui->stackedWidget->setCurrentIndex(0);
    ui->m_pBtnDownLoad->hide();
}

// Must run once only, as a second run would double each connection. The on_..._clicked and
// on_..._dateChanged slots are not connected here; their names follow the pattern that Qt's
// connectSlotsByName() resolves, so renaming such a slot or its widget breaks the link without a
// compile error.
void VNAttendanceDetail::CreateConnect()
{
    connect(ui->m_pWidInfo, &VNFaceDevBtn::btnClicked, this, &VNAttendanceDetail::openInfo);
    connect(ui->m_pWidDuty, &VNFaceDevBtn::btnClicked, this, &VNAttendanceDetail::openDuty);
    connect(m_pDelegate, &VNAttendanceDetailDelegate::playVideo, this, &VNAttendanceDetail::OnPlayVideo);
    // The detail model is shared and can outlive the dialog; Qt drops these connections when the
    // dialog is destroyed.
    if (m_pModel != nullptr) {
        connect(this, &VNAttendanceDetail::headerViewStateChange, m_pModel,
                &VNAttendanceDetailTableModel::headerViewStateToTable);
        connect(m_pModel, &VNAttendanceDetailTableModel::checkStateToHeaderView, this,
                &VNAttendanceDetail::tableItemChangedRsp);
    }
    connect(m_pHeaderChk, &QCheckBox::clicked, this, &VNAttendanceDetail::headerCheckBoxRsp);
    connect(ui->m_pBtnDownLoad, &QToolButton::clicked, this, &VNAttendanceDetail::DownLoadVideo);
}

// Returns the first match in list order, so a later duplicate is ignored. Callers recognise a miss
// by isEmpty().
QJsonObject VNAttendanceDetail::getObject(QList<QJsonObject> list, qint64 id)
{
    for (const QJsonObject& object : list) {
        if (int64Of(object.value(QStringLiteral("Id"))) == id) {
            return object;
        }
    }
    return QJsonObject();
}

// Like getObject(), but keyed by the snapshot's "UUId", which is matched against a record's
// m_nPicId. A miss flows through pictureOf() as an empty picture.
QJsonObject VNAttendanceDetail::getPicObj(QList<QJsonObject> list, qint64 id)
{
    for (const QJsonObject& object : list) {
        if (int64Of(object.value(QStringLiteral("UUId"))) == id) {
            return object;
        }
    }
    return QJsonObject();
}

// Rewrites the dialog for m_lsDate[m_nIndex]. The steps build on each other: the day is settled
// first, then the profile, then the model is loaded, and only then are its rows read for the duty
// panels.
void VNAttendanceDetail::updateData()
{
    // Without a day of the period there is nothing to show; the shared record table must
    // not keep the rows of the dialog opened before.
    if (m_nIndex < 0 || m_nIndex >= m_lsDate.size()) {
        if (m_pModel != nullptr) {
            m_pModel->setInfo(m_nPersonId, QDate(), m_pDevice);
        }
        clearOnPanel();
        clearOffPanel();
        return;
    }
    const QDate day = m_lsDate.at(m_nIndex);
    // Changing the date can emit dateChanged and re-enter this method through
    // on_m_pDateTime_dateChanged(). The nested call finds the same day and sets an equal date,
    // which emits nothing, so the recursion ends after one level.
    ui->m_pDateTime->setDate(day);

    const QJsonObject profile = getObject(m_lsPersonInfo, m_nPersonId);
    if (profile.isEmpty()) {
        return;
    }
    // Group and name come from the attendance table's entry for the person; the remaining fields
    // come from the library profile.
    if (const VNAttendanceObj* person = attendanceOf(m_nPersonId)) {
        ui->m_pLineGroup->setText(person->m_grpName);
        ui->m_pLineName->setText(person->m_name);
    }
    ui->m_pLineAge->setText(QString::number(int64Of(profile.value(QStringLiteral("Age")))));
    const qint64 sex = int64Of(profile.value(QStringLiteral("Sex")));
    if (sex == kSexMale) {
        ui->m_pLineSex->setText(QStringLiteral("Male"));
    } else if (sex == kSexFemale) {
        ui->m_pLineSex->setText(QStringLiteral("Female"));
    }
    const struct {
        QLineEdit* edit;
        const char* key;
    } fields[] = {{ui->m_pLineCountry, "Country"}, {ui->m_pLineNationality, "Nation"},
                  {ui->m_pLineNative, "NativePlace"}, {ui->m_pLineIDCode, "IdCode"},
                  {ui->m_pLineOccupa, "Job"},         {ui->m_pLinePhoneNum, "Phone"},
                  {ui->m_pLineEmail, "Email"},        {ui->m_pLineResidence, "Domicile"},
                  {ui->m_pLineRemark, "Remark"}};
    for (const auto& f : fields) {
        f.edit->setText(profile.value(QLatin1String(f.key)).toString());
    }

    // Face records are matched by the person's "Id", unlike the snapshots below, which are matched
    // by picture id.
    const QJsonObject face = getObject(m_lsPersonPic, m_nPersonId);
    if (!face.isEmpty()) {
        ui->m_pFacePic->setPicture(pictureOf(face, "Image1"));
    }

    if (m_pModel == nullptr) {
        return;
    }
    m_pModel->setInfo(m_nPersonId, day, m_pDevice);
    // The shared table keeps its check marks from dialog to dialog; the header box follows.
    m_pModel->updateHeaderView();
    const int count = m_pModel->rowCount();
    // A day without records is not always an absence: cleanWid() decides by the rest days.
    if (count == 0) {
        cleanWid();
        ui->tableView->viewport()->update();
        return;
    }
    const VNAttendanceTableModel* table = Model_ServiceLocator::getAttendModel();
    const QTime onDuty = table != nullptr ? table->onDutyTime() : QTime();
    const QTime offDuty = table != nullptr ? table->offDutyTime() : QTime();

    // Every part of a panel is written for this day: the state and time come from the day's
    // records, the snapshot from the device's snapped-face record, which may be missing;
    // then the snapshot is emptied rather than left from another day.
    const VNAttendanceDetailObj* first = m_pModel->recordOfRow(0);
    // Row 0 supplies the arrival and the last row the departure, so this relies on the model
    // holding the day's records in time order.
    const QTime firstTime = first->m_startTime.time();
    ui->m_pLineTimeOn->setText(firstTime.toString(QLatin1String(kTimeOfDay)));
    ui->m_pFacePicOn->setPicture(pictureOf(getPicObj(m_lsSnapInfo, first->m_nPicId), "Background"));
    // The comparison is strict: with duty starting at 09:00:00, an arrival at exactly 09:00:00 is
    // Normal and one at 09:00:01 is Late.
    setOnState(msecsOfDay(firstTime) > msecsOfDay(onDuty) ? DutyState::Late : DutyState::Normal);

    // A single record counts as the arrival only. Its end time is not taken as a departure, so the
    // off-duty side shows Absence with time and snapshot emptied.
    if (count == 1) {
        setOffState(DutyState::Absence);
        ui->m_pLineTimeOff->clear();
        ui->m_pFacePicOff->setPicture(QByteArray());
        return;
    }
    const VNAttendanceDetailObj* last = m_pModel->recordOfRow(count - 1);
    const QTime lastTime = last->m_endTime.time();
    ui->m_pLineTimeOff->setText(lastTime.toString(QLatin1String(kTimeOfDay)));
    ui->m_pFacePicOff->setPicture(pictureOf(getPicObj(m_lsSnapInfo, last->m_nPicId), "Background"));
    // Strict again: with duty ending at 18:00:00, leaving at 17:59:59 is LeaveEarly and leaving at
    // 18:00:00 is Normal.
    setOffState(msecsOfDay(lastTime) < msecsOfDay(offDuty) ? DutyState::LeaveEarly : DutyState::Normal);
}

void VNAttendanceDetail::cleanWid()
{
    clearOnPanel();
    clearOffPanel();
    const VNAttendanceTableModel* table = Model_ServiceLocator::getAttendModel();
    // dayOfWeek() counts from 1 for Monday to 7 for Sunday, so a Saturday is a rest day when
    // restDays() contains 6. The index is checked before at() is reached, and without an
    // attendance table the day counts as a work day.
    const bool restDay = m_nIndex >= 0 && m_nIndex < m_lsDate.size() && table != nullptr &&
                         table->restDays().contains(m_lsDate.at(m_nIndex).dayOfWeek());
    setOnState(restDay ? DutyState::Normal : DutyState::Absence);
    setOffState(restDay ? DutyState::Normal : DutyState::Absence);
}

// Leaves the state icon and text alone; cleanWid() sets them afterwards.
void VNAttendanceDetail::clearOnPanel()
{
    ui->m_pFacePicOn->setPicture(QByteArray());
    ui->m_pLineTimeOn->clear();
}

void VNAttendanceDetail::clearOffPanel()
{
    ui->m_pFacePicOff->setPicture(QByteArray());
    ui->m_pLineTimeOff->clear();
}

void VNAttendanceDetail::setOnState(DutyState state)
{
    showDutyState(ui->m_pStateOn, ui->m_pLineStateOn, state);
}

void VNAttendanceDetail::setOffState(DutyState state)
{
    showDutyState(ui->m_pStateOff, ui->m_pLineStateOff, state);
}

void VNAttendanceDetail::openInfo()
{
    ui->stackedWidget->setCurrentIndex(0);
}

void VNAttendanceDetail::openDuty()
{
    ui->stackedWidget->setCurrentIndex(1);
}

void VNAttendanceDetail::DownLoadVideo()
{
    qDebug() << "ready download";
}

// A click on a tri-state box steps from unchecked to partly checked, to checked, and back to
// unchecked. Partly checked is only meant to mirror a mixed table, so a click that lands there is
// pushed on to checked. The signal therefore carries 2 or 0: unchecked gives 2, partly checked
// gives 2, checked gives 0.
void VNAttendanceDetail::headerCheckBoxRsp()
{
    if (m_pHeaderChk->checkState() == Qt::PartiallyChecked) {
        m_pHeaderChk->setCheckState(Qt::Checked);
    }
    emit headerViewStateChange(int(m_pHeaderChk->checkState()));
}

// Mirrors the rows' combined state in the header box; a value other than unchecked or checked
// counts as mixed. Setting the state from code does not emit clicked, so headerCheckBoxRsp() is
// not run and the rows are not changed in return.
void VNAttendanceDetail::tableItemChangedRsp(int state)
{
    const bool blocked = m_pHeaderChk->blockSignals(true);
    if (state == Qt::Unchecked) {
        m_pHeaderChk->setCheckState(Qt::Unchecked);
    } else if (state == Qt::Checked) {
        m_pHeaderChk->setCheckState(Qt::Checked);
    } else {
        m_pHeaderChk->setCheckState(Qt::PartiallyChecked);
    }
    // Puts back the earlier blocking state rather than plain false, so a block set by a caller
    // survives.
    m_pHeaderChk->blockSignals(blocked);
}

// A row without a record ends here, and no signal is emitted.
void VNAttendanceDetail::OnPlayVideo(int row)
{
    const VNAttendanceDetailObj* record = m_pModel != nullptr ? m_pModel->recordOfRow(row) : nullptr;
    if (record == nullptr) {
        return;
    }
    // A copy: the page's playback must not hold a row the next day change drops.
    const VNAttendanceDetailObj copy = *record;
    emit playRecord(copy);
}

void VNAttendanceDetail::on_m_pBtnPrevDay_clicked()
{
    if (m_nIndex > 0) {
        --m_nIndex;
        updateData();
    }
}

// Stops at the last day: with three days and m_nIndex at 2, 3 < 3 fails and nothing is redrawn. An
// empty list fails the same way.
void VNAttendanceDetail::on_m_pBtnNextDay_clicked()
{
    if (m_nIndex + 1 < m_lsDate.size()) {
        ++m_nIndex;
        updateData();
    }
}

// Runs for the operator's choice and also for the setDate() in updateData(). A day outside the
// search leaves m_nIndex as it was, so after the message updateData() puts the date edit back to
// the day shown before.
void VNAttendanceDetail::on_m_pDateTime_dateChanged(QDate date)
{
    const int index = m_lsDate.indexOf(date);
    if (index >= 0) {
        m_nIndex = index;
    } else {
        *Msg() << ToastKind::Failure << QStringLiteral("Date error");
    }
    updateData();
}
