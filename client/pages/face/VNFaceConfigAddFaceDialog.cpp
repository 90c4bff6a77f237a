#include "VNFaceConfigAddFaceDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIntValidator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegExpValidator>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include "AddOptionDialog.h"
#include "ApplyToDevice.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FaceTexts.h"
#include "FaceWaiting.h"
#include "Model_ServiceLocator.h"
#include "VNApplyToDeviceDelegate.h"
#include "VNApplyToDeviceModel.h"
#include "VNEquipmentModel.h"
#include "VNFileDialog.h"
#include "VNRepeatSelSnapedFacePicDialog.h"
#include "WaitingDialog.h"
#include "ui_VNFaceConfigAddFaceDialog.h"

namespace {

using faceText::key;

constexpr int kTextFailed = 229;
constexpr int kTextPictureSource = 628;
constexpr int kTextSnapshotPicker = 631;
constexpr int kTextPictureCount = 1280;
constexpr int kTextGroupFailed = 1283;
constexpr int kTextNoGroups = 1314;
constexpr int kTextNoHeadPicture = 1315;
constexpr int kTextNameAndAge = 1316;

constexpr int kMaxAge = 255;
constexpr int kSingleChoice = 1;
// A picture file above this size is taken as unreadable rather than held whole (and again
// as Base64) in memory.
constexpr qint64 kMaxPictureFileBytes = 16 * 1024 * 1024;

const char* const kStranger = "Stranger";
const char* const kImage1 = "Image1";
const char* const kFaceImage = "FaceImage";
const char* const kFaceImageFlag = "bFaceImage";
const char* const kFaceId = "FaceId";
const char* const kGrpId = "GrpId";
const char* const kDetectType = "DetectType";

// Row texts of the device check list.
const QString kRowAdding = QStringLiteral("Adding face");
const QString kRowEditing = QStringLiteral("Editing face");
const QString kRowUnsupported = QStringLiteral("Device unsupport");
const QString kRowAdded = QStringLiteral("Adding complete");
const QString kRowAddFailed = QStringLiteral("Failed to add");
const QString kRowEdited = QStringLiteral("Editing complete");
const QString kRowEditFailed = QStringLiteral("Failed to Edit");

// Device table column widths, columns 0 to 3.
constexpr int kColumnWidths[] = {100, 100, 300, 300};
constexpr int kDevTableHeaderHeight = 30;
constexpr int kDevTableBoxSize = 20;
constexpr int kDevTableBoxOffset = 6;

// A 64-bit id as a device writes it: a number, or a numeric text.
qint64 int64Of(const QJsonValue& value, qint64 fallback = -1)
{
    if (value.isDouble()) return qint64(value.toDouble());
    if (value.isString()) {
        bool ok = false;
        const qint64 id = value.toString().toLongLong(&ok);
        return ok ? id : fallback;
    }
    return fallback;
}

// The first element of "Result" (an array, or a bare number); missing reads as success.
int firstResult(const QJsonObject& data)
{
    const QJsonValue result = data.value(key(FaceMsg::kResult));
    if (result.isArray()) {
        const QJsonArray codes = result.toArray();
        return codes.isEmpty() ? 0 : codes.at(0).toVariant().toInt();
    }
    return result.isUndefined() || result.isNull() ? 0 : result.toVariant().toInt();
}

QJsonObject request(const char* type, const QJsonObject& data)
{
    return QJsonObject{{key(FaceMsg::kMsgType), key(type)}, {key(FaceMsg::kData), data}};
}

// Sets the engine type for the life of a snapshot picker, and back to 0 on every way out.
class SnapshotPickerScope
{
public:
    SnapshotPickerScope() { FaceOperateObj::s_EngineType = 1; }
    ~SnapshotPickerScope() { FaceOperateObj::s_EngineType = 0; }
    SnapshotPickerScope(const SnapshotPickerScope&) = delete;
    SnapshotPickerScope& operator=(const SnapshotPickerScope&) = delete;
};

void centreOnScreen(QWidget* window)
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place = window->frameGeometry();
        place.moveCenter(screen->availableGeometry().center());
        window->move(place.topLeft());
    }
}

}  // namespace

int VNFaceConfigAddFaceDialog::s_defaultWaitGuardMs = VNFaceConfigAddFaceDialog::kWaitGuardMs;

void VNFaceConfigAddFaceDialog::setDefaultWaitGuardMs(int ms)
{
    s_defaultWaitGuardMs = ms;
}

int VNFaceConfigAddFaceDialog::defaultWaitGuardMs()
{
    return s_defaultWaitGuardMs;
}

