#pragma once

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <json/json.h>

#include <cstdint>
#include <functional>

class QDevDataEvent;
class vnWebPage;
class webWriteFile;

// The device web page's commands that do more than relay a parameter request: upgrades from
// a file, remote tests, folder and file choices, spreadsheets, simple device commands,
// asynchronous JSON requests, face-analytics requests, parameter files and the export check
// of the device's parameter file. Files are written only where the operator chose in the
// client's dialogs, never in a folder the page names on its own. Owned by the page; answers go back through the page's
// sendMsgToWeb or its web view. GUI thread.
class vnWebPageCommands
{
public:
    explicit vnWebPageCommands(vnWebPage* page);
    ~vnWebPageCommands();

    vnWebPageCommands(const vnWebPageCommands&) = delete;
    vnWebPageCommands& operator=(const vnWebPageCommands&) = delete;

    // Control messages 36, 41, 54, 109, 125, 138 and 139.
    void remoteTest(const QJsonObject& val);
    Json::Value OnMsgRemoteUpgrade(const Json::Value& message, int subType);
    void OnMsgExportExcel(const Json::Value& data, int subType);
    void OnMsgJsonAsync(const Json::Value& data);
    void OnMsgSimpleCmd(const Json::Value& data);
    void OnMsgImExportParam(Json::Value& data, int subType);
    // 0 and the chosen file in path, or -1 and "-1".
    int GetUpgradeFile(QString& path, QString selector);
    static QString getUpgradeFileType(long fileType);
    // The check of every parameter query: false refuses it; rewritten gets the request text
    // to send instead, or stays empty.
    bool exportDVRparam(int message, Json::Value& request, QString& rewritten);

    // Control message 136 and the face session's answers.
    void faceWebReq(const QJsonObject& val);
    void faceWebParamRsp(QDevDataEvent* e);
    // An asynchronous JSON answer, on the GUI thread.
    void sendSyncJsonRsp(QDevDataEvent* e);
    // Events 1008 (upgrade status) and 1038 (remote test answer).
    void upgradeStatus(QDevDataEvent* e);
    void remoteTestAnswer(QDevDataEvent* e);

    // Stops the parameter file writer, waiting for its worker (the page is going).
    void stopFileWriter();
    webWriteFile* fileWriter() const { return m_writer; }

    // The check of every parameter save: for the device's parameter file (its import) the
    // operator chooses the file in the client's dialog; false when they cancelled.
    bool importDVRparam(int message, Json::Value& request, QString& rewritten);

    // The parameter export check without a dialog: chooseSaveFile gets the start folder and
    // gives the chosen path, or an empty text when the operator cancelled. The file is
    // written in the chosen path's folder, whatever folder the request named.
    static bool exportCheck(int message, Json::Value& request, QString& rewritten,
                            const std::function<QString(const QString&)>& chooseSaveFile);
    // The import check without a dialog: the request's "data" becomes the chosen file's path
    // and name; a path the page named is never read.
    static bool importCheck(int message, Json::Value& request, QString& rewritten,
                            const std::function<QString(const QString&)>& chooseOpenFile);
    // The upgrade's channel list: "0 2 " for the mask 5, "0" for none.
    static QString upgradeChannels(const Json::Value& data);
    // Message 121: the values of the key file's two lines.
    static Json::Value readCloudKeys(const QString& path);

    // The cloud certificate block of message 122, in the machine's byte order.
    static constexpr int kCertBlockBytes = 8304;
    static QByteArray cloudCertBlock(const Json::Value& data);

private:
    // The answer callback of the asynchronous JSON request (SDK thread); user is the
    // command family that started it, which may have gone since.
    static void jsonAnswerCallback(const char* text, uint32_t length, void* user);
    void remoteTestStart(const QJsonObject& val, int subType);
    void chooseParamFile(int subType);
    void stopUpgrade();
    // Whether the operator chose the folder in this page's folder dialog: the page's writes
    // (spreadsheets, channel parameter files) go only there.
    bool isChosenFolder(const QString& folder) const;

    vnWebPage* m_page;
    webWriteFile* m_writer = nullptr;
    qint64 m_jsonRequestMs = 0;
    QSet<QString> m_chosenFolders;
};
