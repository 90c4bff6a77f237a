/*
 * Searches one device's snapped faces by period, channels and optional head pictures, and pages
 * through the answer kept in m_found. OnSearchSnappedFaces picks one of two routes: with no result
 * checked it sends the search at once; with checked results it uploads them, and the upload's
 * answer, handled in OnRepeatAddCompareFaceFinish, sends the search. Answers come as signals of
 * the device's FaceOperateObj, whose lists the slots copy. ShowByPage then hands one slice to the
 * result grid, whose addPicFinish closes the busy box. Paths that do not reach the grid must call
 * stopWaitForDialg themselves.
 */
#include "VNRepeatSelSnapedFacePicDialog.h"

#include <QComboBox>
#include <QIntValidator>
#include <QJsonArray>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>

#include "DeviceIteminfo.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FaceTexts.h"
#include "FaceWaiting.h"
#include "Model_MsgHelper.h"
#include "ResFun.h"
#include "SSToolButton.h"
#include "SelChannelWidget.h"
#include "VNSearchPicWidget.h"
#include "WaitingDialog.h"
#include "XmlLanguage.h"
#include "ui_VNRepeatSelSnapedFacePicDialog.h"
#include "vnPicSelwidget.h"
#include "JsonInt64.h"

namespace snapPicker {

constexpr int kTextBadPage = 195;
constexpr int kTextNoChannel = 626;
constexpr int kTextDay = 999;
constexpr int kTextDays = 1000;
constexpr int kTextWeek = 1001;
constexpr int kTextMonth = 1002;
constexpr int kTextNothingFound = 1278;

constexpr int kChannelPopupHeight = 450;
constexpr int kSingleChoice = 1;

// The page buttons' sprites: 16-pixel states side by side.
constexpr int kSliceHorizontal = 3;
constexpr int kSliceSize = 16;
constexpr int kStateSet = 6;

// Request times go out as plain text in the edit fields' own clock time; the format carries no
// time zone.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString kKeyId = QString::fromLatin1(FaceMsg::kId);
const QString kKeyUUId = QString::fromLatin1(FaceMsg::kUUId);
const QString kKeyFaceImage = QString::fromLatin1(FaceMsg::kFaceImage);
const QString kKeyImage1 = QStringLiteral("Image1");

using faceText::key;
using faceText::toast;

// Unchecked when none is checked, checked when all of at least one are, partly otherwise. A
// box is tristate only while it shows the partial state, so that the operator's click turns
// it straight to checked or unchecked.
void showCheckState(QCheckBox* box, int checked, int total)
{
    Qt::CheckState state = Qt::PartiallyChecked;
    // Zero is tested first because 0 of 0 would also satisfy checked == total, and an empty strip
    // or grid has to show an unchecked box.
    if (checked == 0) {
        state = Qt::Unchecked;
    } else if (checked == total) {
        state = Qt::Checked;
    }
    box->setTristate(state == Qt::PartiallyChecked);
    box->setCheckState(state);
}

// Each constructor copies this value once, so changing it does not affect dialogs that are already
// open.
int s_defaultWaitGuardMs = VNRepeatSelSnapedFacePicDialog::kWaitGuardMs;

}  // namespace snapPicker

void VNRepeatSelSnapedFacePicDialog::setDefaultWaitGuardMs(int ms)
{
    snapPicker::s_defaultWaitGuardMs = ms;
}

VNRepeatSelSnapedFacePicDialog::VNRepeatSelSnapedFacePicDialog(DeviceIteminfo* device, QWidget* parent)
    : Widget_DialogBase(parent),
      m_pDevice(device),
      ui(new Ui::VNRepeatSelSnapedFacePicDialog),
      m_nWaitGuardMs(snapPicker::s_defaultWaitGuardMs)
{
    ui->setupUi(this);
    // init() has to run before CreateConnect(), which connects the wait timer that init() creates.
    init();
    CreateConnect();
}

