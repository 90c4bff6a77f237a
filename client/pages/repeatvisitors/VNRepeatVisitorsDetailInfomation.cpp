/*
 * Shows one visitor in one of two forms: a matched visitor with the snapped face, the library face
 * and an edit page, or a stranger with the snapped face and a way to add it to a face group.
 * updateInfo must run first, since it sets the device, the visitor and the answer connections the
 * other methods rely on. Requests go to the device's engine, and its signals bring the answers
 * back. m_faceObj holds the library face being edited or sent, m_visitor is the dialog's own copy,
 * and the caller's record behind m_pVisitor is written after the device has accepted a change.
 */
#include "VNRepeatVisitorsDetailInfomation.h"

#include <QFile>
#include <QGuiApplication>
#include <QIntValidator>
#include <QRegExpValidator>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include "AddOptionDialog.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FaceTexts.h"
#include "FaceWaiting.h"
#include "Model_ServiceLocator.h"
#include "RepeatVisitorValues.h"
#include "VNFileDialog.h"
#include "VNRepeatSelSnapedFacePicDialog.h"
#include "VNRepeatVisitorsAddGroupDialog.h"
#include "VNRepeatVisitorsTableModel.h"
#include "WaitingDialog.h"
#include "ui_VNRepeatVisitorsDetailInfomation.h"
#include "JsonInt64.h"

namespace {

constexpr int kKnownWidth = 900;
constexpr int kKnownHeight = 750;
// The stranger form has no matched half, so it is narrower; it keeps kKnownHeight.
constexpr int kStrangerWidth = 440;
constexpr int kEditWidth = 800;
constexpr int kEditHeight = 600;
constexpr int kAddHeight = 550;

constexpr int kToastNoPicture = 1280;
constexpr int kToastModifyRefused = 1020;
constexpr int kToastModified = 1281;
constexpr int kToastAdded = 1282;
constexpr int kToastAddRefused = 1283;
constexpr int kTitleSource = 628;
constexpr int kTitleCapture = 631;
const char kGroupTitle[] = "Please select a Face Group";
const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";

// The edit fields and the record keys they hold, in the order a modify request writes them.
struct TextField {
    const char* key;
    QLineEdit* Ui_VNRepeatVisitorsDetailInfomation::*edit;
    QLineEdit* Ui_VNRepeatVisitorsDetailInfomation::*line;
};
using U = Ui_VNRepeatVisitorsDetailInfomation;
// The entries are pointers to members, so one static table serves the ui of each dialog instance.
// A new row is shown by setMatchedFaceInfo and sent by both the modify and the add request without
// further code.
const TextField kTextFields[] = {
    {"Name", &U::m_pLineNameEditPage, &U::m_pLineName},
    {"Nation", &U::m_pLineNationalityEditPage, &U::m_pLineNationality},
    {"Phone", &U::m_pLinePhoneNumEditPage, &U::m_pLinePhoneNum},
    {"Country", &U::m_pLineCountryEditPage, &U::m_pLineCountry},
    {"NativePlace", &U::m_pLineNativePlaceEditPage, &U::m_pLineNativePlace},
    {"IdCode", &U::m_pLineIdCodeEditPage, &U::m_pLineIdCode},
    {"Job", &U::m_pLineOccupationEditPage, &U::m_pLineOccupation},
    {"Domicile", &U::m_pLineResidenceEditPage, &U::m_pLineResidence},
    {"Remark", &U::m_pLineRemarkEditPage, &U::m_pLineRemark},
    {"Email", &U::m_pLineEmailEditPage, &U::m_pLineEmail},
};

// A missing or non-string value becomes an empty string and so an empty byte array; the picture
// widgets are then given empty data, not an old picture.
QByteArray decoded(const QJsonValue& base64)
{
    return QByteArray::fromBase64(base64.toString().toLatin1());
}

QString shownTime(const QJsonValue& seconds)
{
    return repeatvisit::utcOf(seconds).toString(QLatin1String(kTimeFormat));
}

}  // namespace

int VNRepeatVisitorsDetailInfomation::s_defaultWaitMs = VNRepeatVisitorsDetailInfomation::kWaitMs;

