/*
 * Answers each report conversion with an empty JSON value whose kind depends on the report; no
 * argument is read, so null data or a zero size gives the same result.
 */
#include "vnWebPageReports.h"

#include "vnWebPage.h"

// The page is neither dereferenced nor deleted here, so it may pass itself while still being
// constructed.
vnWebPageReports::vnWebPageReports(vnWebPage* page)
    : m_page(page)
{
}

void vnWebPageReports::connectStatus(int state)
{
    (void)state;
}

void vnWebPageReports::AlarmRpt(quint16 type, const void* data, quint32 size)
{
    (void)type;
    (void)data;
    (void)size;
}

void vnWebPageReports::faceLinkStatusRsp(const QJsonObject& val)
{
    (void)val;
}

Json::Value vnWebPageReports::report190ToJson(const void* data, quint32 size, bool alarmChannels, int deviceType)
{
    (void)data;
    (void)size;
    (void)alarmChannels;
    (void)deviceType;
    // A default-constructed value is JSON null, which isNull() tells apart from the empty objects
    // and array returned below.
    return Json::Value();
}

Json::Value vnWebPageReports::report610ToJson(const void* data, quint32 size, int deviceType)
{
    (void)data;
    (void)size;
    (void)deviceType;
    // The explicit type makes this serialize as {} rather than null.
    return Json::Value(Json::objectValue);
}

Json::Value vnWebPageReports::report611ToJson(const void* data, quint32 size, int channelCount)
{
    (void)data;
    (void)size;
    (void)channelCount;
    // An empty array has size() 0, so a loop over its entries runs zero times.
    return Json::Value(Json::arrayValue);
}

Json::Value vnWebPageReports::ChnStatusRptToJson(const DevAllStatusRpt* report)
{
    (void)report;
    return Json::Value(Json::objectValue);
}

Json::Value vnWebPageReports::RemoteChnStatusRptToJson(const DevChnInfo& info)
{
    (void)info;
    return Json::Value(Json::objectValue);
}
