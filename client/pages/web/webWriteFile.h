#pragma once

#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>

#include <json/json.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class devBase;
class vnDiskWorkThreadWrap;

Q_DECLARE_METATYPE(Json::Value)

// The parameter files of the device web pages: exports each chosen camera channel's
// parameters into a file of its own, or imports one file into several channels. The web page
// host owns one per page, starts the jobs the pages ask for and passes every result on to
// them. Device queries and file work run on the writer's own worker thread; the device
// facade of an import is used on the GUI thread only, where a logout may destroy it; results
// come back on the GUI thread through sendResultSig.
//
// One export or import at a time: a request made while one runs is refused with a failure
// result of its own kind. A parameter file holds at most kMaxFileBytes; a longer one is
// refused in both directions, and so is a file name that could leave its folder.
class webWriteFile : public QObject
{
    Q_OBJECT

public:
    static constexpr int kExportCode = 140;
    static constexpr int kImportCode = 141;
    static constexpr int kReplyBufferBytes = 2097152;
    static constexpr int kMaxFileBytes = 393216;
    static constexpr int kParamQueryType = 900;

    explicit webWriteFile(QObject* parent = nullptr);
    ~webWriteFile() override;

    // Starts an export of params {"Channel": [ch], "filePath": folder, "fileName": [name]}.
    void webWrite(Json::Value& params, int msgID, int message, void* sdkHandle);
    // Starts an import of params {"filePath": file, "fileName": name, "ChArr": [ch]}.
    void webRead(Json::Value& params, int msgID, int message, devBase* device);
    // Ends the worker thread after the job that runs; the writer takes no job after it.
    void stopWriteFile();
    // True from the start of an export or import until its result has been sent.
    bool isBusy() const { return m_busy.load(); }

    // One channel's parameters from the device, through the JSON parameter page.
    bool queryChParam(char* reply, int replySize, int channel, bool async, int message, void* sdkHandle,
                      std::string& request);
    // Writes the parameter bytes of a device reply to path.
    bool writeChFile(char* reply, QString path);
    // Starts the device's asynchronous request that carries an import.
    bool sendJsonData(Json::Value& request, int msgID);

    // The result of an export that was refused: every channel of params failed.
    static Json::Value refusedExport(const Json::Value& params);
    // A name that stays in its folder: not empty, no "/" and no "..".
    static bool isPlainFileName(const QString& name);

    // The device's answers to an import; user is the writer that started it.
    friend void Webansy_json_callback(const char* data, uint32_t length, void* user);

signals:
    void sendResultSig(int code, Json::Value result);
    void fileFishSig(int msgID);
    void chFileFishSig(int channel);

public slots:
    void fileFishSlot(int msgID);
    void chFileFishSlot(int channel);

private:
    void exportJob(const Json::Value& request, int msgID, int message, void* sdkHandle);
    void importJob(const Json::Value& request, int msgID);
    void importReply(const char* data, uint32_t length, int msgID);
    // Ends an import that the device never hears of, with every channel failed.
    void failImport(const Json::Value& channels, int msgID);

    Json::Value m_request;
    Json::Value m_exportResult;
    vnDiskWorkThreadWrap* m_worker = nullptr;
    devBase* m_device = nullptr;
    std::atomic<bool> m_busy{false};
    bool m_stopped = false;

    // Guards the import result, the reply handler and the request handle, which the worker
    // and the device's callback thread use; nothing is emitted or called under it.
    QMutex m_replyLock;
    Json::Value m_importResult;
    std::function<void(const char*, uint32_t)> m_replyHandler;
    void* m_requestHandle = nullptr;
};

void Webansy_json_callback(const char* data, uint32_t length, void* user);
