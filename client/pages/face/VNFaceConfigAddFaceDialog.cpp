/*
 * Runs the form that adds or edits one face and carries its save out to the checked devices. A
 * save checks the form, records a target per device in m_targets and in m_pWait, then sends the
 * face, or first a request for the group where the device has none of that name. A group answer
 * leads on to the face request, and a face answer ends in settle(), which writes the row and lets
 * the wait end. isEditing() decides whether m_faceObj or m_addFaceObj supplies the picture, and
 * which request and row texts are used.
 */
#include "VNFaceConfigAddFaceDialog.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QIntValidator>
#include <QJsonArray>
#include <QRegExpValidator>
#include <QScreen>
#include <QTimer>

#include "AddOptionDialog.h"
#include "ApplyToDevice.h"
#include "DeviceIteminfo.h"
#include "FaceDbDeviceTable.h"
#include "FaceDbDeviceWait.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FacePictureSource.h"
#include "FaceTexts.h"
#include "Model_ServiceLocator.h"
#include "VNApplyToDeviceModel.h"
#include "VNRepeatSelSnapedFacePicDialog.h"
#include "ui_VNFaceConfigAddFaceDialog.h"
#include "JsonInt64.h"

// Names of this file only; named, so that they never meet another file's in one unity unit.
namespace addFaceDlg {

using faceText::key;

// Text ids: 628 and 631 go to the dialogs opened for choosing a picture, the others are shown as
// toasts.
constexpr int kTextFailed = 229;
constexpr int kTextPictureSource = 628;
constexpr int kTextSnapshotPicker = 631;
constexpr int kTextPictureCount = 1280;
constexpr int kTextGroupFailed = 1283;
constexpr int kTextNoGroups = 1314;
constexpr int kTextNoHeadPicture = 1315;
constexpr int kTextNameAndAge = 1316;

// Upper bound of the age validator; the lower one is 0.
constexpr int kMaxAge = 255;
constexpr int kSingleChoice = 1;

// The group with this name is left out of the group box, so the form does not offer it.
const char* const kStranger = "Stranger";
const char* const kImage1 = "Image1";
const char* const kFaceId = "FaceId";
const char* const kGrpId = "GrpId";
const char* const kDetectType = "DetectType";

// Row texts of the device check list.
const QString kRowAdding = QStringLiteral("Adding face");
// settle() recognises a waiting row by comparing its text with this one or kRowAdding, so both
// must differ from the outcome texts below.
const QString kRowEditing = QStringLiteral("Editing face");
const QString kRowUnsupported = QStringLiteral("Device unsupport");
const QString kRowAdded = QStringLiteral("Adding complete");
const QString kRowAddFailed = QStringLiteral("Failed to add");
const QString kRowEdited = QStringLiteral("Editing complete");
const QString kRowEditFailed = QStringLiteral("Failed to Edit");

// A 64-bit id as a device writes it: a number, or a numeric text.
qint64 int64Of(const QJsonValue& value, qint64 fallback = -1)
{
    qint64 id = fallback;
    vnjson::readInt64(value, id);
    return id;
}

// The first element of "Result" (an array, or a bare number); missing reads as success.
int firstResult(const QJsonObject& data)
{
    // One face goes out per request, so the first code is enough: [3] gives 3, an empty array
    // gives 0, and a bare 7 gives 7. Going through QVariant lets a numeric text count as a number
    // too.
    const QJsonValue result = data.value(key(FaceMsg::kResult));
    if (result.isArray()) {
        const QJsonArray codes = result.toArray();
        return codes.isEmpty() ? 0 : codes.at(0).toVariant().toInt();
    }
    return result.isUndefined() || result.isNull() ? 0 : result.toVariant().toInt();
}

// Builds the envelope that OnFaceConfigFaceReq() also expects of a reply: the type beside an
// object holding the data.
QJsonObject request(const char* type, const QJsonObject& data)
{
    return QJsonObject{{key(FaceMsg::kMsgType), key(type)}, {key(FaceMsg::kData), data}};
}

// The dialog itself opens in the middle of the screen's available area.
void centreInAvailableArea(QWidget* window)
{
    // Without a screen the window stays where it is. The rectangle includes the window's frame,
    // because move() places the frame's corner and not that of the content.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place = window->frameGeometry();
        place.moveCenter(screen->availableGeometry().center());
        window->move(place.topLeft());
    }
}

}  // namespace addFaceDlg

