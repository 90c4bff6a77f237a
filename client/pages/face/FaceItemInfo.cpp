/*
 * Shows one person of a device's face database in a modal frame and, by mode, lets the operator
 * edit the person, add a snapped face to a group or just read. Run() creates the widget, and one
 * set-up function hides what the mode does not use. Requests leave through send() to the device's
 * engine, and answers return as the engine's signals. A save result is a bare number, so the
 * m_bWait flags tell whether this dialog asked, while m_lstAddPic and m_lstDelPic remember what
 * was sent. The caller's record is held by pointer and must outlive the run.
 */
#include "FaceItemInfo.h"

#include <QBuffer>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpressionValidator>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStandardPaths>

#include "AddFaceToGrpWidget.h"
#include "BoundedImageReader.h"
#include "AddOptionDialog.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "FaceComparison.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FaceTexts.h"
#include "PlainText.h"
#include "SelDevFacePicDialog.h"
#include "VNComparePicWidget.h"
#include "VNFileDialog.h"
#include "ui_FaceItemInfo.h"
#include "JsonInt64.h"

namespace faceiteminfo {

using faceText::key;
using faceText::text;

constexpr int kModifyTitleId = 768;
constexpr int kShowTitleId = 1011;
constexpr int kAddTitleId = 767;
constexpr int kModifiedTextId = 1013;
constexpr int kAddedTextId = 1014;
constexpr int kAddFailedTextId = 1019;
constexpr int kModifyFailedTextId = 1020;
// Indexed by a group's Policy value, 0 to 2; the range is checked before the access.
constexpr int kPolicyTextIds[] = {1021, 1022, 1023};
constexpr int kMaleTextId = 1017;
constexpr int kFemaleTextId = 1018;
constexpr int kCancelTextId = 755;
constexpr int kEmptyNameTextId = 287;
constexpr int kPictureCountTextId = 1024;
constexpr int kPictureSourceTitleId = 628;
constexpr int kPickFaceTitleId = 631;
constexpr int kMaxLocalFiles = 30;
constexpr int kShowTileType = 5;

const char kDeviceName[] = "DeviceName";
const char kImage1[] = "Image1";
const char kImage2[] = "Image2";
const char kImage4[] = "Image4";
const char kImage[] = "Image";
const char kBackground[] = "Background";
const char kGrpId[] = "GrpId";
const char kFeature[] = "Feature";
const char kFtVersion[] = "FtVersion";
const char kFaceId[] = "FaceId";
const char kIsFaceImage[] = "bFaceImage";
const char kPolicy[] = "Policy";
const char kSex[] = "Sex";
const char kAge[] = "Age";

// Runs a frame modal, in front; the caller deletes it.
int runModal(Dialog_Base* frame)
{
    // The frame is shown before exec() so that raise() and activateWindow() act on a visible
    // window.
    frame->setWindowModality(Qt::ApplicationModal);
    frame->show();
    frame->raise();
    frame->activateWindow();
    return frame->exec();
}

// A modal run of a dialog content in a frame of its own; the frame (and the content) is gone
// when it returns.
int runFramed(Widget_DialogBase* content, const QString& title)
{
    auto* frame = new Dialog_Base(content, title, Dialog_Base::openerWindow(), true, 0);
    const int result = runModal(frame);
    delete frame;
    return result;
}

void success(int textId)
{
    // Without a message helper the text is dropped and the save still counts.
    if (Model_MsgHelper* msg = Msg()) {
        *msg << ToastKind::Success << text(textId);
    }
}

// Shows Base64 picture text in a label; text that is no picture leaves the label empty.
void showPicture(QLabel* label, const QJsonValue& base64)
{
    // A value that is not a string reads as empty text, and fromBase64() skips characters outside
    // its alphabet, so the image reader is what decides whether there is a picture.
    const QByteArray bytes = QByteArray::fromBase64(base64.toString().toLatin1());
    label->setPixmap(QPixmap::fromImage(BoundedImageReader::readBytes(bytes, label->size())));
}

// Reads a value with null in place of a missing key. Inserting an undefined value into a
// QJsonObject removes the key, so without this a person lacking Feature would be sent without that
// key instead of with "Feature": null.
QJsonValue copied(const QJsonObject& from, const char* name)
{
    const QJsonValue value = from.value(key(name));
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

// "Image1", or "FaceImage" when "Image1" is missing or null.
QJsonValue pictureOf(const QJsonObject& face)
{
    const QJsonValue image = face.value(key(kImage1));
    return image.isUndefined() || image.isNull() ? copied(face, FaceMsg::kFaceImage) : image;
}

// Takes a number or its decimal text, since QVariant converts both. A missing or null value, or
// text that is no number, gives 0.
qint64 idOf(const QJsonValue& value)
{
    return value.toVariant().toLongLong();
}

// The twelve person fields: key and line edit (the sex box is apart).
struct Field {
    // edit is a pointer to a member of the generated form class, so the table below can be
    // constant and is bound to one dialog's form by ui->*edit.
    const char* key;
    QLineEdit* Ui::FaceItemInfo::*edit;
};
// Three loops use this table: InitShowInfoWidget disables the edits, InitdetailsInfo fills them
// and personObject reads them. A row added here therefore takes part in showing and in saving.
const Field kTextFields[] = {
    {"Name", &Ui::FaceItemInfo::m_EdtName},
    {"Age", &Ui::FaceItemInfo::m_EdtAge},
    {"Country", &Ui::FaceItemInfo::m_EdtCountry},
    {"Nation", &Ui::FaceItemInfo::m_EdtNation},
    {"NativePlace", &Ui::FaceItemInfo::m_EdtNativePlace},
    {"Phone", &Ui::FaceItemInfo::m_EdtPhoneNum},
    {"Email", &Ui::FaceItemInfo::m_EdtEmail},
    {"IdCode", &Ui::FaceItemInfo::m_EdtIdCode},
    {"Job", &Ui::FaceItemInfo::m_EdtOccupation},
    {"Domicile", &Ui::FaceItemInfo::m_EdtDomicile},
    {"Remark", &Ui::FaceItemInfo::m_EdtRemark},
};

}  // namespace faceiteminfo

// Builds and connects the form but sends nothing; the set-up function that Run() calls next
// chooses the view and makes the requests. The record is not copied: it is read later and, when
// adding to a group, written.
FaceItemInfo::FaceItemInfo(int mode, DeviceIteminfo* device, QJsonObject* record, QWidget* parent)
    : Widget_DialogBase(parent), ui(new Ui::FaceItemInfo), m_pRecord(record), m_pDevice(device), m_nMode(mode)
{
    ui->setupUi(this);
    // The device's, the person's and the group's names as the device sent them.
    PlainText::labels({ui->m_LabSnapDev, ui->m_LabGroup});
    // Init() comes first because it sets m_pFaceObj, which CreatConnection() tests and connects.
    Init();
    CreatConnection();
}

FaceItemInfo::~FaceItemInfo()
{
    delete ui;
}

void FaceItemInfo::Init()
{
    using namespace faceiteminfo;
    ui->m_BtnRemove->hide();
    // Null without a device or an engine: then no answers are connected and send() drops the
    // requests.
    m_pFaceObj = m_pDevice != nullptr ? m_pDevice->m_faceOperate : nullptr;
    // Whole numbers 0 to 255 or nothing. An integer validator would let a typed 256 stand
    // (as input still being typed) and go to the device.
    ui->m_EdtAge->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("|[0-9]|[1-9][0-9]|1[0-9]{2}|2[0-4][0-9]|25[0-5]")), ui->m_EdtAge));

    const struct {
        QWidget* widget;
        int textId;
    } texts[] = {
        {ui->m_pSnapInfoLab, 1026}, {ui->m_pSnapDevLab, 1027},  {ui->m_pSnapChLab, 1028},
        {ui->m_pSnapTimeLab, 1029}, {ui->m_AlarmPolicyLab, 1030}, {ui->m_SimilarityLab, 796},
        {ui->m_BtnAddTo, 1031},     {ui->m_BtnExitAdd, 1032},   {ui->m_LabTitleTip, 1033},
        {ui->m_Labgrp, 1034},       {ui->m_pNameLab, 761},      {ui->m_pSexLab, 1035},
        {ui->m_pAgeLab, 1036},      {ui->m_pCountryLab, 1037},  {ui->m_pNationLab, 1038},
        {ui->m_pNativeLab, 1039},   {ui->m_pPhoneLab, 1040},    {ui->m_pEmailLab, 907},
        {ui->m_pIDCodeLab, 1041},   {ui->m_pOccuLab, 1042},     {ui->m_pDomiLab, 1043},
        {ui->m_pRemarkLab, 1044},   {ui->m_BtnBroswer, 1045},   {ui->m_AddImgLab, 1046},
        {ui->m_BtnAddImg, 767},     {ui->m_BtnRemove, 1047},    {ui->m_BtnOK, 754},
        {ui->m_BtnModify, 140},     {ui->m_BtnExitModify, 1032},
    };
    for (const auto& t : texts) {
        // QLabel and QAbstractButton have no common base with setText(), hence the two casts; a
        // widget of another kind would be passed over.
        if (auto* label = qobject_cast<QLabel*>(t.widget)) {
            label->setText(text(t.textId));
        } else if (auto* button = qobject_cast<QAbstractButton*>(t.widget)) {
            button->setText(text(t.textId));
        }
    }
    // The order of the items is the stored value: personObject sends the index, so 0 is male and 1
    // is female.
    ui->m_ComSex->addItem(text(kMaleTextId));
    ui->m_ComSex->addItem(text(kFemaleTextId));
    ui->m_ComSex->setCurrentIndex(0);
    for (QLabel* value : {ui->m_LabSnapDev, ui->m_LabSnapCh, ui->m_LabSnapTime, ui->m_LabAlarmPolicy,
                          ui->m_LabSimilarity, ui->m_LabGroup}) {
        value->clear();
    }
    for (QLabel* picture : {ui->m_LabSnapPic, ui->m_LabBackPic, ui->m_LabMatchedPic}) {
        picture->clear();
    }
    if (m_nMode == kShowFace) {
        ui->m_WidgetImage->setType(kShowTileType);
    }
}

