#include "vnWebPageCommands.h"

#include "vnWebPage.h"

vnWebPageCommands::vnWebPageCommands(vnWebPage* page)
    : m_page(page)
{
}

vnWebPageCommands::~vnWebPageCommands() = default;

void vnWebPageCommands::remoteTest(const QJsonObject& val)
{
    (void)val;
}

Json::Value vnWebPageCommands::OnMsgRemoteUpgrade(const Json::Value& message, int subType)
{
    (void)message;
    (void)subType;
    Json::Value result(Json::objectValue);
    result["Code"] = 0;
    return result;
}

void vnWebPageCommands::OnMsgExportExcel(const Json::Value& data, int subType)
{
    (void)data;
    (void)subType;
}

void vnWebPageCommands::OnMsgJsonAsync(const Json::Value& data)
{
    (void)data;
}

void vnWebPageCommands::OnMsgSimpleCmd(const Json::Value& data)
{
    (void)data;
}

void vnWebPageCommands::OnMsgImExportParam(Json::Value& data, int subType)
{
    (void)data;
    (void)subType;
}

int vnWebPageCommands::GetUpgradeFile(QString& path, QString selector)
{
    (void)selector;
    path = QStringLiteral("-1");
    return -1;
}

QString vnWebPageCommands::getUpgradeFileType(long fileType)
{
    (void)fileType;
    return QStringLiteral("normal");
}

bool vnWebPageCommands::exportDVRparam(int message, Json::Value& request, QString& rewritten)
{
    (void)message;
    (void)request;
    (void)rewritten;
    return true;
}

void vnWebPageCommands::faceWebReq(const QJsonObject& val)
{
    (void)val;
}

void vnWebPageCommands::faceWebParamRsp(QDevDataEvent* e)
{
    (void)e;
}

void vnWebPageCommands::sendSyncJsonRsp(QDevDataEvent* e)
{
    (void)e;
}

void vnWebPageCommands::upgradeStatus(QDevDataEvent* e)
{
    (void)e;
}

void vnWebPageCommands::remoteTestAnswer(QDevDataEvent* e)
{
    (void)e;
}

void vnWebPageCommands::stopFileWriter() {}