using faceText::key;

// Read when a dialog is built, so a later change leaves the guard of an open dialog as it was.
int VNFaceConfigAddFaceDialog::s_defaultWaitGuardMs = VNFaceConfigAddFaceDialog::kWaitGuardMs;

void VNFaceConfigAddFaceDialog::setDefaultWaitGuardMs(int ms)
{
    s_defaultWaitGuardMs = ms;
}

int VNFaceConfigAddFaceDialog::defaultWaitGuardMs()
{
    return s_defaultWaitGuardMs;
}

// init() has to come before CreateConnect(), which connects the timer and the header check box
// that init() creates. The model comes from the service locator and is not owned here.
VNFaceConfigAddFaceDialog::VNFaceConfigAddFaceDialog(QWidget* parent, DeviceIteminfo* device)
    : Widget_DialogBase(parent),
      ui(new Ui::VNFaceConfigAddFaceDialog),
      m_pDevice(device),
      m_pModel(Model_ServiceLocator::getApplyToDeviceModel())
{
    ui->setupUi(this);
    init();
    CreateConnect();
}

VNFaceConfigAddFaceDialog::~VNFaceConfigAddFaceDialog()
{
    // The wait was given m_pTimer, a child of this dialog that is destroyed later with the QObject
    // base, so the timer still exists while the wait is deleted.
    delete m_pWait;
    // The list is shared with the other face database dialogs: no check survives this one.
    if (m_pModel != nullptr) m_pModel->clearChk();
    delete ui;
}

void VNFaceConfigAddFaceDialog::init()
{
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    m_pWait = new FaceDbDeviceWait(this, m_pTimer, s_defaultWaitGuardMs);
    addFaceDlg::centreInAvailableArea(this);

    // The validator accepts 0 to 255, but while typing it still lets unfinished text stand, so
    // Save asks hasAcceptableInput() again.
    ui->m_pLineAgeEditPage->setValidator(new QIntValidator(0, addFaceDlg::kMaxAge, ui->m_pLineAgeEditPage));
    // Phone number and id code are limited to digits but are kept and sent as texts, so leading
    // zeros such as in "0071" survive.
    const QRegExp digits(QStringLiteral("[0-9]+$"), Qt::CaseSensitive);
    ui->m_pLinePhoneNumEditPage->setValidator(new QRegExpValidator(digits, ui->m_pLinePhoneNumEditPage));
    ui->m_pLineIdCodeEditPage->setValidator(new QRegExpValidator(digits, ui->m_pLineIdCodeEditPage));

    ui->m_pAddPicEditPage->setBtn(true);
    // Must stay ahead of the early return below: CreateConnect() needs the header check box even
    // when the device has no groups.
    initDeviceTable();

    if (m_pDevice == nullptr || m_pDevice->m_faceGroups.isEmpty()) {
        faceText::toast(addFaceDlg::kTextNoGroups);
        return;
    }
    // Counts just the groups offered: with Stranger, Staff and Guests the box gets Staff as 0 and
    // Guests as 1. The number is not a group id; saving goes by the name, looked up on each target
    // device.
    int number = 0;
    for (const QJsonObject& group : qAsConst(m_pDevice->m_faceGroups)) {
        const QString name = group.value(key(FaceMsg::kName)).toString();
        if (name == QLatin1String(addFaceDlg::kStranger)) continue;
        ui->m_pComboxGroup->addItem(name, number++);
    }
}