void FaceItemInfo::CreatConnection()
{
    if (m_pFaceObj != nullptr) {
        // In spite of its name this signal is taken as an answer: InitdetailsInfo reads the
        // fetched person from the engine when it comes.
        connect(m_pFaceObj, &FaceOperateObj::sendGetFaceByIdReq, this, &FaceItemInfo::InitdetailsInfo);
        connect(m_pFaceObj, &FaceOperateObj::FillExtraFace, this, &FaceItemInfo::FillExtraFaceResp);
        connect(m_pFaceObj, &FaceOperateObj::AddExtraFaceFinish, this, &FaceItemInfo::AddExtraResp);
        connect(m_pFaceObj, &FaceOperateObj::DelExtraFaceFinish, this, &FaceItemInfo::DelExtraResp);
        connect(m_pFaceObj, &FaceOperateObj::addFaceResult, this, &FaceItemInfo::onAddFaceResult);
        connect(m_pFaceObj, &FaceOperateObj::modFaceResult, this, &FaceItemInfo::onModFaceResult);
        // Requests are a signal too, emitted by send(); qOverload picks the form of the slot that
        // takes the object and the device.
        connect(this, &FaceItemInfo::OperateReq, m_pFaceObj,
                qOverload<QJsonObject, DeviceIteminfo*>(&FaceOperateObj::OnOperateRsp));
    }
    connect(ui->m_BtnOK, &QPushButton::clicked, this, &FaceItemInfo::OnBtnOKClicked);
    connect(ui->m_BtnModify, &QPushButton::clicked, this, &FaceItemInfo::OnBtnModifyClicked);
    connect(ui->m_BtnExitModify, &QPushButton::clicked, this, &FaceItemInfo::OnBtnExitClicked);
    connect(ui->m_BtnExitAdd, &QPushButton::clicked, this, &FaceItemInfo::OnBtnExitClicked);
    connect(ui->m_BtnAddTo, &QPushButton::clicked, this, &FaceItemInfo::OnBtnAddToClicked);
    connect(ui->m_BtnRemove, &QPushButton::clicked, this, &FaceItemInfo::OnBtnRemoveClicked);
    connect(ui->m_BtnAddImg, &QPushButton::clicked, this, &FaceItemInfo::OnBtnAddImgClicked);
    connect(ui->m_BtnBroswer, &QPushButton::clicked, this, &FaceItemInfo::OnBtnBrowserClicked);
}