// The constructor copies this default into m_nWaitMs, so a new value reaches dialogs built
// afterwards and leaves open ones as they are.
void VNRepeatVisitorsDetailInfomation::setDefaultWaitGuardMs(int ms)
{
    s_defaultWaitMs = ms;
}

VNRepeatVisitorsDetailInfomation::VNRepeatVisitorsDetailInfomation(QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui_VNRepeatVisitorsDetailInfomation), m_nWaitMs(s_defaultWaitMs)
{
    ui->setupUi(this);
    setFixedSize(kKnownWidth, kKnownHeight);
    centreOnScreen();
    m_pWaitTimer = new QTimer(this);
    m_pWaitTimer->setSingleShot(true);
    // The order of the two entries matters: the index is sent as the record's Sex value, and
    // setMatchedFaceInfo shows 0 as Male and 1 as Female.
    ui->m_pComboSexEditPage->addItem(faceText::text(1017));
    ui->m_pComboSexEditPage->addItem(faceText::text(1018));
    // Captions that appear on several pages share a text id, for example 761 on both name labels,
    // so a changed id has to be changed on each page.
    const struct {
        QLabel* label;
        int id;
    } labels[] = {
        {ui->m_pLabSnapedInfo, 1355}, {ui->m_pLabMatchedInfo, 1357}, {ui->label_22, 1359},
        {ui->m_pLabChannel, 808}, {ui->m_pLabStartTime, 267}, {ui->m_pLabEndTime, 77}, {ui->m_pLabFaceId, 1358},
        {ui->m_pLabScore, 1356}, {ui->m_pLabAlarm, 1030}, {ui->m_pLabGroupName, 1034}, {ui->m_pLabName, 761},
        {ui->m_pLabAge, 1036}, {ui->m_pLabSex, 1035}, {ui->m_pLabCountry, 1037}, {ui->m_pLabNationality, 1038},
        {ui->m_pLabNativePlace, 1039}, {ui->m_pLabIdCode, 1041}, {ui->m_pLabOccupation, 1042},
        {ui->m_pLabPhoneNum, 1040}, {ui->m_pLabEmail, 907}, {ui->m_pLabResidence, 1346}, {ui->m_pLabRemark, 1044},
        {ui->m_pLabSnapedInfoStrangerPage, 1355}, {ui->m_pLabChannelSnaped, 808}, {ui->m_pLabStartTimeSnaped, 267},
        {ui->m_pLabEndTimeSnaped, 77}, {ui->m_pLabScoreSnaped, 1356}, {ui->m_pLabNameEditPage, 761},
        {ui->m_pLabAgeEditPage, 1036}, {ui->m_pLabSexEditPage, 1035}, {ui->m_pLabCountryEditPage, 1037},
        {ui->m_pLabNationalityEditPage, 1038}, {ui->m_pLabNativePlaceEditPage, 1039},
        {ui->m_pLabIdCodeEditPage, 1041}, {ui->m_pLabOccupationEditPage, 1042}, {ui->m_pLabPhoneNumEditPage, 1040},
        {ui->m_pLabEmailEditPage, 907}, {ui->m_pLabResidenceEditPage, 1346}, {ui->m_pLabRemarkEditPage, 1044},
        {ui->m_pLabAdditionalEditPage, 1359},
    };
    for (const auto& l : labels) l.label->setText(faceText::text(l.id));
    ui->m_pBtnModifyStrangerPage->setText(faceText::text(815));
    ui->m_pBtnChangeHead->setText(faceText::text(140));
    ui->m_pBtnSaveEditPage->setText(faceText::text(224));
    ui->m_DetailPage->setObjectName(QStringLiteral("DetailPage"));
    ui->m_EditPage->setObjectName(QStringLiteral("EditPage"));
    ui->m_DetailPage->setName(faceText::text(494));
    ui->m_EditPage->setName(faceText::text(1010));
    ui->m_DetailPage->hideClose();
    ui->m_EditPage->hideClose();
    // Whole numbers from 0 to 255: an integer validator would let 256 stand as an unfinished
    // entry.
    ui->m_pLineAgeEditPage->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("25[0-5]|2[0-4][0-9]|1[0-9]{2}|[1-9]?[0-9]")), ui->m_pLineAgeEditPage));

    ui->m_StackDetailAndEdit->setCurrentIndex(0);
    ui->m_StackMatchedAndSnaped->setCurrentIndex(0);
    ui->m_DetailPage->setSelectedEx(true);
    ui->m_EditPage->setSelectedEx(false);

    // Ends a wait whose answer does not come, so the user is not held by it for good.
    connect(m_pWaitTimer, &QTimer::timeout, this, &VNRepeatVisitorsDetailInfomation::stopWaitForDialg);
    connect(ui->m_DetailPage, &VNFaceDevBtn::btnClicked, this, &VNRepeatVisitorsDetailInfomation::OnDetailPageClick);
    connect(ui->m_EditPage, &VNFaceDevBtn::btnClicked, this, &VNRepeatVisitorsDetailInfomation::OnEditPageClick);
    connect(ui->m_pBtnModifyStrangerPage, &QPushButton::clicked, this,
            &VNRepeatVisitorsDetailInfomation::OnBtnModifyStrangerClick);
    connect(ui->m_pBtnChangeHead, &QPushButton::clicked, this, &VNRepeatVisitorsDetailInfomation::OnBtnChangeHeadClick);
    connect(ui->m_pBtnSaveEditPage, &QPushButton::clicked, this, &VNRepeatVisitorsDetailInfomation::OnBtnSaveClick);
    connect(ui->m_pAddPicEditPage, &vnPicSelwidget::AddPicFinish, this, &VNRepeatVisitorsDetailInfomation::OnAddPinFinish);
    connect(ui->m_pAddPicEditPage, &vnPicSelwidget::DelPicFinish, this, &VNRepeatVisitorsDetailInfomation::OnDelPicFinish);
}

