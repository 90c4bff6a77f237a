#include "vnWebPage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QGridLayout>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "DevParams.h"
#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "QPicDataEvent.h"
#include "ResFun.h"
#include "VNDevParamWrap.h"
#include "VNEventTypes.h"
#include "VNPlay.h"
#include "VNWebClientDef.h"
#include "devBase.h"
#include "param_registry.h"
#include "vnDevWrap.h"
#include "vnWebJson.h"
#include "vnWebPageCommands.h"
#include "vnWebPageReports.h"
#include "vnWebServer.h"
#include "vnWebView.h"

namespace {

constexpr int kKeepAliveMs = 500;
constexpr int kSilentMs = 401;
constexpr int kLoginResponseBytes = 2 * 1024 * 1024;
// The report requests of a login reply (device message type 890 through command 0).
constexpr int kReportRequestCommand = 0;
constexpr int kChannelInfoReport = 611;
constexpr int kAllStatusReport = 610;
constexpr int kCloudCertificateCommand = 824;
// The answer to a parameter request for a device that is not logged in.
constexpr const char* kOfflineAnswer = "offline";

Json::Value textArray(const std::vector<std::string>& texts)
{
    Json::Value array(Json::arrayValue);
    for (const std::string& text : texts) array.append(text);
    return array;
}

Json::Value formObject(const ParamForm& form)
{
    Json::Value object(Json::objectValue);
    object["Keys"] = textArray(form.keys);
    object["Switches"] = textArray(form.switches);
    if (!form.secrets.empty()) object["Secrets"] = textArray(form.secrets);
    // What the page's writer writes back, where the kit could say: every other key is text.
    if (form.writesKnown) {
        object["Writes"] = textArray(form.writes);
        Json::Value texts(Json::objectValue);
        for (const auto& text : form.texts) texts[text.first] = Json::UInt64(text.second);
        object["Texts"] = texts;
        object["Secrets"] = textArray(form.secrets);
        object["Ports"] = textArray(form.ports);
    }
    return object;
}

// A secret's bytes never reach the page: each text under a secret key becomes whether it is
// set. The page sends a secret back only as a typed text; the kit writes anything else back
// as the device sent it.
void hideSecrets(Json::Value& node, const std::vector<std::string>& secrets)
{
    if (node.isArray()) {
        for (Json::Value& element : node) hideSecrets(element, secrets);
        return;
    }
    if (!node.isObject()) return;
    for (const std::string& name : node.getMemberNames()) {
        Json::Value& member = node[name];
        if (member.isString() && std::find(secrets.begin(), secrets.end(), name) != secrets.end()) {
            member = Json::Value(!member.asString().empty());
        } else {
            hideSecrets(member, secrets);
        }
    }
}

QString clockText()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}

std::string streamName(int type)
{
    switch (type) {
    case 0:
        return "main stream";
    case 2:
        return "mobile stream";
    default:
        return "sub stream";
    }
}

bool flagOf(const Json::Value& object, const char* key)
{
    const Json::Value& v = vnWebJson::member(object, key);
    if (v.isBool()) return v.asBool();
    return v.isIntegral() && v.asLargestInt() != 0;
}

int64_t numberOf(const Json::Value& object, const char* key)
{
    const Json::Value& v = vnWebJson::member(object, key);
    return v.isIntegral() ? v.asLargestInt() : 0;
}

// IP channels: more channels than analog ones, or a recorder of network cameras. PTZ: a PTZ
// camera, or analog channels (PTZ over the serial line) unless the device hides PTZ.
Json::Value deviceKinds(const Json::Value& login)
{
    Json::Value kinds(Json::objectValue);
    const int64_t analog = numberOf(login, "AnalogChNum");
    kinds["IpChannels"] = numberOf(login, "ChannelNum") > analog || flagOf(login, "NvrFlag");
    kinds["FishEye"] = flagOf(vnWebJson::member(login, "FishEye"), "isFishEye");
    kinds["Ptz"] = flagOf(login, "PtzSupported") || flagOf(vnWebJson::member(login, "autoFocus"), "PTZVersion") ||
                   (analog > 0 && !flagOf(login, "PtzHiddenFlag"));
    return kinds;
}

}  // namespace