VNFaceConfigAddFaceDialog::VNFaceConfigAddFaceDialog(QWidget* parent, DeviceIteminfo* device)
    : Widget_DialogBase(parent),
      ui(new Ui::VNFaceConfigAddFaceDialog),
      m_pDevice(device),
      m_pModel(Model_ServiceLocator::getApplyToDeviceModel()),
      m_nWaitGuardMs(s_defaultWaitGuardMs)
{
    ui->setupUi(this);
    init();
    CreateConnect();
}

VNFaceConfigAddFaceDialog::~VNFaceConfigAddFaceDialog()
{
    faceWait::end(m_pWaitDlg);
    // The list is shared with the other face database dialogs: no check survives this one.
    if (m_pModel != nullptr) m_pModel->clearChk();
    delete ui;
}

void VNFaceConfigAddFaceDialog::init()
{
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    centreOnScreen(this);

    ui->m_pLineAgeEditPage->setValidator(new QIntValidator(0, kMaxAge, ui->m_pLineAgeEditPage));
    const QRegExp digits(QStringLiteral("[0-9]+$"), Qt::CaseSensitive);
    ui->m_pLinePhoneNumEditPage->setValidator(new QRegExpValidator(digits, ui->m_pLinePhoneNumEditPage));
    ui->m_pLineIdCodeEditPage->setValidator(new QRegExpValidator(digits, ui->m_pLineIdCodeEditPage));

    ui->m_pAddPicEditPage->setBtn(true);
    initDeviceTable();

    if (m_pDevice == nullptr || m_pDevice->m_faceGroups.isEmpty()) {
        faceText::toast(kTextNoGroups);
        return;
    }
    int number = 0;
    for (const QJsonObject& group : qAsConst(m_pDevice->m_faceGroups)) {
        const QString name = group.value(key(FaceMsg::kName)).toString();
        if (name == QLatin1String(kStranger)) continue;
        ui->m_pComboxGroup->addItem(name, number++);
    }
}

void VNFaceConfigAddFaceDialog::initDeviceTable()
{
    QTableView* table = ui->m_pTableDev;
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->setFixedHeight(kDevTableHeaderHeight);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->setModel(m_pModel);
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column) {
        table->setColumnWidth(column, kColumnWidths[column]);
    }
    table->horizontalHeader()->setStretchLastSection(true);
    m_pDelegate = new VNApplyToDeviceDelegate(table);
    table->setItemDelegate(m_pDelegate);
    if (m_pModel != nullptr && m_pDevice != nullptr) m_pModel->setCurrentDeviceName(m_pDevice->Name);

    m_pHeaderChk = new QCheckBox(table->horizontalHeader()->viewport());
    m_pHeaderChk->setObjectName(QStringLiteral("m_pHeaderChk"));
    m_pHeaderChk->setTristate(true);
    m_pHeaderChk->setCheckState(Qt::Unchecked);
    m_pHeaderChk->setMinimumSize(kDevTableBoxSize, kDevTableBoxSize);
    m_pHeaderChk->move(kDevTableBoxOffset, kDevTableBoxOffset);
}

void VNFaceConfigAddFaceDialog::CreateConnect()
{
    connect(ui->m_pAddPicEditPage, &vnPicSelwidget::AddPicFinish, this, &VNFaceConfigAddFaceDialog::OnAddPinFinish);
    connect(ui->m_pAddPicEditPage, &vnPicSelwidget::DelPicFinish, this, &VNFaceConfigAddFaceDialog::OnDelPicFinish);
    connect(ui->m_pBtnChangeHead, &QPushButton::clicked, this, &VNFaceConfigAddFaceDialog::OnBtnChangeHeadClick);
    connect(ui->m_pBtnSaveEditPage, &QPushButton::clicked, this, &VNFaceConfigAddFaceDialog::OnBtnSaveClick);
    connect(m_pTimer, &QTimer::timeout, this, &VNFaceConfigAddFaceDialog::stopWaitForDialg);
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
    if (m_pModel != nullptr) m_pModel->init();
}

// ---- the form ----

QString VNFaceConfigAddFaceDialog::GetGroupName(DeviceIteminfo* device, qint64 id)
{
    if (device == nullptr) return QString();
    return device->m_faceGroups.value(id).value(key(FaceMsg::kName)).toString();
}