VNRepeatVisitorsDetailInfomation::~VNRepeatVisitorsDetailInfomation()
{
    // send starts the wait with a null parent, so it is ended here explicitly and not left to Qt's
    // clean-up of child widgets.
    faceWait::end(m_pWaitDlg);
    delete ui;
}

// Uses the dialog's current size, so it has to follow setFixedSize. With an available area of 1920
// by 1040 at the origin, the centre is (959, 519); a 900 by 750 dialog has its own centre at (449,
// 374), so it moves to (510, 145).
void VNRepeatVisitorsDetailInfomation::centreOnScreen()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

// Loads a visitor and chooses the form. A null visitor or device leaves the dialog as it was. For
// a matched visitor the extra pictures are requested last, after the connections that receive the
// answer are in place.
void VNRepeatVisitorsDetailInfomation::updateInfo(VNRepeatVisitorsObj* visitor, DeviceIteminfo* device, bool matched)
{
    if (!visitor || !device) return;
    m_bMatched = matched;
    setFixedSize(kKnownWidth, kKnownHeight);
    m_pDev = device;
    // Two views of the same visitor: the pointer leads to the caller's record, the copy is what
    // the dialog changes while a request is still open.
    m_pVisitor = visitor;
    m_visitor = *visitor;
    if (FaceOperateObj* engine = device->m_faceOperate) {
        // Unique connections let updateInfo run again for the same device; with plain ones each
        // answer would then run its handler twice, showing its message twice.
        connect(engine, &FaceOperateObj::getExtraFinish, this, &VNRepeatVisitorsDetailInfomation::OngetExtraFinish,
                Qt::UniqueConnection);
        connect(engine, &FaceOperateObj::modifyFaceFinish, this, &VNRepeatVisitorsDetailInfomation::OnModifyFaceFinish,
                Qt::UniqueConnection);
        connect(engine, &FaceOperateObj::addFaceResult, this, &VNRepeatVisitorsDetailInfomation::OnAddFaceFinish,
                Qt::UniqueConnection);
    }
    m_faceObj = m_visitor.m_libraryFace;
    m_snapObj = m_visitor.m_snapedFace;
    ui->m_StackMatchedAndSnaped->setCurrentIndex(m_bMatched ? 0 : 1);
    if (m_bMatched) {
        setSnapedFaceInfo(m_snapObj);
        setMatchedFaceInfo(m_faceObj);
        getExtraFaces(m_visitor);
    } else {
        // A stranger has no library face to edit, so the edit tab is hidden; the edit page is
        // reached through OnBtnModifyStrangerClick, which uses it as the form for a new face.
        ui->m_EditPage->hide();
        setFixedSize(kStrangerWidth, kKnownHeight);
        setSnapedFaceInfo(m_snapObj);
    }
}