void VNFaceConfigAddFaceDialog::initDeviceTable()
{
    // Without a device the table is set up with an empty name. The returned header box is kept for
    // CreateConnect() and the two header slots.
    const FaceDbDeviceTable::Parts parts =
        FaceDbDeviceTable::setUp(ui->m_pTableDev, m_pModel, m_pDevice != nullptr ? m_pDevice->Name : QString());
    m_pDelegate = parts.delegate;
    m_pHeaderChk = parts.headerBox;
    FaceDbDeviceTable::widenToColumns(this, ui->m_pTableDev);
}

void VNFaceConfigAddFaceDialog::setWaitGuardMs(int ms)
{
    m_pWait->setGuardMs(ms);
}

int VNFaceConfigAddFaceDialog::waitGuardMs() const
{
    return m_pWait->guardMs();
}

bool VNFaceConfigAddFaceDialog::isWaiting() const
{
    return m_pWait->isWaiting();
}

void VNFaceConfigAddFaceDialog::CreateConnect()
{
    // Connects the form, the table and the extra picture answers of the dialog's own device. The
    // answers to a save are connected later, in connectDevice(), once the targets are known.
    connect(ui->m_pAddPicEditPage, &vnPicSelwidget::AddPicFinish, this, &VNFaceConfigAddFaceDialog::OnAddPinFinish);
    connect(ui->m_pAddPicEditPage, &vnPicSelwidget::DelPicFinish, this, &VNFaceConfigAddFaceDialog::OnDelPicFinish);
    connect(ui->m_pBtnChangeHead, &QPushButton::clicked, this, &VNFaceConfigAddFaceDialog::OnBtnChangeHeadClick);
    connect(ui->m_pBtnSaveEditPage, &QPushButton::clicked, this, &VNFaceConfigAddFaceDialog::OnBtnSaveClick);
    connect(m_pTimer, &QTimer::timeout, this, &VNFaceConfigAddFaceDialog::stopWaitForDialg);
    // clicked() is emitted for a press by the operator but not when code sets the box, so a state
    // shown by tableItemChangedRsp() does not come back as a new request to check the rows.
    connect(m_pHeaderChk, &QCheckBox::clicked, this, &VNFaceConfigAddFaceDialog::headerCheckBoxRsp);
    if (m_pModel != nullptr) {
        connect(this, &VNFaceConfigAddFaceDialog::headerViewStateChange, m_pModel,
                &VNApplyToDeviceModel::headerViewStateToTable);
        connect(m_pModel, &VNApplyToDeviceModel::checkStateToHeaderView, this,
                &VNFaceConfigAddFaceDialog::tableItemChangedRsp);
    }
    if (m_pDevice != nullptr && m_pDevice->m_faceOperate != nullptr) {
        connect(m_pDevice->m_faceOperate, &FaceOperateObj::getExtraFinish, this,
                &VNFaceConfigAddFaceDialog::OngetExtraFinish);
    }
    // Comes last, so that whatever the model signals while it initialises already reaches the
    // header box.
    if (m_pModel != nullptr) m_pModel->init();
}

// ---- the form ----

QString VNFaceConfigAddFaceDialog::GetGroupName(DeviceIteminfo* device, qint64 id)
{
    if (device == nullptr) return QString();
    // An id the device does not list yields an empty object and so an empty name.
    return device->m_faceGroups.value(id).value(key(FaceMsg::kName)).toString();
}