VNRepeatSelSnapedFacePicDialog::~VNRepeatSelSnapedFacePicDialog()
{
    // Ends the busy box while the members are still alive. The timer is a child object, deleted
    // only later by the QObject base, so stopping it here is valid.
    stopWaitForDialg();
    delete ui;
}

FaceOperateObj* VNRepeatSelSnapedFacePicDialog::engine() const
{
    // Null when the device has been destroyed, since m_pDevice is a QPointer, or when it has no
    // request object. Callers test the result before using it.
    return m_pDevice ? m_pDevice->m_faceOperate : nullptr;
}

void VNRepeatSelSnapedFacePicDialog::setWaitGuardMs(int ms)
{
    m_nWaitGuardMs = ms;
}

void VNRepeatSelSnapedFacePicDialog::init()
{
    setFixedSize(kDialogWidth, kDialogHeight);
    m_pChannels = new SelChannelWidget(this);
    m_pChannels->initChsList(m_pDevice);
    m_pChannels->hide();

    const auto style = [](SSToolButton* button, const char* picture) {
        button->setBorderImage(ResFun::GetPngResUrlByName(QLatin1String(picture), true), snapPicker::kSliceHorizontal,
                               snapPicker::kSliceSize, snapPicker::kStateSet, 0);
    };
    style(ui->m_pBtnPrevDay, "faceID/prev");
    style(ui->m_pBtnNextDay, "faceID/next");
    style(ui->m_pBtnFirst, "faceID/first");
    style(ui->m_pBtnPrev, "faceID/prev");
    style(ui->m_pBtnNext, "faceID/next");
    style(ui->m_pBtnLast, "faceID/last");

    const QDate today = QDate::currentDate();
    // The default period is the whole of today. The day buttons keep whole days only because the
    // start lies at 00:00:00 and the end at 23:59:59.
    ui->m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    ui->m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));

    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setSingleShot(true);
    // The validator lets an empty field or a 0 stand as unfinished input, so the page methods have
    // to cope with a page number of 0 themselves.
    ui->m_pLinePage->setValidator(new QIntValidator(1, kMaxPageNumber, ui->m_pLinePage));
    ui->m_pLinePage->setText(QStringLiteral("1"));
    ui->m_pLabPage->setText(QStringLiteral("/1"));
    ui->m_pLineSimilarity->setText(QString::number(kDefaultSimilarity));
    // Inside a QDialog, Return presses an auto-default button; here that key belongs to
    // keyPressEvent, which opens the typed page.
    ui->m_pBtnChannels->setAutoDefault(false);
    ui->m_pBtnSearch->setAutoDefault(false);
    ui->m_pChkSelectAllHeadPic->setChecked(true);

    // The item data is the period's length in days, which the previous and next buttons read
    // through currentData(); the text is only shown. A month counts as 30 days.
    QComboBox* days = ui->m_pComBoxDaySearch;
    days->addItem(QStringLiteral("1") + LoadStringFromID(snapPicker::kTextDay), 1);
    for (int n = 2; n <= 6; ++n) days->addItem(QString::number(n) + LoadStringFromID(snapPicker::kTextDays), n);
    days->addItem(LoadStringFromID(snapPicker::kTextWeek), 7);
    days->addItem(LoadStringFromID(snapPicker::kTextMonth), 30);
    days->setCurrentIndex(0);
}