// Fills the matched and the stranger page alike, so it need not know which one is showing. The
// face id and the Allow or Deny text come from m_visitor and not from the argument, so a caller
// that changes the id must update m_visitor first.
void VNRepeatVisitorsDetailInfomation::setSnapedFaceInfo(QJsonObject snap)
{
    // The channel the device named in the snapped face's own record.
    QString channelName;
    const QJsonValue chn = snap.value(QStringLiteral("Chn"));
    // The channel number may arrive as a number or as a string. Without either, or when no channel
    // is found for it, the name stays empty.
    if (chn.isDouble() || chn.isString()) {
        if (vnChannelData* channel =
                VNRepeatVisitorsTableModel::channelOf(m_pDev.data(), int(repeatvisit::int64Of(chn)))) {
            channelName = Model_ServiceLocator::getChName(channel);
        }
    }
    ui->m_pLineChannel->setText(channelName);
    ui->m_pLineChannelSnaped->setText(channelName);
    const QString start = shownTime(snap.value(QStringLiteral("StartTime")));
    const QString end = shownTime(snap.value(QStringLiteral("EndTime")));
    const QString score = QString::number(repeatvisit::int64Of(snap.value(QStringLiteral("Score"))));
    ui->m_pLineStartTime->setText(start);
    ui->m_pLineStartTimeSnaped->setText(start);
    ui->m_pLineEndTime->setText(end);
    ui->m_pLineEndTimeSnaped->setText(end);
    ui->m_pLineScore->setText(score);
    ui->m_pLineScoreSnaped->setText(score);
    ui->m_pLineFaceId->setText(QString::number(m_visitor.m_faceId));
    ui->m_pLineAlarm->setText(m_visitor.m_reserved != 0 ? QStringLiteral("Deny") : QStringLiteral("Allow"));
    const QByteArray face = decoded(snap.value(QStringLiteral("FaceImage")));
    const QByteArray body = decoded(snap.value(QStringLiteral("Background")));
    ui->m_PicSnaped->setPicture(face);
    ui->m_PicSnapedStrangerPage->setPicture(face);
    ui->m_PicSnapedBody->setPicture(body);
    ui->m_PicSnapedBodyStrangerPage->setPicture(body);
}

// Writes the same values to the detail lines and to the edit fields, so editing starts from the
// stored data and both pages agree again after an accepted change. A group id the device does not
// list gives an empty group name.
void VNRepeatVisitorsDetailInfomation::setMatchedFaceInfo(QJsonObject face)
{
    const qint64 group = repeatvisit::int64Of(face.value(QStringLiteral("GrpId")));
    QString groupName;
    if (m_pDev && m_pDev->m_faceGroups.contains(group)) {
        groupName = m_pDev->m_faceGroups.value(group).value(QStringLiteral("Name")).toString();
    }
    ui->m_pLineGroup->setText(groupName);
    for (const TextField& field : kTextFields) {
        const QString text = face.value(QLatin1String(field.key)).toString();
        (ui->*field.line)->setText(text);
        (ui->*field.edit)->setText(text);
    }
    const QString age = QString::number(repeatvisit::int64Of(face.value(QStringLiteral("Age"))));
    ui->m_pLineAge->setText(age);
    ui->m_pLineAgeEditPage->setText(age);
    const QJsonValue sex = face.value(QStringLiteral("Sex"));
    // Accepts exactly 0 or 1. The last comparison rejects fractions: for 0.5 toInt() gives 0,
    // which passes the middle test, but 0.5 is not equal to 0. Other values leave the line and the
    // combo box untouched.
    if (sex.isDouble() && (sex.toInt() == 0 || sex.toInt() == 1) && sex.toDouble() == sex.toInt()) {
        ui->m_pLineSex->setText(sex.toInt() == 0 ? QStringLiteral("Male") : QStringLiteral("Female"));
        ui->m_pComboSexEditPage->setCurrentIndex(sex.toInt());
    }
    // Library faces keep their picture under Image1, while snapped faces keep theirs under
    // FaceImage.
    const QByteArray picture = decoded(face.value(QStringLiteral("Image1")));
    ui->m_PicMatched->setPicture(picture);
    ui->m_PicWidEditPage->setPicture(picture);
}