void VNFaceConfigAddFaceDialog::initDataByObj(QJsonObject face)
{
    // The whole record is kept, not just what the form shows: faceOfForm() later takes the
    // person's id and the head picture from it.
    m_faceObj = face;
    // The record holds the group's id on its own device, while the box lists names, hence the
    // lookup in between.
    const qint64 grpId = addFaceDlg::int64Of(face.value(key(addFaceDlg::kGrpId)));
    ui->m_pComboxGroup->setCurrentText(GetGroupName(m_pDevice, grpId));
    ui->m_pLineNameEditPage->setText(face.value(key(FaceMsg::kName)).toString());
    // Read through QVariant, so a number and a numeric text both work; a missing age shows as 0.
    ui->m_pLineAgeEditPage->setText(QString::number(face.value(QStringLiteral("Age")).toVariant().toInt()));
    const int sex = face.value(QStringLiteral("Sex")).toVariant().toInt();
    // The value is used directly as an index into the box, and faceOfForm() sends the index back.
    // A value outside the list leaves the current choice alone.
    if (sex >= 0 && sex < ui->m_pComboSexEditPage->count()) ui->m_pComboSexEditPage->setCurrentIndex(sex);
    ui->m_pLineCountryEditPage->setText(face.value(QStringLiteral("Country")).toString());
    ui->m_pLineNationalityEditPage->setText(face.value(QStringLiteral("Nation")).toString());
    ui->m_pLineNativePlaceEditPage->setText(face.value(QStringLiteral("NativePlace")).toString());
    ui->m_pLineIdCodeEditPage->setText(face.value(QStringLiteral("IdCode")).toString());
    ui->m_pLineOccupationEditPage->setText(face.value(QStringLiteral("Job")).toString());
    ui->m_pLinePhoneNumEditPage->setText(face.value(QStringLiteral("Phone")).toString());
    ui->m_pLineEmailEditPage->setText(face.value(QStringLiteral("Email")).toString());
    ui->m_pLineResidenceEditPage->setText(face.value(QStringLiteral("Domicile")).toString());
    ui->m_pLineRemarkEditPage->setText(face.value(QStringLiteral("Remark")).toString());
    const QString picture = face.value(key(addFaceDlg::kImage1)).toString();
    ui->m_PicWidEditPage->setPicture(QByteArray::fromBase64(picture.toLatin1()));

    if (m_pDevice != nullptr && m_pDevice->m_faceOperate != nullptr) {
        // Asks for the extra pictures with their image data but without features. The answer
        // arrives through getExtraFinish, so the strip is filled by OngetExtraFinish() and not
        // here.
        const QJsonObject data{{key(FaceMsg::kMsgId), key(FaceMsg::kTagFaceConfig)},
                               {key(addFaceDlg::kFaceId), face.value(key(FaceMsg::kId))},
                               {key(FaceMsg::kWithImage), 1},
                               {key(FaceMsg::kWithFeature), 0}};
        m_pDevice->m_faceOperate->OnOperateRsp(addFaceDlg::request(FaceMsg::kGetExtraFaces, data), m_pDevice);
    }
}

// Asks for the kind of source, runs the matching picker and takes over the picture if exactly one
// came back. Closing the question without a choice changes nothing.
void VNFaceConfigAddFaceDialog::OnBtnChangeHeadClick()
{
    int source = AddOptionDialog::kNoOption;
    {
        auto* options = new AddOptionDialog(nullptr);
        Dialog_Base frame(options, faceText::text(addFaceDlg::kTextPictureSource), window(), true, 0);
        frame.activateWindow();
        frame.raise();
        frame.exec();
        // Read inside the block, before the frame is destroyed at its end and the next picker
        // opens.
        source = options->m_nOption;
    }
    QList<QJsonObject> chosen;
    if (source == AddOptionDialog::kLocalImage) {
        selPicByLocal(chosen);
    } else if (source == AddOptionDialog::kCaptureImage) {
        if (!selPicByDevCapture(chosen)) return;
    } else {
        return;
    }
    // Also ends the click quietly when the snapshot picker was cancelled, as that returns true
    // with an empty list.
    if (chosen.size() != 1) return;
    const QJsonValue picture = chosen.first().value(key(addFaceDlg::kImage1));
    // Written into both objects, so the picture is found whichever one the mode makes Save read.
    // In add mode this also makes m_addFaceObj non-empty, which is how Save knows that a picture
    // was chosen.
    m_addFaceObj.insert(key(addFaceDlg::kImage1), picture);
    m_faceObj.insert(key(addFaceDlg::kImage1), picture);
    ui->m_PicWidEditPage->setPicture(QByteArray::fromBase64(picture.toString().toLatin1()));
}