vnWebPage::vnWebPage(QWidget* parent)
    : QWidget(parent)
    , m_hostWindow(parent)
    , m_setUpTime(QDateTime::currentDateTime())
{
    // Kept for a build on the other web engine; Qt WebKit does not read it.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu")) {
        flags.append(" --disable-gpu");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
    qDebug() << "get chromiumFlags1:" << flags;

    resize(655, 484);
    setWindowTitle(QStringLiteral("Form"));
    m_layout = new QGridLayout(this);
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_view = new vnWebView(this);
    // Found by this name by whoever drives the pages from outside (the whole-client tests).
    m_view->setObjectName(QStringLiteral("webView"));
    if (Model_ServiceLocator::vn_nLoginType == 0) {
        // The settings dialog opens over the main window and fits inside its smallest size
        // (1060 x 720 with the dialog's frame); the dialog can be maximised for more room.
        m_view->setMinimumSize(900, 600);
    } else {
        m_view->setMinimumSize(964, 680);
    }
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_layout->addWidget(m_view, 0, 0, 1, 1);

    // The command family makes the parameter file writer and connects it to writeFileSlot.
    m_commands = std::make_unique<vnWebPageCommands>(this);
    m_reports = std::make_unique<vnWebPageReports>(this);

    m_server = new vnWebServer(this);
    connect(m_server, &vnWebServer::startStream, this, &vnWebPage::startStream);

    connect(m_view, &vnWebView::recvMsg, this, &vnWebPage::recvFromWeb);
    connect(m_view, &vnWebView::pageLoadFinished, this, &vnWebPage::pageLoadFinished);
    connect(m_view, &vnWebView::sendLoginRsp, this, &vnWebPage::LoginRspToWeb);
    connect(m_view, &vnWebView::closeVideo, this, &vnWebPage::stopStream);
    connect(m_view, &vnWebView::remoteTestSig, this, &vnWebPage::remoteTest);
    connect(m_view, &vnWebView::openNewUrl, this, &vnWebPage::reqOpenNewUrl);
    connect(m_view, &vnWebView::faceWebSig, this, &vnWebPage::faceWebReq);
    connect(m_view, &vnWebView::upgradeWebReq, this, &vnWebPage::upgradeWebRsp);
    connect(m_view, &vnWebView::paramPagesReq, this, &vnWebPage::sendParamPages);
    // Emitted on an SDK thread: the automatic connection queues it to the GUI thread.
    connect(this, &vnWebPage::sendSyncJson, this, &vnWebPage::sendSyncJsonRsp);

    m_blackPicture = QPixmap(ResFun::GetPngResUrlByName(QStringLiteral("file/black")));
}

vnWebPage::~vnWebPage()
{
    // Every job the page runs on the device ends with it, whatever the login type: a job
    // left running would post to, or call back into, a page that no longer exists.
    endAllJobs();
    if (m_keepAliveTimer != nullptr) m_keepAliveTimer->stop();
    if (m_commands) m_commands->stopFileWriter();
    if (vnDevWrap* worker = vnDevWrap::getDevWrap()) worker->RemoveWebRemoteMap(this);
    // The families go before the widgets they use.
    m_commands.reset();
    m_reports.reset();
}

DeviceIteminfo* vnWebPage::device() const
{
    return m_device.data();
}

devBase* vnWebPage::liveFacade()
{
    if (m_device == nullptr || m_device->m_loginStatus != DeviceIteminfo::kStatusSuccess || m_device->m_dev == nullptr) {
        m_facade = nullptr;
        return nullptr;
    }
    m_facade = m_device->m_dev;
    return m_facade;
}

void* vnWebPage::loginHandle()
{
    devBase* facade = liveFacade();
    return facade != nullptr ? facade->device : nullptr;
}

