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

    // The sub type of client message 0 for a connection state; -1 for states the pages are
    // not told of (state 1, logged in, gives the login reply instead).
    static int linkStateSubType(int state);
    // Report 190, 610 or 611 as the pages get it under "Data"; false for other types.
    static bool reportToJson(quint16 type, const void* data, quint32 size, bool alarmChannels, int deviceType,
                             int channelCount, Json::Value& out);
    // Client message 17/0 for a face session link state.
    static Json::Value faceLinkMessage(const QJsonObject& val);

    // Reports of any length: shorter ones read as completed with zeros, longer ones are cut.
    static Json::Value report190ToJson(const void* data, quint32 size, bool alarmChannels, int deviceType);
    static Json::Value report610ToJson(const void* data, quint32 size, int deviceType);
    // Report 611: one element per channel, each at channel x the element size that the first
    // four bytes give; an element past the report's end, wholly or in part, reads as zeros.
    static Json::Value report611ToJson(const void* data, quint32 size, int channelCount);
    static Json::Value ChnStatusRptToJson(const DevAllStatusRpt* report);
    static Json::Value RemoteChnStatusRptToJson(const DevChnInfo& info);

private:
    vnWebPage* m_page;
};