void VNFaceConfigAddFaceDialog::selPicByLocal(QList<QJsonObject>& out)
{
    const QStringList files = facePicture::chooseFiles(window());
    // Choosing no file or several gets the toast and leaves the list empty, so the caller stops at
    // its own size check.
    if (files.size() != 1) {
        faceText::toast(addFaceDlg::kTextPictureCount);
        return;
    }
    // A file that cannot be read gives an empty picture, which Save still sends as chosen.
    const QByteArray bytes = facePicture::readFile(files.first());
    out.append(QJsonObject{{key(addFaceDlg::kImage1), QString::fromLatin1(bytes.toBase64())}});
}

// Returns false after a wrong number of pictures, which has been reported by a toast. A cancelled
// picker returns true and leaves the list empty, so the caller ends without a message.
bool VNFaceConfigAddFaceDialog::selPicByDevCapture(QList<QJsonObject>& out)
{
    // Declared first so that it lasts until the picker has run and its picture has been read.
    facePicture::SnapshotPickerScope scope;
    auto* picker = new VNRepeatSelSnapedFacePicDialog(m_pDevice, nullptr);
    picker->m_nSelMode = addFaceDlg::kSingleChoice;
    picker->hideChk(false);
    QList<QJsonObject> chosen;
    if (!facePicture::runSnapshotPicker(window(), picker, faceText::text(addFaceDlg::kTextSnapshotPicker), chosen)) return true;
    if (chosen.size() != 1) {
        faceText::toast(addFaceDlg::kTextPictureCount);
        return false;
    }
    out.append(QJsonObject{{key(addFaceDlg::kImage1), facePicture::snapshotPicture(chosen.first())}});
    return true;
}

void VNFaceConfigAddFaceDialog::OngetExtraFinish()
{
    if (m_pDevice == nullptr || m_pDevice->m_faceOperate == nullptr) return;
    // Replaces the dialog's list with the engine's, then has the strip drawn again from the copy.
    // The add and delete slots below change that copy and redraw in the same way.
    m_extraFaces = m_pDevice->m_faceOperate->m_extraFaces;
    ui->m_pAddPicEditPage->FaceConfigAddEtrFace(m_extraFaces, m_pDevice, m_faceObj);
}

void VNFaceConfigAddFaceDialog::OnAddPinFinish()
{
    m_extraFaces.append(ui->m_pAddPicEditPage->m_addPicList);
    ui->m_pAddPicEditPage->FaceConfigAddEtrFace(m_extraFaces, m_pDevice, m_faceObj);
}

void VNFaceConfigAddFaceDialog::OnDelPicFinish()
{
    // removeOne() drops the first equal record, so of two identical pictures one stays in the
    // strip.
    m_extraFaces.removeOne(ui->m_pAddPicEditPage->m_delPicObj);
    ui->m_pAddPicEditPage->FaceConfigAddEtrFace(m_extraFaces, m_pDevice, m_faceObj);
}

// ---- the device table ----

void VNFaceConfigAddFaceDialog::tableItemChangedRsp(int state)
{
    FaceDbDeviceTable::showHeaderState(m_pHeaderChk, state);
}

void VNFaceConfigAddFaceDialog::headerCheckBoxRsp()
{
    // The click travels to the model through the signal; the model's answering signal comes back
    // to tableItemChangedRsp().
    emit headerViewStateChange(FaceDbDeviceTable::clickedHeaderState(m_pHeaderChk));
}

void VNFaceConfigAddFaceDialog::getSelDeviceInfoByTable(QList<DeviceIteminfo*>& out) const
{
    out = FaceDbDeviceTable::checkedDevices(m_pModel);
}

// ---- saving ----

qint64 VNFaceConfigAddFaceDialog::IsHaveGroup(const QMap<qint64, QJsonObject>& groups) const
{
    // Compares by name because the same group can have another id on each device. With 3 for Staff
    // and 7 for Guests, choosing Guests gives 7; -1 means not found. If two groups share the name,
    // the lowest id wins, as QMap iterates in key order.
    const QString name = ui->m_pComboxGroup->currentText();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (it.value().value(key(FaceMsg::kName)).toString() == name) return it.key();
    }
    return -1;
}