// Asks for the visitor's further pictures, with images and without features. Nothing is returned
// here: the engine stores the list and raises getExtraFinish, and OngetExtraFinish collects it.
// Without a device or engine no request is made.
void VNRepeatVisitorsDetailInfomation::getExtraFaces(const VNRepeatVisitorsObj& visitor)
{
    if (!m_pDev || !m_pDev->m_faceOperate) return;
    const QJsonObject data{{QStringLiteral("MsgId"), QLatin1String(FaceMsg::kTagRepeatSearch)},
                           {QStringLiteral("FaceId"), visitor.m_faceId},
                           {QStringLiteral("WithImage"), 1},
                           {QStringLiteral("WithFeature"), 0}};
    m_pDev->m_faceOperate->OnOperateRsp(
        QJsonObject{{QStringLiteral("msgType"), QLatin1String(FaceMsg::kGetExtraFaces)}, {QStringLiteral("data"), data}},
        m_pDev.data());
}

// Rebuilds both strips from m_extraFaces, so callers change the list first. The edit page's strip
// also gets the device and a pointer to m_visitor, which is a member and keeps its address when
// updateInfo loads another visitor.
void VNRepeatVisitorsDetailInfomation::fillStrips()
{
    ui->m_AddPic->RepeatAddPicWidget(m_extraFaces, 1, nullptr, nullptr);
    ui->m_pAddPicEditPage->RepeatAddPicWidget(m_extraFaces, 2, m_pDev.data(), &m_visitor);
}

void VNRepeatVisitorsDetailInfomation::OngetExtraFinish()
{
    if (!m_pDev || !m_pDev->m_faceOperate) return;
    // Takes the engine's list into the dialog, because later additions and deletions are applied
    // to this list without asking the device for it again.
    m_extraFaces = m_pDev->m_faceOperate->m_repeatExtraFaces;
    fillStrips();
}

void VNRepeatVisitorsDetailInfomation::OnAddPinFinish()
{
    m_extraFaces.append(ui->m_pAddPicEditPage->m_addPicList);
    fillStrips();
}

void VNRepeatVisitorsDetailInfomation::OnDelPicFinish()
{
    // Removes the first entry equal to the deleted one: of two identical pictures one stays, and
    // if none matches the list is unchanged.
    m_extraFaces.removeOne(ui->m_pAddPicEditPage->m_delPicObj);
    fillStrips();
}

void VNRepeatVisitorsDetailInfomation::OnDetailPageClick()
{
    // Only the matched form changes size with its tabs; a stranger's dialog keeps the size set by
    // updateInfo or OnBtnModifyStrangerClick.
    if (m_bMatched) setFixedSize(kKnownWidth, kKnownHeight);
    ui->m_StackDetailAndEdit->setCurrentIndex(0);
    ui->m_DetailPage->setSelectedEx(true);
    ui->m_EditPage->setSelectedEx(false);
}

void VNRepeatVisitorsDetailInfomation::OnEditPageClick()
{
    if (m_bMatched) setFixedSize(kEditWidth, kEditHeight);
    ui->m_StackDetailAndEdit->setCurrentIndex(1);
    ui->m_EditPage->setSelectedEx(true);
    ui->m_DetailPage->setSelectedEx(false);
}

