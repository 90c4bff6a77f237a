/*
 * Sends the firmware check by HTTP or FTP and turns the FTP answer into a notice. The silent check
 * stores vendor, device and route, and a later check by the operator reuses them, so the silent
 * check has to come first. An HTTP check is queued to the parameter worker and leaves no session;
 * an FTP check opens a remote test session whose handle the caller keeps and gives back for
 * closing.
 */
#include "vnUpgrade.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <climits>
#include <cmath>

#include "DevParams.h"
#include "DeviceIteminfo.h"
#include "VNDevParamWrap.h"
#include "devBase.h"
#include "vnDevWrap.h"

namespace {

constexpr int kReportRequestCommand = 0;
const char kFtpCheckRequest[] = "{}";

}  // namespace

vnUpgrade::vnUpgrade(QObject* parent) : QObject(parent) {}

bool vnUpgrade::checkedInt(const QJsonValue& value, int& out)
{
    if (!value.isDouble()) {
        return false;
    }
    const double d = value.toDouble();
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. 3.0 passes as 3, while 3.5 differs from its floor and is refused.
    if (!std::isfinite(d) || d != std::floor(d) || d < double(INT_MIN) || d > double(INT_MAX)) {
        return false;
    }
    out = int(d);
    return true;
}

void vnUpgrade::postHttpCheck(devBase* dev)
{
    vnDevWrap* worker = vnDevWrap::getDevWrap();
    if (worker == nullptr || dev == nullptr) {
        return;
    }
    worker->postSimpleMsgToDev(m_vendor, dev->device, kReportRequestCommand, kHttpCheckSubType, m_device);
}

void* vnUpgrade::startFtpCheck(devBase* dev)
{
    if (dev == nullptr) {
        return nullptr;
    }
    _VNRemote_Test_ test{kFtpCheckKind, QString::fromLatin1(kFtpCheckRequest), m_device};
    return dev->remoteTestStart(test);
}

void* vnUpgrade::autoCheckFtpUpgrade(DeviceIteminfo* device)
{
    if (device == nullptr || device->m_paramWrap == nullptr) {
        return nullptr;
    }
    // The members are set before either route starts, since both helpers take the requester from
    // m_device and the HTTP one also reads m_vendor.
    m_silentCheck = true;
    m_vendor = device->FactoryType;
    m_device = device;
    if (device->m_paramWrap->isSupportHttpUpgrade()) {
        m_ftpRoute = false;
        postHttpCheck(device->m_dev);
        return nullptr;
    }
    if (device->m_paramWrap->isSupportFtpUpgrade()) {
        m_ftpRoute = true;
        return startFtpCheck(device->m_dev);
    }
    return nullptr;
}

void vnUpgrade::upgradeDev(devBase* dev, void** session)
{
    if (!m_ftpRoute) {
        postHttpCheck(dev);
        return;
    }
    if (dev == nullptr || session == nullptr) {
        return;
    }
    // The old session is stopped before its handle is overwritten, or nothing could stop it any
    // more. If the new start yields null, the caller is left with no session.
    closeSession(dev, session);
    *session = startFtpCheck(dev);
}

int vnUpgrade::analysisData(const QJsonObject& info)
{
    // Checked reads: a value of the wrong type counts as missing.
    const QJsonValue type = info.value(QStringLiteral("msgType"));
    if (!type.isString() || type.toString() != QLatin1String("getFtpUpgradeInfo")) {
        return kNotFtpNotice;
    }
    // Stays 0 when checkedInt refuses the value, because a refusal leaves its output untouched.
    int files = 0;
    checkedInt(info.value(QStringLiteral("data")).toObject().value(QStringLiteral("NewFtpUpgradeFile")), files);
    return files;
}

void vnUpgrade::closeSession(devBase* dev, void** session)
{
    if (!session || !*session) {
        return;
    }
    if (dev) {
        dev->remoteTestStop(*session);
    }
    *session = nullptr;
}

// Builds the notice that analysisData reads: the answer {"status": 2} becomes a notice with
// NewFtpUpgradeFile 2, for which analysisData returns 2.
QJsonObject vnUpgrade::createData(QString& answer)
{
    // A text that is no JSON object counts as an answer without "status".
    const QJsonObject reply = QJsonDocument::fromJson(answer.toUtf8()).object();
    int files = 0;
    checkedInt(reply.value(QStringLiteral("status")), files);
    QJsonObject data;
    data.insert(QStringLiteral("NewFtpUpgradeFile"), files);
    m_checkAnswer = QJsonObject();
    m_checkAnswer.insert(QStringLiteral("msgType"), QStringLiteral("getFtpUpgradeInfo"));
    m_checkAnswer.insert(QStringLiteral("data"), data);
    return m_checkAnswer;
}