// ---- view set-ups ----

void FaceItemInfo::InitModifyWidget()
{
    using namespace faceiteminfo;
    // The left side holds the snapshot data, which an edit does not need; the group caption and
    // name go for the same view.
    ui->m_LeftWidget->hide();
    ui->m_BtnModify->hide();
    ui->m_BtnExitModify->setText(text(kCancelTextId));
    ui->m_LabGroup->hide();
    ui->m_LabTitleTip->hide();
    ui->m_Labgrp->hide();
    // Both requests need the record's Id. The person fields are filled by InitdetailsInfo and the
    // picture strip by FillExtraFaceResp when the answers arrive.
    GetFaceInfoById(idOf(m_pRecord->value(key(FaceMsg::kId))));
    GetExtraFace();
}

// Leaves the person fields empty for typing and shows the snapped face. The chosen group is
// written into the caller's own record, where personObject() picks it up on OK.
void FaceItemInfo::InitAddToWidget(qint64 grpId)
{
    using namespace faceiteminfo;
    for (QWidget* widget : {static_cast<QWidget*>(ui->m_LeftWidget), static_cast<QWidget*>(ui->m_LabGroup),
                            static_cast<QWidget*>(ui->m_Labgrp), static_cast<QWidget*>(ui->m_BtnAddImg),
                            static_cast<QWidget*>(ui->m_AddImgLab), static_cast<QWidget*>(ui->m_LabTitleTip),
                            static_cast<QWidget*>(ui->scrollArea), static_cast<QWidget*>(ui->m_BtnModify)}) {
        widget->hide();
    }
    *m_pRecord = vnjson::withInt64(*m_pRecord, key(kGrpId), grpId);
    // The same Image2 that personObject() sends as the person's picture unless another one is
    // browsed.
    showPicture(ui->m_LabMatchedPic, m_pRecord->value(key(kImage2)));
}

