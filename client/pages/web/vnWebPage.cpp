#include "vnWebPage.h"

#include <QGridLayout>
#include <QTimer>

#include "vnWebPageCommands.h"
#include "vnWebPageReports.h"
#include "vnWebServer.h"
#include "vnWebView.h"

vnWebPage::vnWebPage(QWidget* parent)
    : QWidget(parent)
    , m_hostWindow(parent)
{
    m_layout = new QGridLayout(this);
    m_view = new vnWebView(this);
    m_layout->addWidget(m_view, 0, 0, 1, 1);
    m_server = new vnWebServer(this);
    m_commands = std::make_unique<vnWebPageCommands>(this);
    m_reports = std::make_unique<vnWebPageReports>(this);
}

vnWebPage::~vnWebPage() = default;

void vnWebPage::setDev(DeviceIteminfo* device) { m_device = device; }
void vnWebPage::startPage(int vendorType, QString edition, QString language)
{
    (void)vendorType;
    (void)edition;
    (void)language;
}
void vnWebPage::closeJsonHandle() {}
void vnWebPage::CloseAllStream() {}
void vnWebPage::sendMsgToWeb(unsigned int subType, unsigned int mainType, Json::Value& data, unsigned int page)
{
    (void)subType;
    (void)mainType;
    (void)data;
    (void)page;
}
void vnWebPage::sendErrno(int subType, int page)
{
    (void)subType;
    (void)page;
}
devBase* vnWebPage::liveFacade() { return nullptr; }
void* vnWebPage::loginHandle() { return nullptr; }
Json::Value vnWebPage::OnMsgRemoteUpgrade(const Json::Value& message, int subType)
{
    return m_commands->OnMsgRemoteUpgrade(message, subType);
}
void vnWebPage::OnMsgExportExcel(const Json::Value& data, int subType) { m_commands->OnMsgExportExcel(data, subType); }
void vnWebPage::OnMsgJsonAsync(const Json::Value& data) { m_commands->OnMsgJsonAsync(data); }
void vnWebPage::OnMsgSimpleCmd(const Json::Value& data) { m_commands->OnMsgSimpleCmd(data); }
void vnWebPage::OnMsgImExportParam(Json::Value& data, int subType) { m_commands->OnMsgImExportParam(data, subType); }
int vnWebPage::GetUpgradeFile(QString& path, QString selector) { return m_commands->GetUpgradeFile(path, selector); }
QString vnWebPage::getUpgradeFileType(long fileType) { return vnWebPageCommands::getUpgradeFileType(fileType); }
bool vnWebPage::exportDVRparam(int message, Json::Value& request, QString& rewritten)
{
    return m_commands->exportDVRparam(message, request, rewritten);
}
void vnWebPage::SendChangeSize(int width, int height)
{
    (void)width;
    (void)height;
}
void vnWebPage::recvFromWeb(QString msg) { (void)msg; }
void vnWebPage::pageLoadFinished(bool ok) { (void)ok; }
void vnWebPage::LoginRspToWeb(bool bweb) { (void)bweb; }
void vnWebPage::stopStream() {}
void vnWebPage::startStream(int channel, int streamType)
{
    (void)channel;
    (void)streamType;
}
void vnWebPage::remoteTest(QJsonObject val) { m_commands->remoteTest(val); }
void vnWebPage::faceWebReq(QJsonObject val) { m_commands->faceWebReq(val); }
void vnWebPage::reqOpenNewUrl(QString url) { (void)url; }
void vnWebPage::upgradeWebRsp() {}
void vnWebPage::writeFileSlot(int subType, Json::Value result) { sendMsgToWeb(unsigned(subType), 55, result); }
void vnWebPage::sendSyncJsonRsp(QDevDataEvent* e) { m_commands->sendSyncJsonRsp(e); }
void vnWebPage::connectStatus(int type) { m_reports->connectStatus(type); }
void vnWebPage::AlarmRpt(quint16 type, void* data, quint32 size) { m_reports->AlarmRpt(type, data, size); }
void vnWebPage::faceLinkStatusRsp(QJsonObject val) { m_reports->faceLinkStatusRsp(val); }
void vnWebPage::faceWebParamRsp(QDevDataEvent* e) { m_commands->faceWebParamRsp(e); }
void vnWebPage::customEvent(QEvent* e) { (void)e; }
bool vnWebPage::readLoginResponse() { return false; }
Json::Value vnWebPage::handOffObject() const { return Json::Value(Json::objectValue); }
void vnWebPage::onPicture(QEvent* e) { (void)e; }
void vnWebPage::keepAlive() {}
void vnWebPage::sendTimestampNotice(const QString& stamp) { (void)stamp; }
void vnWebPage::pictureCallback(const VNPlayPictureInfo* picture, void* user)
{
    (void)picture;
    (void)user;
}