void VNRepeatVisitorsDetailInfomation::OnBtnChangeHeadClick()
{
    auto* options = new AddOptionDialog(nullptr);
    Dialog_Base frame(options, faceText::text(kTitleSource), window(), true, 0);
    frame.activateWindow();
    frame.raise();
    if (frame.exec() != kResultFinished) return;
    QList<QJsonObject> chosen;
    if (options->m_nOption == AddOptionDialog::kCaptureImage) {
        if (!selPicByDevCapture(chosen)) return;
    } else if (options->m_nOption == AddOptionDialog::kLocalImage) {
        selPicByLocal(chosen);
    } else {
        return;
    }
    // Catches the cases that added no picture: a cancelled capture returns true with an empty
    // list, and a local choice of no file or of several files adds nothing.
    if (chosen.size() != 1) return;
    // Only the working copy changes; the page's record waits for the device's acceptance.
    m_faceObj.insert(QStringLiteral("Image1"), chosen.first().value(QStringLiteral("Image1")));
    m_visitor.m_libraryFace = m_faceObj;
    ui->m_PicWidEditPage->setPicture(decoded(m_faceObj.value(QStringLiteral("Image1"))));
}

void VNRepeatVisitorsDetailInfomation::selPicByLocal(QList<QJsonObject>& out)
{
    VNFileDialog dialog(window());
    dialog.m_fileMode = QFileDialog::ExistingFiles;
    dialog.m_strDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    dialog.m_strFilter = QStringLiteral("*.jpg *.jpeg *.png ");
    dialog.showDialog();
    const QStringList files = dialog.m_files;
    // The file dialog allows several files to be marked, but a face has one head picture, so any
    // number other than one is answered with a message and nothing is added.
    if (files.size() != 1) {
        faceText::toast(kToastNoPicture);
        return;
    }
    QFile file(files.first());
    QJsonValue image = QJsonValue::Null;
    if (file.open(QIODevice::ReadOnly)) image = QString::fromLatin1(file.readAll().toBase64());
    out.append(QJsonObject{{QStringLiteral("Image1"), image}});
}

// Returns false when there is no device or when the number of pictures picked is not one. It
// returns true for a picked picture and also when the picker was cancelled, so the caller must
// check the size of the list as well.
bool VNRepeatVisitorsDetailInfomation::selPicByDevCapture(QList<QJsonObject>& out)
{
    if (!m_pDev) return false;
    FaceOperateObj::s_EngineType = 1;
    auto* picker = new VNRepeatSelSnapedFacePicDialog(m_pDev.data(), nullptr);
    picker->m_nSelMode = 1;
    picker->setPic(m_faceObj);
    picker->hideChk(false);
    Dialog_Base frame(picker, faceText::text(kTitleCapture), window(), true, 0);
    if (QScreen* screen = QGuiApplication::primaryScreen()) frame.move(screen->geometry().center() - frame.rect().center());
    frame.raise();
    const int result = frame.exec();
    // The engine type is static and so shared by the engines. It is set before the picker is built
    // and goes back to 0 right after exec, ahead of the returns below, so none of them can leave
    // it at 1.
    FaceOperateObj::s_EngineType = 0;
    if (result != kResultFinished) return true;
    QList<QJsonObject> picked;
    picker->getSelPic(picked);
    if (picked.size() != 1) {
        faceText::toast(kToastNoPicture);
        return false;
    }
    const QJsonObject& record = picked.first();
    // The picked record may be a library face or a snapped one. An explicit bFaceImage of false
    // marks a library face, whose picture is under Image1; when the key is absent or true the
    // picture is taken from FaceImage. Either way the caller receives it as Image1.
    const bool library = record.contains(QStringLiteral("bFaceImage")) &&
                         record.value(QStringLiteral("bFaceImage")) == QJsonValue(false);
    out.append(QJsonObject{
        {QStringLiteral("Image1"), record.value(library ? QStringLiteral("Image1") : QStringLiteral("FaceImage"))}});
    return true;
}