void vnWebPage::setDev(DeviceIteminfo* device)
{
    if (device == nullptr || device == m_device) return;
    if (m_device != nullptr) disconnect(m_device, nullptr, this, nullptr);
    m_device = device;
    connect(device, &DeviceIteminfo::webConnectstatus, this, &vnWebPage::connectStatus);
    connect(device, &DeviceIteminfo::AlarmRptSgl, this, &vnWebPage::AlarmRpt);
    connect(device, &DeviceIteminfo::faceLinkStatus, this, &vnWebPage::faceLinkStatusRsp);
    connect(device, &DeviceIteminfo::faceWebParam, this, &vnWebPage::faceWebParamRsp);
}

void vnWebPage::startPage(int vendorType, QString edition, QString language)
{
    if (m_started || m_device == nullptr) return;
    m_vendorType = vendorType;
    m_language = language;
    const VNWebClientDef* definitions = VNWebClientDef::instance();
    m_clientType = definitions != nullptr ? definitions->getClientType(edition) : VNWebClientDef::kUnknownClientType;
    m_started = true;
    int uiType = m_device->m_paramWrap != nullptr ? m_device->m_paramWrap->getDevUIType() : 0;
    if (uiType < 4) uiType = 40;
    QString url = QStringLiteral("qrc:/www/res/login.html?UiType=%1").arg(uiType);
    m_view->startLoadPage(url);
}

void vnWebPage::endAllJobs()
{
    CloseAllStream();
    closeJsonHandle();
}

void vnWebPage::closeJsonHandle()
{
    if (m_asyncJsonHandle == nullptr) return;
    void* handle = m_asyncJsonHandle;
    m_asyncJsonHandle = nullptr;
    if (m_device != nullptr && m_device->m_dev != nullptr) m_device->m_dev->stopAsyncJson(handle);
}

void vnWebPage::CloseAllStream()
{
    // The jobs belong to the device's current facade; a facade that is gone took its jobs
    // with it, and job handles are never given twice.
    devBase* facade = m_device != nullptr ? m_device->m_dev : nullptr;
    if (m_remoteTestHandle != nullptr) {
        if (facade != nullptr) facade->remoteTestStop(m_remoteTestHandle);
        m_remoteTestHandle = nullptr;
    }
    if (m_upgradeHandle != nullptr) {
        if (facade != nullptr) facade->upgradeStop(m_upgradeHandle);
        m_upgradeHandle = nullptr;
    }
    // The preview's keep-alive ends with it: the pages get no pictures of a closed preview.
    if (m_previewHandle != nullptr) stopStream();
}

void vnWebPage::SendChangeSize(int width, int height)
{
    m_hostWidth = width;
    m_hostHeight = height;
    Json::Value data(Json::objectValue);
    data["width"] = width;
    data["height"] = height;
    data["Code"] = 0;
    sendMsgToWeb(0, 57, data);
}

void vnWebPage::sendMsgToWeb(unsigned int subType, unsigned int mainType, Json::Value& data, unsigned int page)
{
    Json::Value message(Json::objectValue);
    message["MainType"] = mainType;
    message["SubType"] = subType;
    qDebug() << "sendmsgtoweb m:" << mainType << "s:" << subType << "page:" << page;
    switch (mainType) {
    case 0:
        if (subType == 101) {
            Json::Value login(Json::objectValue);
            login["LoginRsp"] = data;
            login["EncodePWD"] = "EncodePassword";
            message["Data"] = login;
        }
        break;
    case 3:
    case 6:
    case 7:
    case 54:
    case 55:
    case 56:
    case 57:
    case 58:
        message["Data"] = data;
        break;
    case 5: {
        Json::Value answer(Json::objectValue);
        // How the settings form shows a read: the keys in their record's order, the switches
        // and what the writer writes back, beside the answer, which stays as the page gave it
        // but for its secrets.
        if (subType == 0 && (data.isObject() || data.isArray())) {
            const ParamForm form = vnwrap::param_form(int32_t(page));
            if (!form.empty()) answer["Form"] = formObject(form);
            hideSecrets(data, form.secrets);
        }
        answer["ParamData"] = data;
        answer["Page"] = page;
        message["Data"] = answer;
        break;
    }
    default:
        return;
    }
    m_view->sendMsg(message);
}

