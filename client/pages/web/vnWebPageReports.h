#pragma once

#include <QJsonObject>

#include <json/json.h>

struct DevAllStatusRpt;
struct DevChnInfo;
class vnWebPage;

// The device web page's live state reports: connection states to client message 0, the
// device reports 190, 610 and 611 to JSON as client message 3, and the face session's link
// state as message 17. The byte-level converters are static so they can be run without a
// page. Owned by the page. GUI thread.
class vnWebPageReports
{
public:
    explicit vnWebPageReports(vnWebPage* page);

    void connectStatus(int state);
    // The report bytes are valid only during the call.
    void AlarmRpt(quint16 type, const void* data, quint32 size);
    void faceLinkStatusRsp(const QJsonObject& val);

    // Reports of any length: shorter ones read as completed with zeros, longer ones are cut.
    static Json::Value report190ToJson(const void* data, quint32 size, bool alarmChannels, int deviceType);
    static Json::Value report610ToJson(const void* data, quint32 size, int deviceType);
    static Json::Value report611ToJson(const void* data, quint32 size, int channelCount);
    static Json::Value ChnStatusRptToJson(const DevAllStatusRpt* report);
    static Json::Value RemoteChnStatusRptToJson(const DevChnInfo& info);

private:
    vnWebPage* m_page;
};