QJsonObject VNFaceConfigAddFaceDialog::faceOfForm(qint64 grpId) const
{
    // Built anew for each target, since the group id is that device's own. The picture comes from
    // the record in edit mode and from m_addFaceObj in add mode.
    QJsonObject face{
        {QStringLiteral("Name"), ui->m_pLineNameEditPage->text()},
        {QStringLiteral("Age"), ui->m_pLineAgeEditPage->text().toInt(nullptr, 10)},
        {QStringLiteral("Nation"), ui->m_pLineNationalityEditPage->text()},
        {QStringLiteral("Phone"), ui->m_pLinePhoneNumEditPage->text()},
        {QStringLiteral("Sex"), ui->m_pComboSexEditPage->currentIndex()},
        {QStringLiteral("Country"), ui->m_pLineCountryEditPage->text()},
        {QStringLiteral("NativePlace"), ui->m_pLineNativePlaceEditPage->text()},
        {QStringLiteral("IdCode"), ui->m_pLineIdCodeEditPage->text()},
        {QStringLiteral("Job"), ui->m_pLineOccupationEditPage->text()},
        {QStringLiteral("Domicile"), ui->m_pLineResidenceEditPage->text()},
        {QStringLiteral("Remark"), ui->m_pLineRemarkEditPage->text()},
        {QStringLiteral("Email"), ui->m_pLineEmailEditPage->text()},
        {key(addFaceDlg::kImage1), (isEditing() ? m_faceObj : m_addFaceObj).value(key(addFaceDlg::kImage1))},
    };
    // The group id has 64 bits, while a JSON number held as a double is exact only up to 2^53, so
    // it is put in by the helper.
    face = vnjson::withInt64(face, key(addFaceDlg::kGrpId), grpId);
    // An edit changes the person the device already holds, named by its id there.
    if (isEditing()) face = vnjson::withValue(face, key(FaceMsg::kId), m_faceObj.value(key(FaceMsg::kId)));
    return face;
}

void VNFaceConfigAddFaceDialog::OnBtnSaveClick()
{
    // An edit needs a picture that is neither missing nor null in the record. When adding,
    // m_addFaceObj stays empty until a picture is chosen, and after a save it holds the face sent,
    // so the next save can go out with the same picture.
    const bool hasPicture = isEditing() ? !m_faceObj.value(key(addFaceDlg::kImage1)).isNull() &&
                                              !m_faceObj.value(key(addFaceDlg::kImage1)).isUndefined()
                                        : !m_addFaceObj.isEmpty();
    if (!hasPicture) {
        faceText::toast(addFaceDlg::kTextNoHeadPicture);
        return;
    }
    // An age the validator let through only as unfinished ("300") is no age.
    if (ui->m_pLineNameEditPage->text().isEmpty() || !ui->m_pLineAgeEditPage->hasAcceptableInput()) {
        faceText::toast(addFaceDlg::kTextNameAndAge);
        return;
    }
    QList<DeviceIteminfo*> devices;
    getSelDeviceInfoByTable(devices);

    // Forgets the previous save first, so a late answer from a device that is not a target this
    // time finds nothing awaited and is ignored.
    m_targets.clear();
    m_pWait->clear();
    for (DeviceIteminfo* device : qAsConst(devices)) {
        // A device without a request object could not answer, so it is not made a target and the
        // wait does not count it.
        if (device->m_faceOperate == nullptr) continue;
        // Connection, target and expectation are in place before the request goes out; otherwise
        // an answer given during the call would be missed or dropped by awaited().
        connectDevice(device);
        m_targets[device->ID].device = device;
        m_pWait->expect(device->ID);
        const qint64 grpId = IsHaveGroup(device->m_faceGroups);
        // Ids from 0 up are real groups, so the face can go at once. Otherwise the group is
        // created first and OnAddGroupFinish() sends the face.
        if (grpId >= 0) {
            AddFaceInfoReq(device, grpId);
        } else {
            AddGroupReq(device);
        }
    }
    startWaitForDialg(nullptr);
}