void vnWebPage::sendParamAnswer(unsigned int subType, Json::Value& data, unsigned int page, int code,
                                const Json::Value& reason)
{
    if (code == 0) {
        sendMsgToWeb(subType, 5, data, page);
        return;
    }
    Json::Value message(Json::objectValue);
    message["MainType"] = 5;
    message["SubType"] = subType;
    Json::Value answer(Json::objectValue);
    answer["ParamData"] = data;
    answer["Page"] = page;
    answer["Code"] = code;
    if (reason.isObject()) answer["Reason"] = reason;
    message["Data"] = answer;
    m_view->sendMsg(message);
}

void vnWebPage::sendParamPages()
{
    Json::Value keys(Json::arrayValue);
    for (const int32_t message : vnwrap::registered_param_messages()) keys.append(Json::Int(message));
    Json::Value data(Json::objectValue);
    data["Keys"] = keys;
    // What the device has, as its login answer tells, so that the page lists only the pages
    // that fit it; absent when there is no login answer to read.
    if (readLoginResponse()) data["Device"] = deviceKinds(m_loginRsp);
    sendMsgToWeb(0, 58, data);
}

void vnWebPage::sendErrno(int subType, int page)
{
    Json::Value message(Json::objectValue);
    message["MainType"] = 5;
    message["SubType"] = subType;
    Json::Value answer(Json::objectValue);
    answer["ParamData"] = "err";
    answer["Page"] = page;
    message["Data"] = answer;
    m_view->sendMsg(message);
}

Json::Value vnWebPage::handOffObject() const
{
    Json::Value handOff(Json::objectValue);
    handOff["defaultLg"] = m_language.toStdString();
    handOff["ip"] = "127.0.0.1";
    handOff["port"] = m_server->port();
    // The picture server serves only request lines that carry its secret.
    handOff["key"] = m_server->secret().toStdString();
    handOff["version"] = m_clientType;
    handOff["logo"] = m_clientType;
    handOff["width"] = m_hostWindow != nullptr ? m_hostWidth : 0;
    handOff["height"] = m_hostWindow != nullptr ? m_hostHeight : 0;
    if (m_device != nullptr) {
        handOff["user"] = m_device->User.toStdString();
        // None of our pages reads the password: it is never handed to them.
        handOff["password"] = "";
        handOff["logintype"] = m_device->isP2pLogin() ? 1 : 0;
        if (m_device->m_paramWrap != nullptr) handOff["UiType"] = m_device->m_paramWrap->getDevUIType();
    } else {
        handOff["logintype"] = 0;
    }
    return handOff;
}

void vnWebPage::pageLoadFinished(bool ok)
{
    (void)ok;
    qDebug() << "start pageLoadFinished  time:" << m_setUpTime.secsTo(QDateTime::currentDateTime())
             << "curtime:" << clockText() << "client type:" << m_clientType;
    QJsonObject notice;
    notice.insert(QStringLiteral("msgID"), 0);
    notice.insert(QStringLiteral("data"), QString::fromStdString(vnWebJson::styledWrite(handOffObject())));
    m_view->sendQtJsonToWeb(notice);
    if (m_device != nullptr && !m_device->m_faceLinkStatus.isEmpty()) faceLinkStatusRsp(m_device->m_faceLinkStatus);
}