// Fills the snapshot side from the record alone. For a matched person it also shows the group and
// asks the device for the fields and extra pictures; without a match the person side is hidden and
// the function returns before any request.
void FaceItemInfo::InitShowInfoWidget(bool matched)
{
    using namespace faceiteminfo;
    for (const Field& field : kTextFields) {
        (ui->*field.edit)->setEnabled(false);
    }
    ui->m_ComSex->setEnabled(false);

    const QJsonObject& record = *m_pRecord;
    ui->m_LabSnapDev->setText(record.value(key(kDeviceName)).toString());
    // Channels count from 0 in the record and from 1 on screen: 0 is shown as CH1.
    ui->m_LabSnapCh->setText(QStringLiteral("CH%1").arg(record.value(key(FaceMsg::kChn)).toInt() + 1));
    // The device's times are its wall-clock time counted as UTC seconds: shown unshifted. A
    // matched face comes as the device's own document, which carries only its end.
    const QJsonValue startValue = record.value(key(FaceMsg::kStartTime));
    // With neither time present idOf() gives 0, which is shown as 1970-01-01 00:00:00.
    const qint64 start = idOf(startValue.isUndefined() ? record.value(key(FaceMsg::kEndTime)) : startValue);
    ui->m_LabSnapTime->setText(
        QDateTime::fromSecsSinceEpoch(start, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    // The two kinds of record keep their snapshot and background under different keys, so the mode
    // decides which pair is read.
    if (m_nMode == kShowObject) {
        showPicture(ui->m_LabSnapPic, record.value(key(FaceMsg::kObjectImage)));
        showPicture(ui->m_LabBackPic, record.value(key(kBackground)));
    } else {
        showPicture(ui->m_LabSnapPic, record.value(key(kImage2)));
        showPicture(ui->m_LabBackPic, record.value(key(kImage4)));
    }

    if (!matched) {
        ui->m_RightWidget->hide();
        ui->m_AlarmPolicyLab->hide();
        ui->m_SimilarityLab->hide();
        return;
    }
    // A shown person is read-only: nothing here replaces or adds a picture, so neither the
    // browse button nor the caption that offers adding pictures shows (a browsed picture would
    // only be shown, never saved). The person's extra pictures stay in view.
    for (QWidget* offer : {static_cast<QWidget*>(ui->m_BtnAddTo), static_cast<QWidget*>(ui->m_BtnExitAdd),
                           static_cast<QWidget*>(ui->m_BtnOK), static_cast<QWidget*>(ui->m_BtnAddImg),
                           static_cast<QWidget*>(ui->m_BtnBroswer), static_cast<QWidget*>(ui->m_AddImgLab)}) {
        offer->hide();
    }
    // A plain search compares with no picture: it has no similarity to show.
    const double similarity = record.value(key(FaceMsg::kSimilarity)).toDouble(0);
    // Two decimals and a literal percent sign: 87.456 is shown as 87.46%.
    ui->m_LabSimilarity->setText(similarity > 0 ? QStringLiteral("%1%").arg(similarity, 0, 'f', 2) : QString());
    // The record holds just the group's id; the name and policy come from the device's group map,
    // and an unknown id yields an empty object.
    const QJsonObject group = m_pDevice != nullptr
                                  ? m_pDevice->m_faceGroups.value(idOf(record.value(key(kGrpId))))
                                  : QJsonObject();
    ui->m_LabGroup->setText(group.value(key(FaceMsg::kName)).toString());
    // A missing Policy counts as 0; a value outside 0 to 2 leaves the label empty.
    const int policy = group.value(key(kPolicy)).toInt(0);
    ui->m_LabAlarmPolicy->setText(policy >= 0 && policy < int(std::size(kPolicyTextIds))
                                      ? text(kPolicyTextIds[policy])
                                      : QString());
    GetExtraFace();
    GetFaceInfoById(idOf(record.value(key(FaceMsg::kId))));
}

// ---- the opener's runs ----

bool FaceItemInfo::Run(int mode, DeviceIteminfo* device, QJsonObject* record, qint64 arg, const QString& title)
{
    using namespace faceiteminfo;
    auto* dialog = new FaceItemInfo(mode, device, record);
    // arg depends on the mode: the group id for kAddTo, 1 for a matched person in the show modes,
    // and unused for kModify.
    if (mode == kModify) {
        dialog->InitModifyWidget();
    } else if (mode == kAddTo) {
        dialog->InitAddToWidget(arg);
    } else {
        dialog->InitShowInfoWidget(arg == 1);
    }
    // In this class kResultFinished is emitted by onAddFaceResult() and onModFaceResult() on a
    // result of 0, so true follows the device's confirmation and not the click on OK.
    return runFramed(dialog, title) == kResultFinished;
}

void FaceItemInfo::RunModify(DeviceIteminfo* device, QJsonObject* record)
{
    using namespace faceiteminfo;
    if (Run(kModify, device, record, 0, text(kModifyTitleId))) {
        success(kModifiedTextId);
    }
}

// Runs two steps in turn, the choice of a group and then the person form; a cancelled choice ends
// it before the record is touched.
void FaceItemInfo::RunAddTo(DeviceIteminfo* device, QJsonObject* record)
{
    using namespace faceiteminfo;
    // The device object can be destroyed while the operator is still choosing a group; the
    // QPointer then reads as null and the form is not opened.
    QPointer<DeviceIteminfo> alive(device);
    qint64 grpId = -1;
    if (!AddFaceToGrpWidget::Choose(device, text(kAddTitleId), &grpId) || !alive) {
        return;
    }
    if (Run(kAddTo, device, record, grpId, QString())) {
        success(kAddedTextId);
    }
}

// The result of Run() is ignored: a read-only view saves nothing itself, and an edit opened from
// it reports its own success.
void FaceItemInfo::RunShowInfo(DeviceIteminfo* device, QJsonObject* record, int mode, bool matched)
{
    using namespace faceiteminfo;
    Run(mode, device, record, matched ? 1 : 0, text(kShowTitleId));
}

// ---- requests ----

void FaceItemInfo::send(const char* type, QJsonObject data)
{
    using faceText::key;
    // Without an engine the request is dropped. The functions that wait for an answer set their
    // flag from the same test, so none is left waiting for an answer that cannot come.
    if (m_pFaceObj == nullptr) return;
    emit OperateReq(QJsonObject{{key(FaceMsg::kMsgType), key(type)}, {key(FaceMsg::kData), data}}, m_pDevice);
}

// Asks for a single person with picture and feature data by sending a list of one id. The answer
// is handled by InitdetailsInfo().
void FaceItemInfo::GetFaceInfoById(qint64 id)
{
    using faceText::key;
    send(FaceMsg::kGetAddedFacesById, QJsonObject{{key(FaceMsg::kMsgId), key(FaceMsg::kTagGetOneFace)},
                                                  {key(FaceMsg::kFacesId), vnjson::int64Array({id})},
                                                  {key(FaceMsg::kSimpleInfo), 0},
                                                  {key(FaceMsg::kWithImage), 1},
                                                  {key(FaceMsg::kWithFeature), 1}});
}

// Asks for the person's extra pictures without feature data. Besides the set-ups, AddExtraResp()
// calls it to load the strip anew after an add.
void FaceItemInfo::GetExtraFace()
{
    using namespace faceiteminfo;
    send(FaceMsg::kGetExtraFaces, vnjson::withInt64(QJsonObject{{key(FaceMsg::kMsgId), key(FaceMsg::kTagVms)},
                                                                {key(FaceMsg::kWithImage), 1},
                                                                {key(FaceMsg::kWithFeature), 0}},
                                                    key(kFaceId), idOf(m_pRecord->value(key(FaceMsg::kId)))));
}

// Builds the person sent by both an add and an edit: the typed fields, the sex index, the group,
// channel and id carried over from the record, and a picture with its feature data. The contents
// of the edits go as text, the age included.
QJsonObject FaceItemInfo::personObject() const
{
    using namespace faceiteminfo;
    QJsonObject person;
    for (const Field& field : kTextFields) {
        person.insert(key(field.key), (ui->*field.edit)->text());
    }
    person.insert(key(kSex), ui->m_ComSex->currentIndex());
    for (const char* name : {kGrpId, FaceMsg::kChn, FaceMsg::kId}) {
        // The edits do not show these three, so they are taken from the record; a missing one goes
        // as null.
        person = vnjson::withValue(person, key(name), copied(*m_pRecord, name));
    }
    // The browsed picture when there is one; otherwise the snapped face of an add, the
    // person's own picture of an edit.
    const QJsonObject& source = m_lstMatchedPic.isEmpty() ? *m_pRecord : m_lstMatchedPic.first();
    if (!m_lstMatchedPic.isEmpty()) {
        person.insert(key(kImage1), pictureOf(source));
    } else if (m_nMode == kAddTo) {
        person.insert(key(kImage1), copied(source, kImage2));
    } else {
        person.insert(key(kImage1), pictureOf(source));
    }
    // The feature and its version come from the same object as the picture, so they belong
    // together. A browsed local file has neither, so both go as null and the features of the
    // replaced picture are not sent with it.
    person.insert(key(kFeature), copied(source, kFeature));
    person.insert(key(kFtVersion), copied(source, kFtVersion));
    return person;
}

// ---- buttons ----

void FaceItemInfo::OnBtnOKClicked()
{
    using namespace faceiteminfo;
    // A person without a name is not sent; the dialog stays open with what was typed.
    if (ui->m_EdtName->text().isEmpty()) {
        faceText::toast(kEmptyNameTextId);
        return;
    }
    if (m_nMode == kAddTo) {
        // Set before the request leaves, so that an answer delivered during the send is still
        // accepted. The dialog stays open until that answer comes.
        m_bWaitSave = m_pFaceObj != nullptr;
        send(FaceMsg::kAddFaces, QJsonObject{{key(FaceMsg::kMsgId), key(FaceMsg::kTagVms)},
                                             {key(FaceMsg::kFaceInfo), QJsonArray{personObject()}}});
    } else if (m_nMode == kModify) {
        m_bWaitSave = m_pFaceObj != nullptr;
        send(FaceMsg::kModifyFaces, QJsonObject{{key(FaceMsg::kMsgId), key(FaceMsg::kTagVms)},
                                                {key(FaceMsg::kFaceInfo), QJsonArray{personObject()}},
                                                {key(FaceMsg::kCompareCount), 1}});
    }
}

// Opens a second dialog of this class on the same record while this one stays open beneath it.
// When both are connected to the same engine, the person fetched by the inner dialog fills the
// fields here as well, while its save result is ignored here because m_bWaitSave is not set.
void FaceItemInfo::OnBtnModifyClicked()
{
    RunModify(m_pDevice, m_pRecord);
}

void FaceItemInfo::OnBtnAddToClicked()
{
    RunAddTo(m_pDevice, m_pRecord);
}

// Serves both exit buttons. Typed fields and a browsed picture are given up, but extra pictures
// added or removed before stay so on the device, because those requests are sent at once and not
// with OK.
void FaceItemInfo::OnBtnExitClicked()
{
    emit doneRequest(kResultCancelled, nullptr);
}

// The engine's signal reaches whichever dialogs are connected to it, so a result counts only if
// this one is adding and waiting. A result of 0 closes the dialog; another value shows a message
// and keeps the form open with its contents, so OK can be tried again.
void FaceItemInfo::onAddFaceResult(int result)
{
    if (!m_bWaitSave || m_nMode != kAddTo) return;
    m_bWaitSave = false;
    if (result == 0) {
        emit doneRequest(kResultFinished, nullptr);
    } else {
        faceText::toast(faceiteminfo::kAddFailedTextId);
    }
}

void FaceItemInfo::onModFaceResult(int result)
{
    if (!m_bWaitSave || m_nMode != kModify) return;
    // Cleared before the result is acted on, so a further result from the engine is not taken for
    // this save.
    m_bWaitSave = false;
    if (result == 0) {
        emit doneRequest(kResultFinished, nullptr);
    } else {
        faceText::toast(faceiteminfo::kModifyFailedTextId);
    }
}

void FaceItemInfo::OnBtnBrowserClicked()
{
    // selPicFromLocal() appends, so the list is emptied first; otherwise personObject(), which
    // takes the first entry, would go on sending the earlier choice.
    m_lstMatchedPic.clear();
    selPictrues(m_lstMatchedPic);
    OnFillMatchedPic(m_lstMatchedPic, m_pDevice);
}

void FaceItemInfo::OnFillMatchedPic(QList<QJsonObject>& pictures, DeviceIteminfo*)
{
    // Each in turn, so the last one stays shown; OK sends the first.
    for (const QJsonObject& picture : qAsConst(pictures)) {
        faceiteminfo::showPicture(ui->m_LabMatchedPic, faceiteminfo::pictureOf(picture));
    }
}

// Sends the chosen pictures to the device at once, independent of OK; the strip is loaded anew
// when AddExtraResp() finds that none failed.
void FaceItemInfo::OnBtnAddImgClicked()
{
    using namespace faceiteminfo;
    m_lstAddPic.clear();
    selPictrues(m_lstAddPic);
    // Nothing chosen (the source dialog or the file dialog cancelled): nothing to ask for, and
    // the device's refusal of an empty add would read as a failed add.
    if (m_lstAddPic.isEmpty()) return;
    const qint64 faceId = idOf(m_pRecord->value(key(FaceMsg::kId)));
    QJsonArray pictures;
    for (const QJsonObject& picture : qAsConst(m_lstAddPic)) {
        // The two sources give objects of different shape. A local file has Image1 and no face
        // image key, so Image1 is sent. A picked snapshot that has the key sends its face image,
        // unless bFaceImage is present and false, when Image1 is sent instead.
        const QJsonValue isFace = picture.value(key(kIsFaceImage));
        const bool fromFile = !picture.contains(key(FaceMsg::kFaceImage));
        const QJsonValue image = fromFile || (isFace.isBool() && !isFace.toBool())
                                     ? picture.value(key(kImage1))
                                     : picture.value(key(FaceMsg::kFaceImage));
        // The pictures are new and carry Id -1; FaceId, written as a 64-bit value, ties them to
        // the person.
        pictures.append(vnjson::withInt64(QJsonObject{{key(FaceMsg::kId), -1}, {key(kImage), image}}, key(kFaceId), faceId));
    }
    m_bWaitAddExtra = m_pFaceObj != nullptr;
    send(FaceMsg::kAddExtraFaces, QJsonObject{{key(FaceMsg::kMsgId), key(FaceMsg::kTagVms)},
                                              {key(FaceMsg::kCount), pictures.size()},
                                              {key(FaceMsg::kExtFaceInfo), pictures}});
}

void FaceItemInfo::OnBtnRemoveClicked()
{
    using namespace faceiteminfo;
    // One removal at a time: its answer tells which pictures went, by their place in it.
    if (m_bWaitDelete) return;
    // The list keeps the order of the request until the answer, since DelExtraResp() pairs results
    // with pictures by index. Changing it in between would remove the wrong pictures from view.
    m_lstDelPic.clear();
    ui->m_WidgetImage->getSelPic(m_lstDelPic, true);
    QJsonArray ids;
    for (const QJsonObject& picture : qAsConst(m_lstDelPic)) {
        ids.append(QJsonObject{{key(FaceMsg::kId), picture.value(key(FaceMsg::kId))}});
    }
    m_bWaitDelete = m_pFaceObj != nullptr;
    send(FaceMsg::kDeleteExtraFaces, QJsonObject{{key(FaceMsg::kMsgId), key(FaceMsg::kTagVms)},
                                                 {key(FaceMsg::kCount), ids.size()},
                                                 {key(FaceMsg::kExtFaceInfo), ids}});
}

// ---- answers ----

void FaceItemInfo::InitdetailsInfo()
{
    using namespace faceiteminfo;
    // The signal carries no data: the person is read from the engine's own store. With nothing
    // there the fields stay as they are.
    if (m_pFaceObj == nullptr || m_pFaceObj->m_libFacesById.isEmpty()) return;
    const QJsonObject face = m_pFaceObj->m_libFacesById.first();
    for (const Field& field : kTextFields) {
        // The age is read as a number, because toString() on a JSON number gives an empty string;
        // a missing age shows as 0.
        const QJsonValue value = face.value(key(field.key));
        (ui->*field.edit)->setText(field.key == QLatin1String(kAge) ? QString::number(value.toInt())
                                                                    : value.toString());
    }
    // With two items 0 and 1 are accepted; a missing value or, say, 2 selects nothing, so an
    // unknown sex is not shown as male. Saving then sends -1 unless the operator picks one.
    const int sex = face.value(key(kSex)).toInt(-1);
    ui->m_ComSex->setCurrentIndex(sex >= 0 && sex < ui->m_ComSex->count() ? sex : -1);
    showPicture(ui->m_LabMatchedPic, face.value(key(kImage1)));
}

// Takes the engine's pictures into this dialog's own list, which DelExtraResp() can later thin out
// without asking the device again.
void FaceItemInfo::FillExtraFaceResp()
{
    if (m_pFaceObj == nullptr) return;
    m_lstExtraFace = m_pFaceObj->m_extraFaces;
    OnFillAdditionPic(m_lstExtraFace);
}

void FaceItemInfo::OnFillAdditionPic(QList<QJsonObject>& pictures)
{
    ui->m_WidgetImage->AddPicWidget(pictures, true);
    // Comes after the strip is filled, because the button depends on the strip's picture count.
    updateRemoveButton();
}

// Offers removal in an edit while the strip holds at least one picture. In the other modes the
// button stays hidden, as Init() left it.
void FaceItemInfo::updateRemoveButton()
{
    if (m_nMode == kModify) {
        ui->m_BtnRemove->setVisible(ui->m_WidgetImage->picCount() > 0);
    }
}

void FaceItemInfo::AddExtraResp(QJsonObject data)
{
    using faceText::key;
    // Answers to an add that this dialog did not ask for are ignored.
    if (!m_bWaitAddExtra) return;
    m_bWaitAddExtra = false;
    const QJsonArray results = data.value(key(FaceMsg::kResult)).toArray();
    // When the device counts another number of pictures than was sent, the results cannot be
    // matched to the request, so the strip is simply loaded anew.
    if (data.value(key(FaceMsg::kCount)).toInt() != m_lstAddPic.size()) {
        GetExtraFace();
        return;
    }
    // A nonzero entry is a failure: three pictures answered with 0, 7, 0 make failed 1.
    int failed = 0;
    for (const QJsonValue& result : results) {
        if (result.toInt() != 0) ++failed;
    }
    if (failed == 0) {
        GetExtraFace();
    } else {
        faceText::toast(QStringLiteral("Failed to add, %1 failed").arg(failed));
    }
}

// Takes the deleted pictures out of the strip without a new request. An answer that deletes
// nothing leaves the view as it was.
void FaceItemInfo::DelExtraResp(QJsonObject data)
{
    using faceText::key;
    if (!m_bWaitDelete) return;
    m_bWaitDelete = false;
    // One result per picture sent, in the order sent: only those the device deleted leave.
    const QJsonArray results = data.value(key(FaceMsg::kResult)).toArray();
    QSet<qint64> deleted;
    // Bounded by both lists, so pictures without a result count as not deleted. Ids 11, 12, 13
    // answered with 0, 1, 0 give the set 11 and 13.
    for (int i = 0; i < m_lstDelPic.size() && i < results.size(); ++i) {
        // toInt() gives 0 for a value that is no number, which would read as success; isDouble()
        // rules that out.
        if (results.at(i).isDouble() && results.at(i).toInt() == 0) {
            deleted.insert(faceiteminfo::idOf(m_lstDelPic.at(i).value(key(FaceMsg::kId))));
        }
    }
    m_lstDelPic.clear();
    if (deleted.isEmpty()) return;
    QList<QJsonObject> kept;
    for (const QJsonObject& picture : qAsConst(m_lstExtraFace)) {
        if (!deleted.contains(faceiteminfo::idOf(picture.value(key(FaceMsg::kId))))) kept.append(picture);
    }
    // The strip keeps the check marks of the pictures that stay.
    QList<QJsonObject> shown;
    ui->m_WidgetImage->getAllPic(shown);
    QList<QJsonObject> stay;
    for (const QJsonObject& picture : qAsConst(shown)) {
        if (!deleted.contains(faceiteminfo::idOf(picture.value(key(FaceMsg::kId))))) stay.append(picture);
    }
    // The dialog's list and the strip are thinned by the same ids, so both hold the same remaining
    // pictures.
    m_lstExtraFace = kept;
    ui->m_WidgetImage->AddPicWidget(stay, true);
    updateRemoveButton();
}

// ---- picture sources ----

void FaceItemInfo::selPictrues(QList<QJsonObject>& pictures)
{
    using namespace faceiteminfo;
    // The modal run spins an event loop in which this widget can be destroyed, so alive is tested
    // before a member is used again.
    QPointer<FaceItemInfo> alive(this);
    auto* choice = new AddOptionDialog(nullptr);
    QPointer<AddOptionDialog> option(choice);
    auto* frame = new Dialog_Base(choice, text(kPictureSourceTitleId), window(), true, 0);
    const int result = runModal(frame);
    // Read before the frame is deleted, because its content goes with it; if the content is
    // already gone, no option counts as chosen.
    const int source = option ? option->m_nOption : AddOptionDialog::kNoOption;
    delete frame;
    // After a cancel the caller's list is left as it was passed in.
    if (!alive || result != kResultFinished) return;
    if (source == AddOptionDialog::kLocalImage) {
        selPicFromLocal(pictures);
    } else if (source == AddOptionDialog::kCaptureImage) {
        selPicFromSnap(pictures, m_pDevice);
    }
}

// Appends one object per chosen file, in the order of the choice, with the picture as Base64 under
// Image1.
void FaceItemInfo::selPicFromLocal(QList<QJsonObject>& pictures)
{
    using namespace faceiteminfo;
    VNFileDialog files(window());
    files.m_fileMode = QFileDialog::ExistingFiles;
    files.m_strFilter = FaceComparison::localFileFilter();
    files.m_strDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    files.showDialog();
    const QStringList chosen = files.m_files;
    if (chosen.isEmpty()) return;
    // Too many files are refused as a whole: 30 are taken, 31 give the message and no picture.
    if (chosen.size() > kMaxLocalFiles) {
        faceText::toast(kPictureCountTextId);
        return;
    }
    for (const QString& path : chosen) {
        // Encoded again in the format its suffix names; a file that is no picture gives null.
        const QImage image = BoundedImageReader::readBytes(FaceComparison::readPictureFile(path));
        // Stays null when the file cannot be decoded or Qt cannot write the format of its suffix;
        // the entry is appended all the same, so the list matches the files.
        QJsonValue encoded(QJsonValue::Null);
        if (!image.isNull()) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (image.save(&buffer, QFileInfo(path).suffix().toLatin1().constData())) {
                encoded = QString::fromLatin1(bytes.toBase64());
            }
        }
        pictures.append(QJsonObject{{key(FaceMsg::kId), -1}, {key(kImage1), encoded}});
    }
}

void FaceItemInfo::selPicFromSnap(QList<QJsonObject>& pictures, DeviceIteminfo* device)
{
    using namespace faceiteminfo;
    // The engine answers the picker's searches in picker mode while it runs, however it ends.
    struct PickerMode {
        // The mode is a static of the engine class, not a value per device. The destructor sets 0
        // and not the former value, so two picker runs must not overlap. As the first local it
        // ends last, after the frame is deleted.
        PickerMode() { FaceOperateObj::s_EngineType = 1; }
        ~PickerMode() { FaceOperateObj::s_EngineType = 0; }
    } mode;
    auto* picker = new SelDevFacePicDialog(device, nullptr);
    QPointer<SelDevFacePicDialog> alive(picker);
    auto* frame = new Dialog_Base(picker, text(kPickFaceTitleId), window(), true, 0);
    const int result = runModal(frame);
    // The picks are fetched while the picker still exists, since deleting the frame below takes it
    // along. A picker already destroyed leaves the caller's list alone.
    if (result == kResultFinished && alive) {
        QList<QJsonObject> picked;
        bool unused = false;
        alive->getSelPic(picked, unused);
        // Replaces the list, where selPicFromLocal() appends to it.
        pictures = picked;
    }
    delete frame;
}