void VNRepeatSelSnapedFacePicDialog::CreateConnect()
{
    connect(ui->m_pBtnSearch, &QPushButton::clicked, this, &VNRepeatSelSnapedFacePicDialog::OnSearchBtnClick);
    // A finished fill of the result grid is what ends the wait after a successful search.
    connect(ui->m_pWidSelPic, &VNSearchPicWidget::addPicFinish, this, &VNRepeatSelSnapedFacePicDialog::stopWaitForDialg);
    connect(ui->m_pWidSelPic, &VNSearchPicWidget::picClickReq, this, &VNRepeatSelSnapedFacePicDialog::OnPicClickReq);
    connect(ui->m_pWidSelPic, &VNSearchPicWidget::picSelReq, this,
            &VNRepeatSelSnapedFacePicDialog::setSelAllChkBoxStatus);
    connect(ui->m_pBtnChannels, &QPushButton::clicked, this, &VNRepeatSelSnapedFacePicDialog::showChannels);
    connect(ui->m_pBtnOk, &QPushButton::clicked, this, &VNRepeatSelSnapedFacePicDialog::onOk);
    connect(ui->m_pBtnCancel, &QPushButton::clicked, this, &VNRepeatSelSnapedFacePicDialog::onCancel);
    connect(ui->m_pBtnDelete, &QPushButton::clicked, this, &VNRepeatSelSnapedFacePicDialog::OnDeleteBtnClick);
    // Both select-all boxes are wired through clicked, which only the operator's action emits.
    // setSelAllChkBoxStatus can therefore set their state from code without ticking or clearing
    // the pictures again.
    connect(ui->m_pChkSelectAllHeadPic, &QCheckBox::clicked, ui->m_pHeadPic, &vnPicSelwidget::selPic);
    connect(ui->m_pChkSelectAll, &QCheckBox::clicked, ui->m_pWidSelPic, &VNSearchPicWidget::setAllPicChkStates);
    connect(ui->m_pHeadPic, &vnPicSelwidget::HeadPicSelReq, this, &VNRepeatSelSnapedFacePicDialog::setSelAllChkBoxStatus);
    connect(ui->m_pHeadPic, &vnPicSelwidget::HeadPicClickReq, this, &VNRepeatSelSnapedFacePicDialog::OnPicClickReq);
    for (SSToolButton* button : {ui->m_pBtnFirst, ui->m_pBtnLast, ui->m_pBtnPrev, ui->m_pBtnNext}) {
        connect(button, &QToolButton::clicked, this, &VNRepeatSelSnapedFacePicDialog::OnPageBtnClick);
    }
    connect(ui->m_pBtnPrevDay, &QToolButton::clicked, this, &VNRepeatSelSnapedFacePicDialog::OnPrevDayBtnClick);
    connect(ui->m_pBtnNextDay, &QToolButton::clicked, this, &VNRepeatSelSnapedFacePicDialog::OnNextDayBtnClick);
    // The guard's timeout takes the same way out as an answer, so a request that is never answered
    // does not leave the modal box up.
    connect(m_pWaitTimer, &QTimer::timeout, this, &VNRepeatSelSnapedFacePicDialog::stopWaitForDialg);
    // Without a request object there are no answers to listen for, and neither request method
    // sends anything.
    if (FaceOperateObj* faces = engine()) {
        connect(faces, &FaceOperateObj::RepeatSearchFinish, this, &VNRepeatSelSnapedFacePicDialog::OnRepeatSearchFinish);
        connect(faces, &FaceOperateObj::RepeatAddCompareFaceFinish, this,
                &VNRepeatSelSnapedFacePicDialog::OnRepeatAddCompareFaceFinish);
    }
}

void VNRepeatSelSnapedFacePicDialog::showChannels()
{
    // The list opens directly under the button and takes its width; the corner is mapped to global
    // coordinates for that.
    const QPoint corner = ui->m_pBtnChannels->mapToGlobal(QPoint(0, ui->m_pBtnChannels->height()));
    m_pChannels->setGeometry(corner.x(), corner.y(), ui->m_pBtnChannels->width(), snapPicker::kChannelPopupHeight);
    m_pChannels->show();
}

void VNRepeatSelSnapedFacePicDialog::setPic(QJsonObject record)
{
    m_headRecord = record;
    // m_nSelMode is read at the moment of the call, so a later change of mode does not rearrange
    // the strip.
    if (m_nSelMode == snapPicker::kSingleChoice) {
        ui->m_pHeadPic->AddHeadPicBySingle({record});
    } else {
        ui->m_pHeadPic->AddHeadPicByMore({record});
    }
}