void VNFaceConfigAddFaceDialog::initDataByObj(QJsonObject face)
{
    m_faceObj = face;
    ui->m_pComboxGroup->setCurrentText(GetGroupName(m_pDevice, int64Of(face.value(key(kGrpId)))));
    ui->m_pLineNameEditPage->setText(face.value(key(FaceMsg::kName)).toString());
    ui->m_pLineAgeEditPage->setText(QString::number(face.value(QStringLiteral("Age")).toVariant().toInt()));
    const int sex = face.value(QStringLiteral("Sex")).toVariant().toInt();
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
    ui->m_PicWidEditPage->setPicture(QByteArray::fromBase64(face.value(key(kImage1)).toString().toLatin1()));

    if (m_pDevice != nullptr && m_pDevice->m_faceOperate != nullptr) {
        const QJsonObject data{{key(FaceMsg::kMsgId), key(FaceMsg::kTagFaceConfig)},
                               {key(kFaceId), face.value(key(FaceMsg::kId))},
                               {key(FaceMsg::kWithImage), 1},
                               {key(FaceMsg::kWithFeature), 0}};
        m_pDevice->m_faceOperate->OnOperateRsp(request(FaceMsg::kGetExtraFaces, data), m_pDevice);
    }
}

void VNFaceConfigAddFaceDialog::OnBtnChangeHeadClick()
{
    int source = AddOptionDialog::kNoOption;
    {
        auto* options = new AddOptionDialog(nullptr);
        Dialog_Base frame(options, faceText::text(kTextPictureSource), nullptr, true, 0);
        frame.activateWindow();
        frame.raise();
        frame.exec();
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
    if (chosen.size() != 1) return;
    const QJsonValue picture = chosen.first().value(key(kImage1));
    m_addFaceObj.insert(key(kImage1), picture);
    m_faceObj.insert(key(kImage1), picture);
    ui->m_PicWidEditPage->setPicture(QByteArray::fromBase64(picture.toString().toLatin1()));
}

void VNFaceConfigAddFaceDialog::selPicByLocal(QList<QJsonObject>& out)
{
    QString filter;
    for (const char* suffix : {"jpg", "jpeg", "png"}) {
        filter += QStringLiteral("*.") + QLatin1String(suffix) + QLatin1Char(' ');
    }
    VNFileDialog chooser;
    chooser.m_fileMode = QFileDialog::ExistingFiles;
    chooser.m_strFilter = filter;
    chooser.m_strDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    chooser.showDialog();
    if (chooser.m_files.size() != 1) {
        faceText::toast(kTextPictureCount);
        return;
    }
    QByteArray bytes;
    QFile file(chooser.m_files.first());
    if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxPictureFileBytes) {
        bytes = file.read(kMaxPictureFileBytes);
    }
    out.append(QJsonObject{{key(kImage1), QString::fromLatin1(bytes.toBase64())}});
}

bool VNFaceConfigAddFaceDialog::selPicByDevCapture(QList<QJsonObject>& out)
{
    SnapshotPickerScope scope;
    auto* picker = new VNRepeatSelSnapedFacePicDialog(m_pDevice, nullptr);
    picker->m_nSelMode = kSingleChoice;
    picker->hideChk(false);
    Dialog_Base frame(picker, faceText::text(kTextSnapshotPicker), nullptr, true, 0);
    frame.activateWindow();
    centreOnScreen(&frame);
    frame.raise();
    if (frame.exec() != kResultFinished) return true;

    QList<QJsonObject> chosen;
    picker->getSelPic(chosen);
    if (chosen.size() != 1) {
        faceText::toast(kTextPictureCount);
        return false;
    }
    const QJsonObject& snapshot = chosen.first();
    const bool useImage1 =
        snapshot.contains(key(kFaceImageFlag)) && !snapshot.value(key(kFaceImageFlag)).toBool();
    out.append(QJsonObject{{key(kImage1), snapshot.value(key(useImage1 ? kImage1 : kFaceImage))}});
    return true;
}

void VNFaceConfigAddFaceDialog::OngetExtraFinish()
{
    if (m_pDevice == nullptr || m_pDevice->m_faceOperate == nullptr) return;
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
    m_extraFaces.removeOne(ui->m_pAddPicEditPage->m_delPicObj);
    ui->m_pAddPicEditPage->FaceConfigAddEtrFace(m_extraFaces, m_pDevice, m_faceObj);
}

// ---- the device table ----

void VNFaceConfigAddFaceDialog::tableItemChangedRsp(int state)
{
    const QSignalBlocker quiet(m_pHeaderChk);
    m_pHeaderChk->setCheckState(state == 0 ? Qt::Unchecked : state == 2 ? Qt::Checked : Qt::PartiallyChecked);
}

void VNFaceConfigAddFaceDialog::headerCheckBoxRsp()
{
    // A click on an unchecked tri-state box makes it partly checked: the operator means all.
    if (m_pHeaderChk->checkState() == Qt::PartiallyChecked) m_pHeaderChk->setCheckState(Qt::Checked);
    emit headerViewStateChange(m_pHeaderChk->checkState() == Qt::Checked ? 2 : 0);
}

