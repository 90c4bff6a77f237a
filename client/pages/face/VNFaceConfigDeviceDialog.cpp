#include "VNFaceConfigDeviceDialog.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QTimer>

#include "ApplyToDevice.h"
#include "DeviceIteminfo.h"
#include "FaceDbDeviceTable.h"
#include "FaceDbDeviceWait.h"
#include "FaceMessages.h"
#include "FaceOperateObj.h"
#include "FaceTexts.h"
#include "Model_ServiceLocator.h"
#include "VNApplyToDeviceModel.h"
#include "ui_VNFaceConfigDeviceDialog.h"

// Helpers of this file only, in a namespace of their own: the sources of the face pages are
// compiled in batches, where file-local names of two sources would meet.
namespace faceDeleteDialog {

constexpr int kTextOk = 754;

const char* const kMd5 = "MD5";

// Row texts of the device check list, and the notice of a refused delete.
const QString kRowDeleting = QStringLiteral("Deleting face");
const QString kRowUnsupported = QStringLiteral("Device not supported");
const QString kRowDeleted = QStringLiteral("Delete complete");
const QString kDeleteFailed = QStringLiteral("Delete Face failed");

// The first element of "Result" (an array, or a bare number); missing or empty reads as
// success, anything but a number as a failure.
int firstResult(const QJsonObject& data)
{
    QJsonValue result = data.value(faceText::key(FaceMsg::kResult));
    if (result.isArray()) {
        const QJsonArray codes = result.toArray();
        if (codes.isEmpty()) return 0;
        result = codes.at(0);
    }
    if (result.isUndefined() || result.isNull()) return 0;
    return result.isDouble() ? result.toInt(-1) : -1;
}

}  // namespace faceDeleteDialog

int VNFaceConfigDeviceDialog::s_defaultWaitGuardMs = VNFaceConfigDeviceDialog::kWaitGuardMs;

void VNFaceConfigDeviceDialog::setDefaultWaitGuardMs(int ms)
{
    s_defaultWaitGuardMs = ms;
}

int VNFaceConfigDeviceDialog::defaultWaitGuardMs()
{
    return s_defaultWaitGuardMs;
}

VNFaceConfigDeviceDialog::VNFaceConfigDeviceDialog(QWidget* parent, DeviceIteminfo* device)
    : Widget_DialogBase(parent),
      ui(new Ui::VNFaceConfigDeviceDialog),
      m_pDevice(device),
      m_pModel(Model_ServiceLocator::getApplyToDeviceModel())
{
    ui->setupUi(this);
    init();
    CreateConnect();
}

VNFaceConfigDeviceDialog::~VNFaceConfigDeviceDialog()
{
    delete m_pWait;
    delete ui;
}

void VNFaceConfigDeviceDialog::init()
{
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    m_pWait = new FaceDbDeviceWait(this, m_pTimer, s_defaultWaitGuardMs);
    ui->m_pBtnOk->setText(faceText::text(faceDeleteDialog::kTextOk));

    const FaceDbDeviceTable::Parts parts =
        FaceDbDeviceTable::setUp(ui->m_pViewDev, m_pModel, m_pDevice != nullptr ? m_pDevice->Name : QString());
    m_pDelegate = parts.delegate;
    m_pHeaderChk = parts.headerBox;
    // The form's 600 pixels would hide the result column.
    FaceDbDeviceTable::widenToColumns(this, ui->m_pViewDev);
}

void VNFaceConfigDeviceDialog::setWaitGuardMs(int ms)
{
    m_pWait->setGuardMs(ms);
}

int VNFaceConfigDeviceDialog::waitGuardMs() const
{
    return m_pWait->guardMs();
}

bool VNFaceConfigDeviceDialog::isWaiting() const
{
    return m_pWait->isWaiting();
}

void VNFaceConfigDeviceDialog::CreateConnect()
{
    connect(ui->m_pBtnOk, &QPushButton::clicked, this, &VNFaceConfigDeviceDialog::OnBtnOkClick);
    connect(m_pTimer, &QTimer::timeout, this, &VNFaceConfigDeviceDialog::stopWaitForDialg);
    connect(m_pHeaderChk, &QCheckBox::clicked, this, &VNFaceConfigDeviceDialog::headerCheckBoxRsp);
    if (m_pModel == nullptr) return;
    connect(this, &VNFaceConfigDeviceDialog::headerViewStateChange, m_pModel,
            &VNApplyToDeviceModel::headerViewStateToTable);
    connect(m_pModel, &VNApplyToDeviceModel::checkStateToHeaderView, this,
            &VNFaceConfigDeviceDialog::tableItemChangedRsp);
    m_pModel->init();
}

// ---- the device table ----

void VNFaceConfigDeviceDialog::tableItemChangedRsp(int state)
{
    FaceDbDeviceTable::showHeaderState(m_pHeaderChk, state);
}