void VNRepeatSelSnapedFacePicDialog::getSelPic(QList<QJsonObject>& list)
{
    ui->m_pWidSelPic->getSelPic(list);
}

void VNRepeatSelSnapedFacePicDialog::hideChk(bool show)
{
    ui->m_pChkSelectAll->setVisible(show);
}

// ---- searching ----------------------------------------------------------------------------

void VNRepeatSelSnapedFacePicDialog::OnSearchBtnClick()
{
    OnSearchSnappedFaces();
}

void VNRepeatSelSnapedFacePicDialog::OnSearchSnappedFaces()
{
    // The old result is dropped before anything is sent, so a page turned in the meantime comes
    // out empty instead of showing faces of the previous search.
    m_found.clear();
    QList<QJsonObject> checked;
    ui->m_pWidSelPic->getSelPic(checked);
    bool sent = false;
    // Checked results take precedence: they have to be known to the device as comparison faces
    // before a search can refer to them by "Id". The checked heads join them once the upload is
    // answered.
    if (checked.isEmpty()) {
        QList<QJsonObject> heads;
        ui->m_pHeadPic->getSelPic(heads);
        sent = ToSearchSnapedFace(heads);
    } else {
        sent = ToAddCompareFaces(checked);
    }
    // Nothing went out (no channel, no face request object): there is no answer to wait for.
    if (!sent) return;
    // One guard interval covers the whole exchange: after an upload the following search is sent
    // without starting the wait again.
    faceWait::start(m_pWaitDlg, nullptr, m_pWaitTimer, m_nWaitGuardMs);
}

bool VNRepeatSelSnapedFacePicDialog::ToSearchSnapedFace(QList<QJsonObject> heads)
{
    // Both are static, hence shared with the other users of FaceOperateObj, and they are set even
    // if no request follows. With s_EngineType at 0 the result grid builds its face tiles as the
    // type that a press does not tick, which leaves the ticking to OnPicClickReq.
    FaceOperateObj::s_SearchType = 1;
    FaceOperateObj::s_EngineType = 0;
    QList<int> channels;
    m_pChannels->getChkChannels(channels);
    // At least one channel is required; the false result tells the caller that no answer will
    // come.
    if (channels.isEmpty()) {
        snapPicker::toast(snapPicker::kTextNoChannel);
        return false;
    }
    FaceOperateObj* faces = engine();
    if (faces == nullptr) return false;

    QJsonArray chn;
    for (int channel : qAsConst(channels)) chn.append(channel);
    QJsonObject data;
    data.insert(snapPicker::key(FaceMsg::kMsgId), snapPicker::key(FaceMsg::kTagRepeatVisitors));
    data.insert(snapPicker::key(FaceMsg::kStartTime), ui->m_pDateStart->dateTime().toString(snapPicker::kTimeFormat));
    data.insert(snapPicker::key(FaceMsg::kEndTime), ui->m_pDateEnd->dateTime().toString(snapPicker::kTimeFormat));
    data.insert(snapPicker::key(FaceMsg::kChn), chn);
    // toInt() gives 0 for an empty or non-numeric field, so the request then carries a similarity
    // of 0.
    data.insert(snapPicker::key(FaceMsg::kSimilarity), ui->m_pLineSimilarity->text().trimmed().toInt());
    data.insert(snapPicker::key(FaceMsg::kWithRecord), 0);
    data.insert(snapPicker::key(FaceMsg::kEngine), 0);
    data.insert(snapPicker::key(FaceMsg::kCompareCount), heads.size());
    // Without checked heads the request has a compare count of 0 and no face list, so it names no
    // face to compare with. Otherwise each head is named by its "Id" alone; the pictures are not
    // sent again.
    if (!heads.isEmpty()) {
        QJsonArray infos;
        for (const QJsonObject& head : qAsConst(heads)) {
            infos.append(QJsonObject{{snapPicker::kKeyId, head.value(snapPicker::kKeyId)}});
        }
        data.insert(snapPicker::key(FaceMsg::kFaceInfo), infos);
    }
    faces->OnOperateRsp(QJsonObject{{snapPicker::key(FaceMsg::kMsgType), snapPicker::key(FaceMsg::kSearchSnapedFaces)},
                                    {snapPicker::key(FaceMsg::kData), data}},
                        m_pDevice);
    return true;
}