// Wraps a single face in the FaceInfo array of a request and then shows the wait. Without a device
// or engine it returns before both, so no wait appears for a request that was not sent.
void VNRepeatVisitorsDetailInfomation::send(const char* type, const char* tag, const QJsonObject& face)
{
    if (!m_pDev || !m_pDev->m_faceOperate) return;
    const QJsonObject data{{QStringLiteral("MsgId"), QLatin1String(tag)}, {QStringLiteral("FaceInfo"), QJsonArray{face}}};
    m_pDev->m_faceOperate->OnOperateRsp(
        QJsonObject{{QStringLiteral("msgType"), QLatin1String(type)}, {QStringLiteral("data"), data}}, m_pDev.data());
    startWaitForDialg(nullptr);
}

void VNRepeatVisitorsDetailInfomation::OnBtnSaveClick()
{
    // Mode 1 is set by OnBtnModifyStrangerClick: the same button then adds a new face and does not
    // modify an existing one.
    if (m_nMode == 1) {
        OnAddFaceReq();
        return;
    }
    QJsonObject record;
    record.insert(QStringLiteral("Name"), ui->m_pLineNameEditPage->text());
    // The device takes the age as a number; an empty field is 0.
    record.insert(QStringLiteral("Age"), ui->m_pLineAgeEditPage->text().toInt());
    record.insert(QStringLiteral("Nation"), ui->m_pLineNationalityEditPage->text());
    record.insert(QStringLiteral("Phone"), ui->m_pLinePhoneNumEditPage->text());
    record.insert(QStringLiteral("Sex"), ui->m_pComboSexEditPage->currentIndex());
    // Adds the table's fields that are not yet in the record: Name, Nation and Phone were written
    // above, so the other seven are filled here.
    for (const TextField& field : kTextFields) {
        const QString key = QLatin1String(field.key);
        if (!record.contains(key)) record.insert(key, (ui->*field.edit)->text());
    }
    // These values have no edit field and are carried over from the working copy, which is also
    // how a head picture chosen in OnBtnChangeHeadClick gets into the request. A value the face
    // lacks is sent as null, not left out.
    for (const char* key : {"GrpId", "Chn", "Id", "Image1"}) {
        record = vnjson::withValue(record, QLatin1String(key),
                                   m_faceObj.value(QLatin1String(key)).isUndefined() ? QJsonValue(QJsonValue::Null)
                                                                                      : m_faceObj.value(QLatin1String(key)));
    }
    // The feature and its version travel together, and just for a face that has a feature.
    if (m_faceObj.contains(QStringLiteral("Feature"))) {
        record.insert(QStringLiteral("Feature"), m_faceObj.value(QStringLiteral("Feature")));
        record.insert(QStringLiteral("FtVersion"), m_faceObj.value(QStringLiteral("FtVersion")));
    }
    // The answer carries a result code and no face, so the record sent is kept here for
    // OnModifyFaceFinish to show and store.
    m_faceObj = record;
    send(FaceMsg::kModifyFaces, FaceMsg::kTagRepeatModifyFaces, record);
}

void VNRepeatVisitorsDetailInfomation::OnBtnModifyStrangerClick()
{
    auto* chooser = new VNRepeatVisitorsAddGroupDialog(m_pDev.data(), this);
    Dialog_Base frame(chooser, QLatin1String(kGroupTitle), window(), true, 0);
    frame.activateWindow();
    // The chooser ends with the same dialog result for OK and Cancel, so its m_nResult has to be
    // tested too. Otherwise m_grpId keeps its value, and -1 there means that no group has been
    // chosen.
    if (frame.exec() == kResultFinished && chooser->m_nResult == 1) m_grpId = chooser->m_nGroupId;
    if (m_grpId == -1) return;
    // From here the edit page serves as the form for a new face. It shows the snapped picture,
    // which OnAddFaceReq will send, so changing the head is disabled, and both tabs are hidden to
    // keep the user on this page.
    ui->m_PicWidEditPage->setPicture(decoded(m_snapObj.value(QStringLiteral("FaceImage"))));
    setFixedSize(kEditWidth, kAddHeight);
    ui->m_StackDetailAndEdit->setCurrentIndex(1);
    ui->m_EditPage->setSelectedEx(true);
    ui->m_DetailPage->setSelectedEx(false);
    ui->m_pBtnChangeHead->setEnabled(false);
    ui->m_pAddPicEditPage->setBtn(true);
    ui->m_DetailPage->hide();
    ui->m_EditPage->hide();
    m_nMode = 1;
}