void VNFaceConfigDeviceDialog::headerCheckBoxRsp()
{
    emit headerViewStateChange(FaceDbDeviceTable::clickedHeaderState(m_pHeaderChk));
}

void VNFaceConfigDeviceDialog::getSelDeviceInfoByTable(QList<DeviceIteminfo*>& out) const
{
    out = FaceDbDeviceTable::checkedDevices(m_pModel);
}

// ---- deleting ----

QJsonObject VNFaceConfigDeviceDialog::deleteRequest() const
{
    using faceText::key;
    QJsonArray faces;
    for (const QJsonObject& face : m_lsFaceInfo) {
        faces.append(QJsonObject{{key(faceDeleteDialog::kMd5), face.value(key(faceDeleteDialog::kMd5))}});
    }
    const QJsonObject data{{key(FaceMsg::kMsgId), key(FaceMsg::kTagFaceConfig)},
                           {key(FaceMsg::kCount), faces.size()},
                           {key(FaceMsg::kFaceInfo), faces}};
    return QJsonObject{{key(FaceMsg::kMsgType), key(FaceMsg::kDeleteFaces)}, {key(FaceMsg::kData), data}};
}

void VNFaceConfigDeviceDialog::OnBtnOkClick()
{
    QList<DeviceIteminfo*> devices;
    getSelDeviceInfoByTable(devices);

    // Each press is a new delete: answers still owed to an earlier one no longer count.
    m_pWait->clear();
    const QJsonObject request = deleteRequest();
    for (DeviceIteminfo* device : qAsConst(devices)) {
        if (device->m_faceOperate == nullptr) continue;
        connectDevice(device);
        m_pWait->expect(device->ID);
        device->m_faceOperate->OnOperateRsp(request, device);
        if (m_pModel == nullptr) continue;
        for (const int row : m_pModel->getChkLs()) {
            const ApplyToDevice record = m_pModel->rowAt(row);
            if (record.usable == 0) {
                m_pModel->setResultByDevice(record.devId, faceDeleteDialog::kRowUnsupported);
            } else if (record.devId == device->ID) {
                m_pModel->setResultByDevice(record.devId, faceDeleteDialog::kRowDeleting);
            }
        }
    }
    ui->m_pViewDev->viewport()->update();
    startWaitForDialg(nullptr);
}

void VNFaceConfigDeviceDialog::connectDevice(DeviceIteminfo* device)
{
    m_pWait->connectDevice(device, [this](DeviceIteminfo* dev, FaceOperateObj* engine, quint64 id) {
        return QList<QMetaObject::Connection>{
            connect(dev, &DeviceIteminfo::AttendanceSearchFail, this, [this, id] { OnSearchFail(id); }),
            connect(engine, &FaceOperateObj::FaceConfigFaceReq, this,
                    [this, id](QJsonObject reply) { OnFaceConfigFaceReq(id, reply); }),
        };
    });
}

void VNFaceConfigDeviceDialog::OnFaceConfigFaceReq(quint64 devId, const QJsonObject& rootObj)
{
    using faceText::key;
    // The page's own listing answers come on the same signal.
    const QJsonObject data = rootObj.value(key(FaceMsg::kData)).toObject();
    if (rootObj.value(key(FaceMsg::kMsgType)).toString() != QLatin1String(FaceMsg::kDeleteFaces) ||
        data.value(key(FaceMsg::kMsgId)).toString() != QLatin1String(FaceMsg::kTagFaceConfig)) {
        return;
    }
    OnDeleteFaceFinish(devId, faceDeleteDialog::firstResult(data));
}

void VNFaceConfigDeviceDialog::OnDeleteFaceFinish(quint64 devId, int ret)
{
    // Only a device this delete asked, and only its first answer, settles a row.
    if (!m_pWait->answered(devId)) return;
    if (ret != 0) faceText::toast(faceDeleteDialog::kDeleteFailed);
    if (m_pModel != nullptr) {
        const int row = m_pModel->rowOfDevice(devId);
        if (row >= 0 && m_pModel->rowAt(row).result == faceDeleteDialog::kRowDeleting) {
            m_pModel->setResultByDevice(devId,
                                        ret == 0 ? faceDeleteDialog::kRowDeleted : faceDeleteDialog::kDeleteFailed);
        }
    }
    ui->m_pViewDev->viewport()->update();
    m_pWait->endWhenAllAnswered();
}

void VNFaceConfigDeviceDialog::OnSearchFail(quint64 devId)
{
    // The device reported a failure while the delete was owed: the delete did not happen.
    OnDeleteFaceFinish(devId, -1);
}

// ---- waiting ----

void VNFaceConfigDeviceDialog::startWaitForDialg(QWidget* parent)
{
    // With nothing sent there is nothing to wait for.
    m_pWait->start(parent);
}

void VNFaceConfigDeviceDialog::stopWaitForDialg()
{
    m_pWait->stop();
}
