#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QWidget>

#include <json/json.h>

#include <functional>
#include <memory>

#include "VNWebPageHooks.h"

class DeviceIteminfo;
class QDevDataEvent;
class QGridLayout;
class QTimer;
class devBase;
class vnWebPageCommands;
class vnWebPageReports;
class vnWebServer;
class vnWebView;
struct VNPlayPictureInfo;

// The host of a device's web pages: shows our pages (qrc:/www/res) in an embedded web view
// and stands in for their back end. Page requests arrive through the view's bridge object and
// go to the device through the parameter worker and the device facade; answers, connection
// states, reports and live-picture notices go back to the pages as JSON text through the same
// bridge. The command handlers (upgrade, remote test, files, spreadsheets, asynchronous JSON,
// face requests) live in vnWebPageCommands, the report converters in vnWebPageReports; the
// page routes to them. GUI thread only.
class vnWebPage : public QWidget, public VNWebPageHooks
{
    Q_OBJECT
public:
    explicit vnWebPage(QWidget* parent = nullptr);
    ~vnWebPage() override;

    // VNWebPageHooks.
    void setDev(DeviceIteminfo* device) override;
    void startPage(int vendorType, QString edition, QString language) override;
    void closeJsonHandle() override;
    void CloseAllStream() override;

    // Composes a client message (main type, sub type, data; the page number for main type 5)
    // and hands it to the pages. Main types other than 0, 3, 5, 6, 7 and 54 to 58 send nothing.
    void sendMsgToWeb(unsigned int subType, unsigned int mainType, Json::Value& data, unsigned int page = 0);
    // {"MainType": 5, "SubType": sub type, "Data": {"ParamData": "err", "Page": page}}.
    void sendErrno(int subType, int page);

    // What the command and report families read of the page.
    vnWebView* view() const { return m_view; }
    vnWebServer* server() const { return m_server; }
    DeviceIteminfo* device() const;
    // The device facade when the device is logged in and has one; otherwise forgets the
    // facade and gives null.
    devBase* liveFacade();
    // The device's SDK login handle (the facade's device handle), or null.
    void* loginHandle();
    int vendorType() const { return m_vendorType; }
    int clientType() const { return m_clientType; }
    const QString& language() const { return m_language; }
    bool isStarted() const { return m_started; }
    bool isReady() const { return m_ready; }
    int channelCount() const { return m_channelCount; }
    int deviceType() const { return m_deviceType; }
    bool alarmChannels() const { return m_alarmChannels; }
    const Json::Value& loginResponse() const { return m_loginRsp; }
    QWidget* hostWindow() const { return m_hostWindow; }

    // The running jobs of the page, each with its handle (null when none). The command
    // family starts and stops them; the page ends them all when it goes.
    void* previewHandle() const { return m_previewHandle; }
    int previewChannel() const { return m_previewChannel; }
    void* remoteTestHandle() const { return m_remoteTestHandle; }
    void setRemoteTestHandle(void* handle) { m_remoteTestHandle = handle; }
    void* upgradeHandle() const { return m_upgradeHandle; }
    void setUpgradeHandle(void* handle) { m_upgradeHandle = handle; }
    void* asyncJsonHandle() const { return m_asyncJsonHandle; }
    void setAsyncJsonHandle(void* handle) { m_asyncJsonHandle = handle; }
    // Receives the asynchronous JSON answer on an SDK thread; set by the command family.
    std::function<void(const char* text, int length)> m_answerHandler;

    // Commands (forwards to vnWebPageCommands).
    Json::Value OnMsgRemoteUpgrade(const Json::Value& message, int subType);
    void OnMsgExportExcel(const Json::Value& data, int subType);
    void OnMsgJsonAsync(const Json::Value& data);
    void OnMsgSimpleCmd(const Json::Value& data);
    void OnMsgImExportParam(Json::Value& data, int subType);
    int GetUpgradeFile(QString& path, QString selector);
    QString getUpgradeFileType(long fileType);
    bool exportDVRparam(int message, Json::Value& request, QString& rewritten);

    vnWebPageCommands* commands() const { return m_commands.get(); }
    vnWebPageReports* reports() const { return m_reports.get(); }

signals:
    // Carries an asynchronous JSON answer from the SDK thread to the GUI thread.
    void sendSyncJson(QDevDataEvent* e);

public slots:
    void SendChangeSize(int width, int height) override;

    // From the web view.
    void recvFromWeb(QString msg);
    void pageLoadFinished(bool ok);
    void LoginRspToWeb(bool bweb);
    void stopStream();
    void startStream(int channel, int streamType);
    void remoteTest(QJsonObject val);
    void faceWebReq(QJsonObject val);
    void reqOpenNewUrl(QString url);
    void upgradeWebRsp();
    // Client message 58: {"Keys": the message numbers that have a parameter page, ascending}.
    // Only looks the pages up; nothing reaches the device.
    void sendParamPages();
    // From the file writer: client message 55 with the result unchanged.
    void writeFileSlot(int subType, Json::Value result);
    void sendSyncJsonRsp(QDevDataEvent* e);

    // From the device (setDev).
    void connectStatus(int type);
    void AlarmRpt(quint16 type, void* data, quint32 size);
    void faceLinkStatusRsp(QJsonObject val);
    void faceWebParamRsp(QDevDataEvent* e);

protected:
    void customEvent(QEvent* e) override;

private:
    // Reads the device's login response; false (and the facade forgotten) when the device
    // is not logged in or the response cannot be read.
    bool readLoginResponse();
    // Ends every job the page runs on the device: remote test, upgrade, preview and the
    // asynchronous JSON request.
    void endAllJobs();
    Json::Value handOffObject() const;
    void onPicture(QEvent* e);
    void keepAlive();
    void sendTimestampNotice(const QString& stamp);
    // A parameter answer (main type 5) with the call's result beside it as "Code" when the
    // call failed, so the pages can tell a refused right (-18) or a missing page (-11).
    // A failed answer carries `reason` as "Reason" when it is an object (why the page failed).
    void sendParamAnswer(unsigned int subType, Json::Value& data, unsigned int page, int code,
                         const Json::Value& reason = Json::Value());
    // The picture callback of the preview (SDK thread): posts the picture to the page.
    static void pictureCallback(const VNPlayPictureInfo* picture, void* user);

    QGridLayout* m_layout = nullptr;
    vnWebView* m_view = nullptr;
    vnWebServer* m_server = nullptr;
    QPointer<DeviceIteminfo> m_device;
    devBase* m_facade = nullptr;
    int m_vendorType = 0;
    int m_clientType = 0;
    QString m_language;
    bool m_started = false;
    bool m_ready = false;
    int m_channelCount = 0;
    int m_deviceType = 0;
    bool m_alarmChannels = false;
    Json::Value m_loginRsp;
    void* m_previewHandle = nullptr;
    int m_previewChannel = -1;
    void* m_remoteTestHandle = nullptr;
    void* m_upgradeHandle = nullptr;
    void* m_asyncJsonHandle = nullptr;
    QPixmap m_blackPicture;
    QTime m_lastPictureTime;
    QTimer* m_keepAliveTimer = nullptr;
    QWidget* m_hostWindow = nullptr;
    QDateTime m_setUpTime;
    // The size the host window last gave for the page.
    int m_hostWidth = 0;
    int m_hostHeight = 0;
    std::unique_ptr<vnWebPageCommands> m_commands;
    std::unique_ptr<vnWebPageReports> m_reports;
};