// Builds the new face from the form, with the snapped FaceImage as its Image1. It holds no Id,
// because that is known only once the device has accepted the face; OnAddFaceFinish fills it in.
void VNRepeatVisitorsDetailInfomation::OnAddFaceReq()
{
    QJsonObject record;
    record.insert(QStringLiteral("GrpId"), m_grpId);
    record.insert(QStringLiteral("Sex"), ui->m_pComboSexEditPage->currentIndex());
    record.insert(QStringLiteral("Age"), ui->m_pLineAgeEditPage->text().toInt());
    record.insert(QStringLiteral("Image1"), m_snapObj.value(QStringLiteral("FaceImage")));
    for (const TextField& field : kTextFields) record.insert(QLatin1String(field.key), (ui->*field.edit)->text());
    m_faceObj = record;
    send(FaceMsg::kAddFaces, FaceMsg::kTagRepeatAddFaces, record);
}

void VNRepeatVisitorsDetailInfomation::OnModifyFaceFinish(int res)
{
    if (res != 0) {
        faceText::toast(kToastModifyRefused);
        return;
    }
    if (Model_MsgHelper* msg = Msg()) *msg << ToastKind::Success << faceText::text(kToastModified);
    // Result 0 means accepted, so the sent face now replaces the old one in the dialog's copy and
    // in the caller's record, and both pages are filled again from it.
    m_visitor.m_libraryFace = m_faceObj;
    if (m_pVisitor) m_pVisitor->m_libraryFace = m_faceObj;
    setSnapedFaceInfo(m_snapObj);
    setMatchedFaceInfo(m_faceObj);
    stopWaitForDialg();
}

void VNRepeatVisitorsDetailInfomation::OnAddFaceFinish(int ret)
{
    // The signal comes from the device's engine and not from this dialog alone, so results that
    // arrive while no add is under way here are ignored. After a refusal the mode stays 1 and Save
    // can send again; success sets it to -1, so a second answer has no effect.
    if (m_nMode != 1) return;
    if (ret != 0) {
        faceText::toast(kToastAddRefused);
        return;
    }
    if (Model_MsgHelper* msg = Msg()) *msg << ToastKind::Success << faceText::text(kToastAdded);
    m_nMode = -1;
    // The engine holds the id of the added face; -1 stands in when the device or its engine is
    // gone. The id goes into m_visitor before setSnapedFaceInfo, which reads it from there for the
    // face id line.
    const qint64 id = m_pDev && m_pDev->m_faceOperate ? m_pDev->m_faceOperate->m_addedFaceId : -1;
    m_faceObj.insert(QStringLiteral("Id"), id);
    m_visitor.m_faceId = id;
    m_visitor.m_libraryFace = m_faceObj;
    setSnapedFaceInfo(m_snapObj);
    setMatchedFaceInfo(m_faceObj);
    if (m_pVisitor) {
        m_pVisitor->m_faceId = id;
        m_pVisitor->m_libraryFace = m_faceObj;
        m_pVisitor->m_snapedFace = m_snapObj;
    }
    stopWaitForDialg();
    // Comes last because the receiver may close the dialog; no member is used after it.
    emit doneRequest(kResultFinished, nullptr);
}

void VNRepeatVisitorsDetailInfomation::startWaitForDialg(QWidget* parent)
{
    faceWait::start(m_pWaitDlg, parent, m_pWaitTimer, m_nWaitMs);
}

// Reached from the timer and from the accepted answers, so it does nothing when no wait is open.
// The timer is stopped as well, or its late timeout could end the wait of a following request.
void VNRepeatVisitorsDetailInfomation::stopWaitForDialg()
{
    if (m_pWaitDlg.isNull()) return;
    m_pWaitTimer->stop();
    faceWait::end(m_pWaitDlg);
}