void VNFaceConfigAddFaceDialog::getSelDevice(QList<ApplyToDevice>& out) const
{
    if (m_pModel != nullptr) out = m_pModel->getChkUsableRows();
}

void VNFaceConfigAddFaceDialog::getSelDeviceInfoByTable(QList<DeviceIteminfo*>& out) const
{
    QList<ApplyToDevice> rows;
    getSelDevice(rows);
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    if (devices == nullptr) return;
    QList<quint64> ids;
    for (const ApplyToDevice& row : qAsConst(rows)) ids.append(row.devId);
    std::sort(ids.begin(), ids.end());
    for (const quint64 id : qAsConst(ids)) {
        DeviceIteminfo* device = devices->getDevItemByID(id);
        // A device that went offline after the list was filled is no target.
        if (device != nullptr && device->m_isOnline && !out.contains(device)) out.append(device);
    }
}

// ---- saving ----

qint64 VNFaceConfigAddFaceDialog::IsHaveGroup(const QMap<qint64, QJsonObject>& groups) const
{
    const QString name = ui->m_pComboxGroup->currentText();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (it.value().value(key(FaceMsg::kName)).toString() == name) return it.key();
    }
    return -1;
}

QJsonObject VNFaceConfigAddFaceDialog::faceOfForm(qint64 grpId) const
{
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
        {key(kGrpId), grpId},
        {key(kImage1), (isEditing() ? m_faceObj : m_addFaceObj).value(key(kImage1))},
    };
    // An edit changes the person the device already holds, named by its id there.
    if (isEditing()) face.insert(key(FaceMsg::kId), m_faceObj.value(key(FaceMsg::kId)));
    return face;
}