bool VNRepeatSelSnapedFacePicDialog::ToAddCompareFaces(QList<QJsonObject> results)
{
    FaceOperateObj* faces = engine();
    if (faces == nullptr) return false;
    QJsonArray infos;
    for (const QJsonObject& result : qAsConst(results)) {
        // The result's picture text is passed on unchanged under another key: a snapped face keeps
        // it in "FaceImage", a comparison face takes it in "Image1".
        infos.append(QJsonObject{{snapPicker::kKeyImage1, result.value(snapPicker::kKeyFaceImage)}});
    }
    QJsonObject data;
    data.insert(snapPicker::key(FaceMsg::kMsgId), snapPicker::key(FaceMsg::kTagRepeatVisitors));
    data.insert(snapPicker::key(FaceMsg::kWithImage), 1);
    data.insert(snapPicker::key(FaceMsg::kWithFeature), 0);
    data.insert(snapPicker::key(FaceMsg::kFaceInfo), infos);
    faces->OnOperateRsp(QJsonObject{{snapPicker::key(FaceMsg::kMsgType), snapPicker::key(FaceMsg::kAddCompareFaces)},
                                    {snapPicker::key(FaceMsg::kData), data}},
                        m_pDevice);
    return true;
}

void VNRepeatSelSnapedFacePicDialog::OnRepeatSearchFinish()
{
    FaceOperateObj* faces = engine();
    m_found = faces ? faces->m_pickerSnapedFaces : QList<QJsonObject>();
    // An empty answer does not refill the grid, so addPicFinish is not emitted and the wait has to
    // be ended here. A missing request object ends here too, which is why `faces` can be used
    // without a test below.
    if (m_found.isEmpty()) {
        snapPicker::toast(snapPicker::kTextNothingFound);
        stopWaitForDialg();
        return;
    }
    if (faces->m_pickerWalk.cut()) faceText::toastCut(faces->m_pickerWalk.kept());
    // The order matters: pageCount() reads m_nFoundCount, and ShowByPage() reads the page field,
    // which has to be back at 1 before the first page is cut out.
    m_nFoundCount = m_found.size();
    ui->m_pLabPage->setText(QStringLiteral("/") + QString::number(pageCount()));
    ui->m_pLinePage->setText(QStringLiteral("1"));
    ShowByPage();
}

void VNRepeatSelSnapedFacePicDialog::OnRepeatAddCompareFaceFinish()
{
    FaceOperateObj* faces = engine();
    m_compareFaces = faces ? faces->m_repeatCompareFaces : QList<QJsonObject>();
    QList<QJsonObject> heads;
    ui->m_pHeadPic->getSelPic(heads);
    // The search uses the checked heads followed by the faces the upload returned: 2 checked heads
    // and 3 uploaded faces give a compare count of 5.
    heads.append(m_compareFaces);
    if (m_nSelMode == snapPicker::kSingleChoice) {
        // Single choice adds one face of the list; an empty list adds none.
        if (!heads.isEmpty()) ui->m_pHeadPic->AddHeadPicBySingle(heads);
    } else {
        ui->m_pHeadPic->AddHeadPicByMore(heads);
    }
    // The upload's wait goes on until the search's result is shown.
    if (!ToSearchSnapedFace(heads)) stopWaitForDialg();
}