bool vnWebPage::readLoginResponse()
{
    devBase* facade = liveFacade();
    if (facade == nullptr) return false;
    int channels = 0;
    int analog = 0;
    if (facade->getchNums(channels, analog)) m_channelCount = channels;
    m_deviceType = facade->getDevType();
    std::unique_ptr<char[]> buffer(new char[kLoginResponseBytes]());
    if (!facade->getDevRspchar(buffer.get(), kLoginResponseBytes)) return false;
    buffer[kLoginResponseBytes - 1] = '\0';
    m_loginRsp = Json::Value();
    if (!vnWebJson::parse(std::string(buffer.get()), m_loginRsp)) return false;
    const Json::Value& alarm = vnWebJson::member(m_loginRsp, "GetAlarmChns");
    m_alarmChannels = alarm.isBool() ? alarm.asBool() : (alarm.isIntegral() && alarm.asLargestInt() != 0);
    return true;
}

void vnWebPage::LoginRspToWeb(bool bweb)
{
    qDebug() << "start LoginRspToWeb  time:" << m_setUpTime.secsTo(QDateTime::currentDateTime())
             << "curtime:" << clockText();
    if (!readLoginResponse()) return;
    sendMsgToWeb(101, 0, m_loginRsp);
    if (!bweb) return;
    m_ready = true;
    vnDevWrap* worker = vnDevWrap::getDevWrap();
    void* handle = loginHandle();
    if (worker == nullptr || handle == nullptr) return;
    worker->postSimpleMsgToDev(m_vendorType, handle, kReportRequestCommand, kChannelInfoReport, this);
    worker->postSimpleMsgToDev(m_vendorType, handle, kReportRequestCommand, kAllStatusReport, this);
}

void vnWebPage::recvFromWeb(QString msg)
{
    Json::Value request;
    if (!vnWebJson::parse(msg, request) || !request.isObject()) return;
    const unsigned message = vnWebJson::readUInt(request, "message");
    const unsigned optType = vnWebJson::readUInt(request, "optType", 2);
    void* handle = loginHandle();
    vnDevWrap* worker = vnDevWrap::getDevWrap();
    if (handle == nullptr || worker == nullptr) {
        // Answered at once: nothing would ever answer a request that reaches no device, and the
        // page would wait for good.
        if (optType == 0 || optType == 1) {
            Json::Value offline(kOfflineAnswer);
            sendMsgToWeb(optType, 5, offline, message);
        }
        return;
    }
    if (optType == 1) {
        QString rewritten;
        if (!m_commands->importDVRparam(int(message), request, rewritten)) {
            Json::Value refused(Json::objectValue);
            refused["result"] = 0;
            sendMsgToWeb(1, 5, refused, message);
            return;
        }
        // The value to save is the text under "data"; the page number travels in the request.
        worker->postSetMsgToDev(0, handle, int(message), rewritten.isEmpty() ? msg : rewritten,
                                QString::fromStdString(vnWebJson::readString(request, "data")), this);
    } else if (optType == 0) {
        QString rewritten;
        if (!exportDVRparam(int(message), request, rewritten)) {
            sendErrno(0, int(message));
            return;
        }
        worker->postQueryMsgToDev(0, handle, int(message), rewritten.isEmpty() ? msg : rewritten, this);
    }
}