void VNFaceConfigAddFaceDialog::OnBtnSaveClick()
{
    const bool hasPicture = isEditing() ? !m_faceObj.value(key(kImage1)).isNull() &&
                                              !m_faceObj.value(key(kImage1)).isUndefined()
                                        : !m_addFaceObj.isEmpty();
    if (!hasPicture) {
        faceText::toast(kTextNoHeadPicture);
        return;
    }
    // An age the validator let through only as unfinished ("300") is no age.
    if (ui->m_pLineNameEditPage->text().isEmpty() || !ui->m_pLineAgeEditPage->hasAcceptableInput()) {
        faceText::toast(kTextNameAndAge);
        return;
    }
    QList<DeviceIteminfo*> devices;
    getSelDeviceInfoByTable(devices);

    m_targets.clear();
    for (DeviceIteminfo* device : qAsConst(devices)) {
        if (device->m_faceOperate == nullptr) continue;
        connectDevice(device);
        Target& target = m_targets[device->ID];
        target.device = device;
        const qint64 grpId = IsHaveGroup(device->m_faceGroups);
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
    const quint64 id = device->ID;
    FaceOperateObj* engine = device->m_faceOperate;
    if (m_connections.contains(id) && m_connectedEngines.value(id) == engine) return;
    for (const QMetaObject::Connection& connection : m_connections.take(id)) disconnect(connection);
    QList<QMetaObject::Connection>& made = m_connections[id];
    m_connectedEngines[id] = engine;
    made << connect(device, &DeviceIteminfo::AttendanceSearchFail, this, [this, id] { OnSearchFail(id); });
    made << connect(engine, &FaceOperateObj::AddGroupFinish, this, [this, id](int ret) { OnAddGroupFinish(id, ret); });
    made << connect(engine, &FaceOperateObj::FaceConfigFaceReq, this,
                    [this, id](QJsonObject reply) { OnFaceConfigFaceReq(id, reply); });
    made << connect(engine, &FaceOperateObj::modFaceResult, this, [this, id](int ret) { OnModifyFaceFinish(id, ret); });
}

void VNFaceConfigAddFaceDialog::AddGroupReq(DeviceIteminfo* device)
{
    m_targets[device->ID].step = Step::Group;
    const QJsonObject group{{key(FaceMsg::kName), ui->m_pComboxGroup->currentText()},
                            {key(kDetectType), 0},
                            {key(FaceMsg::kId), -1}};
    const QJsonObject data{{key(FaceMsg::kMsgId), key(FaceMsg::kTagFaceConfig)},
                           {key(FaceMsg::kGroup), QJsonArray{group}}};
    device->m_faceOperate->OnOperateRsp(request(FaceMsg::kAddGroup, data), device);
}

void VNFaceConfigAddFaceDialog::AddFaceInfoReq(DeviceIteminfo* device, qint64 grpId)
{
    const QJsonObject face = faceOfForm(grpId);
    const QJsonObject data{{key(FaceMsg::kMsgId), key(FaceMsg::kTagFaceConfig)},
                           {key(FaceMsg::kFaceInfo), QJsonArray{face}}};
    m_targets[device->ID].step = Step::Face;
    if (device->m_faceOperate != nullptr) {
        device->m_faceOperate->OnOperateRsp(request(isEditing() ? FaceMsg::kModifyFaces : FaceMsg::kAddFaces, data),
                                            device);
    }
    if (!isEditing()) m_addFaceObj = face;

    if (m_pModel == nullptr) return;
    for (const int row : m_pModel->getChkLs()) {
        const ApplyToDevice record = m_pModel->rowAt(row);
        if (record.usable == 0) {
            m_pModel->setResultByDevice(record.devId, kRowUnsupported);
        } else if (record.devId == device->ID) {
            m_pModel->setResultByDevice(record.devId, isEditing() ? kRowEditing : kRowAdding);
        }
    }
}

void VNFaceConfigAddFaceDialog::OnAddGroupFinish(quint64 devId, int ret)
{
    const auto target = m_targets.find(devId);
    if (target == m_targets.end() || target->step != Step::Group) return;
    DeviceIteminfo* device = target->device;
    if (ret != 0 || device == nullptr) {
        target->step = Step::Settled;
        faceText::toast(kTextGroupFailed);
        endWaitWhenSettled();
        return;
    }
    // The engine has merged the groups the reply listed into this device's map.
    AddFaceInfoReq(device, IsHaveGroup(device->m_faceGroups));
}

void VNFaceConfigAddFaceDialog::OnFaceConfigFaceReq(quint64 devId, const QJsonObject& rootObj)
{
    const QString type = rootObj.value(key(FaceMsg::kMsgType)).toString();
    const QJsonObject data = rootObj.value(key(FaceMsg::kData)).toObject();
    if (type != QLatin1String(FaceMsg::kAddFaces) ||
        data.value(key(FaceMsg::kMsgId)).toString() != QLatin1String(FaceMsg::kTagFaceConfig)) {
        return;
    }
    OnAddFaceFinish(devId, firstResult(data));
}

void VNFaceConfigAddFaceDialog::OnAddFaceFinish(quint64 devId, int ret)
{
    const auto target = m_targets.constFind(devId);
    if (target == m_targets.constEnd() || target->step != Step::Face || isEditing()) return;
    settle(devId, ret == 0);
}

void VNFaceConfigAddFaceDialog::OnModifyFaceFinish(quint64 devId, int ret)
{
    const auto target = m_targets.constFind(devId);
    if (target == m_targets.constEnd() || target->step != Step::Face || !isEditing()) return;
    settle(devId, ret == 0);
}

void VNFaceConfigAddFaceDialog::OnSearchFail(quint64 devId)
{
    const auto target = m_targets.constFind(devId);
    if (target == m_targets.constEnd() || target->step == Step::Settled) return;
    faceText::toast(kTextFailed);
    settle(devId, false);
}

void VNFaceConfigAddFaceDialog::settle(quint64 devId, bool ok)
{
    Target& target = m_targets[devId];
    const bool faceSent = target.step == Step::Face;
    target.step = Step::Settled;
    if (faceSent && m_pModel != nullptr) {
        const int row = m_pModel->rowOfDevice(devId);
        const QString waiting = isEditing() ? kRowEditing : kRowAdding;
        if (row >= 0 && m_pModel->rowAt(row).result == waiting) {
            const QString done = isEditing() ? (ok ? kRowEdited : kRowEditFailed) : (ok ? kRowAdded : kRowAddFailed);
            m_pModel->setResultByDevice(devId, done);
        }
    }
    endWaitWhenSettled();
}

void VNFaceConfigAddFaceDialog::endWaitWhenSettled()
{
    for (const Target& target : qAsConst(m_targets)) {
        if (target.step != Step::Settled) return;
    }
    stopWaitForDialg();
}

void VNFaceConfigAddFaceDialog::startWaitForDialg(QWidget* parent)
{
    for (const Target& target : qAsConst(m_targets)) {
        if (target.step != Step::Settled) {
            faceWait::start(m_pWaitDlg, parent, m_pTimer, m_nWaitGuardMs);
            return;
        }
    }
}

void VNFaceConfigAddFaceDialog::stopWaitForDialg()
{
    m_pTimer->stop();
    faceWait::end(m_pWaitDlg);
}