void VNFaceConfigAddFaceDialog::connectDevice(DeviceIteminfo* device)
{
    // The lambdas carry the device id because several devices answer at the same time and the
    // signals do not say which one spoke. Passing this as context ends the connections with the
    // dialog. The engine may also signal for other requests, so the handlers check what is
    // awaited.
    m_pWait->connectDevice(device, [this](DeviceIteminfo* dev, FaceOperateObj* engine, quint64 id) {
        return QList<QMetaObject::Connection>{
            connect(dev, &DeviceIteminfo::AttendanceSearchFail, this, [this, id] { OnSearchFail(id); }),
            connect(engine, &FaceOperateObj::AddGroupFinish, this, [this, id](int ret) { OnAddGroupFinish(id, ret); }),
            connect(engine, &FaceOperateObj::FaceConfigFaceReq, this,
                    [this, id](QJsonObject reply) { OnFaceConfigFaceReq(id, reply); }),
            connect(engine, &FaceOperateObj::modFaceResult, this,
                    [this, id](int ret) { OnModifyFaceFinish(id, ret); }),
        };
    });
}

void VNFaceConfigAddFaceDialog::AddGroupReq(DeviceIteminfo* device)
{
    // Set before sending, because awaited() compares an answer with this step.
    m_targets[device->ID].step = Step::Group;
    const QJsonObject group{{key(FaceMsg::kName), ui->m_pComboxGroup->currentText()},
                            {key(addFaceDlg::kDetectType), 0},
                            {key(FaceMsg::kId), -1}};
    const QJsonObject data{{key(FaceMsg::kMsgId), key(FaceMsg::kTagFaceConfig)},
                           {key(FaceMsg::kGroup), QJsonArray{group}}};
    device->m_faceOperate->OnOperateRsp(addFaceDlg::request(FaceMsg::kAddGroup, data), device);
}

void VNFaceConfigAddFaceDialog::AddFaceInfoReq(DeviceIteminfo* device, qint64 grpId)
{
    const QJsonObject face = faceOfForm(grpId);
    const QJsonObject data{{key(FaceMsg::kMsgId), key(FaceMsg::kTagFaceConfig)},
                           {key(FaceMsg::kFaceInfo), QJsonArray{face}}};
    m_targets[device->ID].step = Step::Face;
    if (device->m_faceOperate != nullptr) {
        const char* const type = isEditing() ? FaceMsg::kModifyFaces : FaceMsg::kAddFaces;
        device->m_faceOperate->OnOperateRsp(addFaceDlg::request(type, data), device);
    }
    // Keeps the last face sent, picture included, for a further save in add mode.
    if (!isEditing()) m_addFaceObj = face;

    if (m_pModel == nullptr) return;
    // Runs once per target but writes just the rows that are unusable or belong to this device.
    // Other checked rows keep their text, so a result already shown for another target is not
    // overwritten.
    for (const int row : m_pModel->getChkLs()) {
        const ApplyToDevice record = m_pModel->rowAt(row);
        if (record.usable == 0) {
            m_pModel->setResultByDevice(record.devId, addFaceDlg::kRowUnsupported);
        } else if (record.devId == device->ID) {
            m_pModel->setResultByDevice(record.devId, isEditing() ? addFaceDlg::kRowEditing : addFaceDlg::kRowAdding);
        }
    }
}