void vnWebPage::customEvent(QEvent* e)
{
    switch (int(e->type())) {
    case VNEvent::ParamQuery: {
        auto* answer = static_cast<QDevDataEvent*>(e);
        const int message = answer->value1();
        if (answer->value2() != 0) {
            Json::Value error("err");
            // A page that could say why it failed left its reason where the answer goes.
            Json::Value reason;
            if (answer->data() == nullptr || !vnWebJson::parse(std::string(answer->data()), reason)) reason = Json::Value();
            sendParamAnswer(0, error, unsigned(message), answer->value2(), reason);
            return;
        }
        const std::string text = answer->data() != nullptr ? std::string(answer->data()) : std::string();
        Json::Value parsed;
        if (vnWebJson::parse(text, parsed)) {
            sendMsgToWeb(0, 5, parsed, unsigned(message));
        } else {
            Json::Value raw(text);
            sendMsgToWeb(0, 5, raw, unsigned(message));
        }
        return;
    }
    case VNEvent::ParamSet: {
        auto* answer = static_cast<QDevDataEvent*>(e);
        Json::Value result(Json::objectValue);
        result["result"] = answer->value2() == 0 ? 1 : 0;
        // The key of a refused value, shown by the page as the field to mend.
        if (answer->value2() != 0 && answer->data() != nullptr && *answer->data() != '\0') {
            result["refusedKey"] = answer->data();
        }
        sendParamAnswer(1, result, unsigned(answer->value1()), answer->value2());
        return;
    }
    case VNEvent::SimpleCommand: {
        auto* answer = static_cast<QDevDataEvent*>(e);
        if (answer->value1() != kCloudCertificateCommand) return;
        Json::Value result(Json::objectValue);
        result["Code"] = answer->value2() == 0 ? 0 : 3;
        sendMsgToWeb(122, 7, result);
        return;
    }
    case VNEvent::Upgrade:
        m_commands->upgradeStatus(static_cast<QDevDataEvent*>(e));
        return;
    case VNEvent::Picture:
        onPicture(e);
        return;
    case VNEvent::RemoteTest:
        m_commands->remoteTestAnswer(static_cast<QDevDataEvent*>(e));
        return;
    default:
        QWidget::customEvent(e);
        return;
    }
}

void vnWebPage::startStream(int channel, int streamType)
{
    if (m_previewHandle != nullptr) {
        if (channel == m_previewChannel) return;
        stopStream();
    }
    devBase* facade = liveFacade();
    if (facade == nullptr || channel < 0 || channel >= m_channelCount) return;
    m_previewChannel = channel;
    if (m_device->m_paramWrap != nullptr && !m_device->m_paramWrap->isSupportMobileStream(qulonglong(channel))) {
        streamType = 1;
    }
    m_server->clearLastPicture();
    Json::Value request(Json::objectValue);
    request["channel"] = channel;
    request["stream type"] = streamName(streamType);
    request["auto connect"] = true;
    const std::string text = vnWebJson::fastWrite(request);
    _Stream_Params_ params = makeStreamParams(this, this, text.c_str());
    params.pictureCallback = &vnWebPage::pictureCallback;
    m_previewHandle = facade->startPreview(params);
    m_lastPictureTime = QTime::currentTime();
    if (m_keepAliveTimer == nullptr) {
        m_keepAliveTimer = new QTimer(this);
        m_keepAliveTimer->setInterval(kKeepAliveMs);
        connect(m_keepAliveTimer, &QTimer::timeout, this, &vnWebPage::keepAlive);
    }
    m_keepAliveTimer->start();
}

void vnWebPage::stopStream()
{
    if (m_previewHandle != nullptr) {
        if (m_device != nullptr && m_device->m_dev != nullptr) m_device->m_dev->stopPreview(m_previewHandle);
        m_previewHandle = nullptr;
        qDebug() << "close video";
    }
    m_server->clearLastPicture();
    if (m_keepAliveTimer != nullptr) m_keepAliveTimer->stop();
}

void vnWebPage::pictureCallback(const VNPlayPictureInfo* picture, void* user)
{
    if (picture == nullptr) return;
    // The user is the preview's session record; it is read, and the picture posted, only
    // while the session is registered, so a stopped preview's picture reaches nobody.
    std::shared_lock<WriterFirstLock> lock(devBase::m_mutex);
    auto* record = static_cast<SessionRecord*>(user);
    if (record == nullptr || !devBase::m_previews.contains(record) || record->receiver == nullptr) return;
    const int size = picture->bmp != nullptr && picture->size > 0 ? picture->size : 0;
    QCoreApplication::postEvent(record->receiver,
                                new QPicDataEvent(VNEvent::Picture,
                                                  const_cast<char*>(reinterpret_cast<const char*>(picture->bmp)),
                                                  size, picture->timeStamp, record->user));
}