void VNRepeatSelSnapedFacePicDialog::stopWaitForDialg()
{
    // Several paths end the wait, among them each fill of the grid, even a mere page turn. With no
    // busy box running there is nothing to do.
    if (m_pWaitDlg.isNull()) return;
    faceWait::end(m_pWaitDlg);
    m_pWaitTimer->stop();
}

// ---- pages --------------------------------------------------------------------------------

int VNRepeatSelSnapedFacePicDialog::pageCount() const
{
    // Rounds up: 23 faces give (23 + 9) / 10 = 3 pages, 20 give 2, and none give 0.
    return (m_nFoundCount + kPageSize - 1) / kPageSize;
}

void VNRepeatSelSnapedFacePicDialog::ShowByPage()
{
    // 64-bit arithmetic is needed because the largest page number allowed, 666666666, times 10
    // does not fit in an int.
    const qint64 page = ui->m_pLinePage->text().toLongLong();
    const qint64 first = std::max<qint64>(0, (page - 1) * kPageSize);
    // The end is bounded by m_found as well as by the count, because m_found is emptied when a
    // search starts while the count stays. Page 3 of 23 faces shows indexes 20 to 22; page 0 gives
    // the range 0 to 0 and thus an empty grid.
    const qint64 last = std::min<qint64>(page * kPageSize, std::min<qint64>(m_nFoundCount, m_found.size()));
    QList<QJsonObject> shown;
    for (qint64 i = first; i < last; ++i) shown.append(m_found.at(int(i)));
    ui->m_pWidSelPic->AddPicWidget(shown);
}

void VNRepeatSelSnapedFacePicDialog::OnPageBtnClick()
{
    // The four page buttons share this slot and are told apart by sender(), so a plain call of the
    // method does nothing.
    const QObject* button = sender();
    const int page = ui->m_pLinePage->text().toInt();
    // The page count is read back from the label: mid(1) drops the slash, so "/3" gives 3.
    const int count = ui->m_pLabPage->text().mid(1).toInt();
    if (button == ui->m_pBtnFirst) {
        ui->m_pLinePage->setText(QStringLiteral("1"));
    } else if (button == ui->m_pBtnLast) {
        ui->m_pLinePage->setText(QString::number(std::max(count, 1)));
    } else if (button == ui->m_pBtnPrev) {
        if (page <= 1) return;
        // A typed page beyond the end is pulled back first: with 3 pages and 50 in the field,
        // min(50, 4) - 1 leads to page 3.
        ui->m_pLinePage->setText(QString::number(std::min(page, count + 1) - 1));
    } else if (button == ui->m_pBtnNext) {
        if (page >= count) return;
        // An empty field reads as 0 and so moves on to page 1.
        ui->m_pLinePage->setText(QString::number(std::max(page, 0) + 1));
    } else {
        return;
    }
    ShowByPage();
}

void VNRepeatSelSnapedFacePicDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        Widget_DialogBase::keyPressEvent(event);
        return;
    }
    const int page = ui->m_pLinePage->text().toInt();
    const int count = ui->m_pLabPage->text().mid(1).toInt();
    // The page has to lie between 1 and the count on the label; otherwise the operator gets a
    // message and the grid stays as it is.
    if (page < 1 || page > count) {
        snapPicker::toast(snapPicker::kTextBadPage);
    } else {
        ShowByPage();
    }
    // Accepting the event keeps Return from travelling on to the parent widget.
    event->accept();
}

// ---- period -------------------------------------------------------------------------------

void VNRepeatSelSnapedFacePicDialog::OnPrevDayBtnClick()
{
    const int days = ui->m_pComBoxDaySearch->currentData().toInt();
    // The new period ends one second before the old start. With 7 days and a start on the 10th at
    // 00:00:00, it runs from the 3rd at 00:00:00 to the 9th at 23:59:59. The length comes from the
    // combo box, not from the old period.
    const QDateTime start = ui->m_pDateStart->dateTime().addDays(-days);
    ui->m_pDateStart->setDateTime(start);
    ui->m_pDateEnd->setDateTime(start.addDays(days).addSecs(-1));
    OnSearchSnappedFaces();
}