// Second half of a save to a device that lacked the group. Failure is counted as this device's
// answer and its row is left alone, since no face was sent to it.
void VNFaceConfigAddFaceDialog::OnAddGroupFinish(quint64 devId, int ret)
{
    if (awaited(devId) != Step::Group) return;
    DeviceIteminfo* device = m_targets.value(devId).device;
    // The target holds a QPointer, so a device destroyed meanwhile reads as null and is counted as
    // answered instead of keeping the wait open.
    if (ret != 0 || device == nullptr) {
        m_pWait->answered(devId);
        faceText::toast(addFaceDlg::kTextGroupFailed);
        m_pWait->endWhenAllAnswered();
        return;
    }
    // The engine has merged the groups the reply listed into this device's map.
    AddFaceInfoReq(device, IsHaveGroup(device->m_faceGroups));
}

// The signal can carry replies of other kinds and for other requesters, so the type and the
// message tag must both match. Edits do not come this way; they report through modFaceResult.
void VNFaceConfigAddFaceDialog::OnFaceConfigFaceReq(quint64 devId, const QJsonObject& rootObj)
{
    const QString type = rootObj.value(key(FaceMsg::kMsgType)).toString();
    const QJsonObject data = rootObj.value(key(FaceMsg::kData)).toObject();
    if (type != QLatin1String(FaceMsg::kAddFaces) ||
        data.value(key(FaceMsg::kMsgId)).toString() != QLatin1String(FaceMsg::kTagFaceConfig)) {
        return;
    }
    OnAddFaceFinish(devId, addFaceDlg::firstResult(data));
}

void VNFaceConfigAddFaceDialog::OnAddFaceFinish(quint64 devId, int ret)
{
    // An add answer counts while a face is awaited in add mode. OnModifyFaceFinish() is its
    // counterpart for edits, so one save is not settled by the other kind of answer.
    if (awaited(devId) != Step::Face || isEditing()) return;
    settle(devId, ret == 0);
}

void VNFaceConfigAddFaceDialog::OnModifyFaceFinish(quint64 devId, int ret)
{
    if (awaited(devId) != Step::Face || !isEditing()) return;
    settle(devId, ret == 0);
}

// Can strike at either step. settle() writes a failed row just when the face had been sent; after
// a failed group step the toast is the sole message.
void VNFaceConfigAddFaceDialog::OnSearchFail(quint64 devId)
{
    if (awaited(devId) == Step::None) return;
    faceText::toast(addFaceDlg::kTextFailed);
    settle(devId, false);
}

VNFaceConfigAddFaceDialog::Step VNFaceConfigAddFaceDialog::awaited(quint64 devId) const
{
    // The pending check comes first: m_targets keeps its step after the answer, so without it a
    // repeated or late answer would be handled again.
    return m_pWait->isPending(devId) ? m_targets.value(devId).step : Step::None;
}

void VNFaceConfigAddFaceDialog::settle(quint64 devId, bool ok)
{
    // Must be read before answered(), after which the device is no longer pending and awaited()
    // would return None.
    const bool faceSent = awaited(devId) == Step::Face;
    m_pWait->answered(devId);
    if (faceSent && m_pModel != nullptr) {
        const int row = m_pModel->rowOfDevice(devId);
        const QString waiting = isEditing() ? addFaceDlg::kRowEditing : addFaceDlg::kRowAdding;
        // A row is changed only while it still shows the waiting text, so "Device unsupport"
        // stays. In an edit that fails, "Editing face" becomes "Failed to Edit"; in an add that
        // succeeds, "Adding face" becomes "Adding complete".
        if (row >= 0 && m_pModel->rowAt(row).result == waiting) {
            const QString done = isEditing() ? (ok ? addFaceDlg::kRowEdited : addFaceDlg::kRowEditFailed)
                                             : (ok ? addFaceDlg::kRowAdded : addFaceDlg::kRowAddFailed);
            m_pModel->setResultByDevice(devId, done);
        }
    }
    m_pWait->endWhenAllAnswered();
}

void VNFaceConfigAddFaceDialog::startWaitForDialg(QWidget* parent)
{
    m_pWait->start(parent);
}

void VNFaceConfigAddFaceDialog::stopWaitForDialg()
{
    // Reached from the timer's timeout, so silent devices cannot hold the waiting dialog open
    // beyond the guard time.
    m_pWait->stop();
}