void vnWebPage::sendTimestampNotice(const QString& stamp)
{
    Json::Value data(Json::objectValue);
    data["timestamp"] = stamp.toStdString();
    QJsonObject notice;
    notice.insert(QStringLiteral("msgID"), 2);
    notice.insert(QStringLiteral("data"), QString::fromStdString(vnWebJson::styledWrite(data)));
    m_view->sendQtJsonToWeb(notice);
}

void vnWebPage::onPicture(QEvent* e)
{
    auto* picture = static_cast<QPicDataEvent*>(e);
    sendTimestampNotice(QString::number(picture->time()));
    if (picture->len() <= 0 || picture->data() == nullptr) return;
    m_lastPictureTime = QTime::currentTime();
    m_server->onPictur(reinterpret_cast<const unsigned char*>(picture->data()), picture->len());
}

void vnWebPage::keepAlive()
{
    if (m_blackPicture.isNull()) return;
    const QTime now = QTime::currentTime();
    int silent = m_lastPictureTime.isValid() ? m_lastPictureTime.msecsTo(now) : kSilentMs;
    // Past midnight the difference turns negative; the picture is silent all the same.
    if (silent < 0) silent += 24 * 3600 * 1000;
    if (silent < kSilentMs) return;
    // The wall clock's fields taken as UTC, in microseconds.
    QDateTime local = QDateTime::currentDateTime();
    const QDateTime asUtc(local.date(), local.time(), Qt::UTC);
    sendTimestampNotice(QString::number(asUtc.toMSecsSinceEpoch() * 1000));
    m_server->onPictur(m_blackPicture);
}

void vnWebPage::reqOpenNewUrl(QString url)
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(url.toLatin1())));
}

void vnWebPage::upgradeWebRsp()
{
    if (m_device != nullptr) m_device->upgradeDev(false);
}

void vnWebPage::writeFileSlot(int subType, Json::Value result)
{
    sendMsgToWeb(unsigned(subType), 55, result);
}

// Commands: the page routes, vnWebPageCommands does the work.
Json::Value vnWebPage::OnMsgRemoteUpgrade(const Json::Value& message, int subType)
{
    return m_commands->OnMsgRemoteUpgrade(message, subType);
}

void vnWebPage::OnMsgExportExcel(const Json::Value& data, int subType)
{
    m_commands->OnMsgExportExcel(data, subType);
}

void vnWebPage::OnMsgJsonAsync(const Json::Value& data)
{
    m_commands->OnMsgJsonAsync(data);
}

void vnWebPage::OnMsgSimpleCmd(const Json::Value& data)
{
    m_commands->OnMsgSimpleCmd(data);
}

void vnWebPage::OnMsgImExportParam(Json::Value& data, int subType)
{
    m_commands->OnMsgImExportParam(data, subType);
}

int vnWebPage::GetUpgradeFile(QString& path, QString selector)
{
    return m_commands->GetUpgradeFile(path, selector);
}

QString vnWebPage::getUpgradeFileType(long fileType)
{
    return vnWebPageCommands::getUpgradeFileType(fileType);
}

bool vnWebPage::exportDVRparam(int message, Json::Value& request, QString& rewritten)
{
    return m_commands->exportDVRparam(message, request, rewritten);
}

void vnWebPage::remoteTest(QJsonObject val)
{
    m_commands->remoteTest(val);
}

void vnWebPage::faceWebReq(QJsonObject val)
{
    m_commands->faceWebReq(val);
}

void vnWebPage::faceWebParamRsp(QDevDataEvent* e)
{
    m_commands->faceWebParamRsp(e);
}

void vnWebPage::sendSyncJsonRsp(QDevDataEvent* e)
{
    m_commands->sendSyncJsonRsp(e);
}

// Reports: the page routes, vnWebPageReports converts.
void vnWebPage::connectStatus(int type)
{
    m_reports->connectStatus(type);
}

void vnWebPage::AlarmRpt(quint16 type, void* data, quint32 size)
{
    m_reports->AlarmRpt(type, data, size);
}

void vnWebPage::faceLinkStatusRsp(QJsonObject val)
{
    m_reports->faceLinkStatusRsp(val);
}