void VNRepeatSelSnapedFacePicDialog::OnNextDayBtnClick()
{
    const int days = ui->m_pComBoxDaySearch->currentData().toInt();
    // The mirror of the previous button, anchored at the old end. With 7 days and an end on the
    // 10th at 23:59:59, the new period runs from the 11th at 00:00:00 to the 17th at 23:59:59.
    const QDateTime end = ui->m_pDateEnd->dateTime().addDays(days);
    ui->m_pDateEnd->setDateTime(end);
    ui->m_pDateStart->setDateTime(end.addDays(-days).addSecs(1));
    OnSearchSnappedFaces();
}

// ---- checks -------------------------------------------------------------------------------

void VNRepeatSelSnapedFacePicDialog::OnPicClickReq(qlonglong id)
{
    if (m_nSelMode != snapPicker::kSingleChoice) {
        // With several choices allowed a click toggles the one tile whose id matches, and the
        // other ticks stay.
        ui->m_pWidSelPic->setChkStatus(id);
        return;
    }
    m_clickedRecord = QJsonObject();
    for (const QJsonObject& record : qAsConst(m_found)) {
        // The tiles carry the record's "UUId" as their id, so the clicked face is looked up by
        // that key among all results, not just those of the page on show.
        if (vnjson::int64Of(record.value(snapPicker::kKeyUUId)) == id) {
            m_clickedRecord = record;
            break;
        }
    }
    // Clearing all ticks before setting one keeps at most one result chosen, and a second click on
    // the chosen face leaves it ticked. An id that matches no result leaves the page without a
    // tick.
    ui->m_pWidSelPic->setAllPicChkStates(false);
    if (!m_clickedRecord.isEmpty()) ui->m_pWidSelPic->setOnePicChkStates(m_clickedRecord);
}

void VNRepeatSelSnapedFacePicDialog::setSelAllChkBoxStatus(int)
{
    // The signal's value is not used: both boxes are recounted from the tiles themselves, so the
    // slot suits a change in either picture area and the single report after a fill.
    QList<QJsonObject> results;
    ui->m_pWidSelPic->getSelPic(results);
    snapPicker::showCheckState(ui->m_pChkSelectAll, results.size(), ui->m_pWidSelPic->picCount());
    QList<QJsonObject> heads;
    ui->m_pHeadPic->getSelPic(heads);
    snapPicker::showCheckState(ui->m_pChkSelectAllHeadPic, heads.size(), ui->m_pHeadPic->m_picWidgetMap.size());
}

void VNRepeatSelSnapedFacePicDialog::OnDeleteBtnClick()
{
    ui->m_pHeadPic->delSelPic();
    QList<QJsonObject> heads;
    ui->m_pHeadPic->getSelPic(heads);
    // Only the head box is recounted, since the results are untouched. With no checked head left
    // it shows unchecked, also when the strip is empty.
    snapPicker::showCheckState(ui->m_pChkSelectAllHeadPic, heads.size(), ui->m_pHeadPic->m_picWidgetMap.size());
}

void VNRepeatSelSnapedFacePicDialog::onOk()
{
    QList<QJsonObject> checked;
    ui->m_pWidSelPic->getSelPic(checked);
    // With nothing checked, OK does nothing and the dialog stays open. The signal carries no
    // records; the receiver fetches them with getSelPic(), which covers only the page on show
    // because each fill replaces the tiles.
    if (!checked.isEmpty()) emit doneRequest(kResultFinished, nullptr);
}

void VNRepeatSelSnapedFacePicDialog::onCancel()
{
    emit doneRequest(kResultCancelled, nullptr);
}
