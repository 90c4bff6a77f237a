/*
 * Runs the export and import of parameter files as jobs on a worker thread and brings their
 * results back to the writer's own thread. webWrite and webRead claim the one busy flag and post a
 * job; both jobs end in the queued signal fileFishSig, whose slot frees the flag and sends the
 * result. An export asks the device and writes a file channel by channel within its job. An import
 * only reads its file there, then starts an asynchronous device request whose answer comes through
 * Webansy_json_callback. The set of live writers and the lock around it let that callback tell
 * whether its writer still exists.
 */
#include "webWriteFile.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>
#include <QSet>

#include <cstring>
#include <memory>
#include <vector>

#include "devBase.h"
#include "vendor_dispatch.h"
#include "vnDiskWorkThreadWrap.h"
#include "vnWebJson.h"
#include "vn_sdk_wrapper.h"

namespace {

constexpr unsigned kOwnDevices = 0;

// The writers alive, so that a device answer arriving after its writer went finds nobody.
// Held while an answer is handed to its writer; the writer leaves the set before it goes.
QMutex s_liveLock;
QSet<webWriteFile*>& liveWriters()
{
    // Built on first use; s_liveLock must be held for every access to the set.
    static QSet<webWriteFile*> writers;
    return writers;
}

// A value that is no array, or an index past its end, gives the shared null, so a short "fileName"
// list reads as missing names. The result is a reference into value and must not outlive it.
const Json::Value& element(const Json::Value& value, Json::ArrayIndex index)
{
    static const Json::Value kNull;
    return value.isArray() && index < value.size() ? value[index] : kNull;
}

// On false, out keeps its old value; a number sent as text, such as "3", is not converted.
bool readInt(const Json::Value& value, int& out)
{
    if (!value.isInt()) return false;
    out = value.asInt();
    return true;
}

// Anything but a string reads as empty, which the jobs treat the same as a missing item.
QString readText(const Json::Value& value)
{
    return value.isString() ? QString::fromStdString(value.asString()) : QString();
}

std::string compact(const Json::Value& value)
{
    return vnWebJson::fastWrite(value);
}

// Takes the length explicitly, so the text of a device answer needs no closing zero byte.
bool parse(const char* text, std::size_t length, Json::Value& out)
{
    return vnWebJson::parse(std::string(text, length), out);
}

// The channels of an import: the integers of "ChArr", in order.
Json::Value importChannels(const Json::Value& request)
{
    Json::Value channels(Json::arrayValue);
    const Json::Value& list = vnWebJson::member(request, "ChArr");
    for (Json::ArrayIndex i = 0; list.isArray() && i < list.size(); ++i) {
        int channel = 0;
        if (readInt(list[i], channel)) channels.append(channel);
    }
    return channels;
}

// Facades are destroyed on the GUI thread only, so there a facade found alive stays alive
// until the caller returns.
bool facadeAlive(devBase* device)
{
    // The pointer is only looked up, never followed, so one whose facade has gone may be passed
    // here.
    if (device == nullptr) return false;
    QMutexLocker lock(&devBase::s_devMutex);
    return devBase::s_devMaps.contains(device);
}

// One -1 for each channel: for the channels [2, 5] the status is [-1, -1].
Json::Value failedStatus(const Json::Value& channels)
{
    Json::Value status(Json::arrayValue);
    for (Json::ArrayIndex i = 0; i < channels.size(); ++i) status.append(-1);
    return status;
}

}  // namespace

webWriteFile::webWriteFile(QObject* parent) : QObject(parent)
{
    // A queued connection can carry a Json::Value, as sendResultSig sends, only when the type is
    // registered.
    qRegisterMetaType<Json::Value>("CPPJSON");
    qRegisterMetaType<Json::Value>();
    // Queued because both signals are emitted on the worker thread, and fileFishSig also from the
    // device callback while s_liveLock is held: a direct call would run the receivers of the
    // result there, under that lock.
    connect(this, &webWriteFile::fileFishSig, this, &webWriteFile::fileFishSlot, Qt::QueuedConnection);
    connect(this, &webWriteFile::chFileFishSig, this, &webWriteFile::chFileFishSlot, Qt::QueuedConnection);
    m_worker = new vnDiskWorkThreadWrap(this);
    m_worker->startWork(0, threadCallback(), false);
    QMutexLocker lock(&s_liveLock);
    liveWriters().insert(this);
}

webWriteFile::~webWriteFile()
{
    {
        // Leaving the set comes first. The callback holds this lock while it hands over an answer,
        // so this waits for a running one and turns away later ones before any member goes.
        QMutexLocker lock(&s_liveLock);
        liveWriters().remove(this);
    }
    stopWriteFile();
    if (m_requestHandle != nullptr && facadeAlive(m_device)) m_device->stopAsyncJson(m_requestHandle);
    m_requestHandle = nullptr;
}

bool webWriteFile::isPlainFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1String(".."));
}

void webWriteFile::webWrite(Json::Value& params, int msgID, int message, void* sdkHandle)
{
    // The exchange tests and claims the flag in one step. A stopped writer is refused before the
    // exchange, so the flag is not left set with no job to clear it.
    if (m_stopped || m_busy.exchange(true)) {
        // The page waits for the lists of every export it starts.
        emit sendResultSig(msgID, refusedExport(params));
        return;
    }
    m_request = params;
    // The job gets a copy of its own, since params belongs to the caller and may change or go
    // before the worker reads it.
    const Json::Value request = params;
    m_worker->postWork([this, request, msgID, message, sdkHandle] { exportJob(request, msgID, message, sdkHandle); });
}

Json::Value webWriteFile::refusedExport(const Json::Value& params)
{
    Json::Value refused(Json::objectValue);
    refused["Failed"] = Json::Value(Json::arrayValue);
    const Json::Value& channels = vnWebJson::member(params, "Channel");
    // Entries that are not integers are left out: "Channel" [1, "x", 4] gives "Failed" [1, 4] and
    // an empty "Success".
    for (Json::ArrayIndex i = 0; channels.isArray() && i < channels.size(); ++i) {
        int channel = 0;
        if (readInt(channels[i], channel)) refused["Failed"].append(channel);
    }
    refused["Success"] = Json::Value(Json::arrayValue);
    return refused;
}

void webWriteFile::webRead(Json::Value& params, int msgID, int /*message*/, devBase* device)
{
    if (m_stopped || m_busy.exchange(true)) {
        Json::Value refused(Json::objectValue);
        refused["Status"] = failedStatus(importChannels(params));
        emit sendResultSig(msgID, refused);
        return;
    }
    m_request = params;
    // Set only once the flag is claimed, so a refused request cannot swap the device of the import
    // that runs.
    m_device = device;
    const Json::Value request = params;
    m_worker->postWork([this, request, msgID] { importJob(request, msgID); });
}

void webWriteFile::stopWriteFile()
{
    // Set before the worker ends, so that no further job is posted to it.
    m_stopped = true;
    if (m_worker != nullptr) m_worker->exitThread();
}

void webWriteFile::exportJob(const Json::Value& request, int msgID, int message, void* sdkHandle)
{
    // Written without a lock: the slot reads it only after fileFishSig below, and the busy flag
    // keeps a second export out until then.
    m_exportResult = Json::Value(Json::objectValue);
    Json::Value success(Json::arrayValue);
    Json::Value failed(Json::arrayValue);
    const Json::Value& channels = vnWebJson::member(request, "Channel");
    const QString folder = readText(vnWebJson::member(request, "filePath"));
    for (Json::ArrayIndex i = 0; channels.isArray() && i < channels.size(); ++i) {
        int channel = 0;
        if (!readInt(channels[i], channel)) continue;
        // A fresh zeroed buffer for each channel, so nothing of an earlier answer can be read as
        // part of this one; at 2 MiB it belongs on the heap.
        std::vector<char> buffer(kReplyBufferBytes, '\0');
        std::string text;
        if (!queryChParam(buffer.data(), kReplyBufferBytes, channel, i == 0, message, sdkHandle, text)) {
            failed.append(channel);
            continue;
        }
        if (folder.isEmpty()) continue;
        // The name is taken by the position in "Channel", skipped entries included: with [3, "x",
        // 5] and names [a, b, c], channel 5 is written to c.
        const QString name = readText(element(vnWebJson::member(request, "fileName"), i));
        if (!isPlainFileName(name)) {
            qWarning() << "parameter file name refused:" << name;
            failed.append(channel);
            continue;
        }
        const QString path = folder + QLatin1Char('/') + name;
        qDebug() << "write path:" << path;
        if (writeChFile(buffer.data(), path)) {
            success.append(channel);
            emit chFileFishSig(channel);
        } else {
            failed.append(channel);
        }
    }
    m_exportResult["Failed"] = failed;
    m_exportResult["Success"] = success;
    emit fileFishSig(msgID);
}

bool webWriteFile::queryChParam(char* reply, int replySize, int channel, bool async, int message, void* sdkHandle,
                                std::string& request)
{
    Json::Value deviceMessage(Json::objectValue);
    deviceMessage["data"]["Channel"].append(channel);
    deviceMessage["msgType"] = "getIpcParam";
    deviceMessage["Async"] = async;
    Json::Value wrapper(Json::objectValue);
    wrapper["message"] = message;
    wrapper["type"] = kParamQueryType;
    // The device message travels as a string inside the wrapper, so it is serialized twice, first
    // by itself and then as the text of "data".
    wrapper["data"] = compact(deviceMessage);
    request = compact(wrapper);
    return qt_query_param(kOwnDevices, sdkHandle, request.c_str(), reply, replySize) == 0;
}

bool webWriteFile::writeChFile(char* reply, QString path)
{
    // The answer is read whole before the file is opened: a refused or malformed answer
    // leaves no empty file and an earlier file of that name untouched.
    Json::Value answer;
    if (reply == nullptr || !parse(reply, std::strlen(reply), answer)) return false;
    const Json::Value& data = vnWebJson::member(answer, "data");
    const Json::Value& result = vnWebJson::member(data, "result");
    if (!result.isString() || result.asString() != "success") return false;
    const Json::Value& info = vnWebJson::member(element(vnWebJson::member(data, "Param"), 0), "Info");
    QByteArray bytes;
    if (!data.isMember("InfoType")) {
        // A missing "Info" counts as zero bytes and yields an empty file, not a failure.
        if (!info.isNull() && !info.isArray()) return false;
        if (info.size() > Json::ArrayIndex(kMaxFileBytes)) return false;
        bytes.reserve(int(info.size()));
        for (Json::ArrayIndex i = 0; i < info.size(); ++i) {
            if (!info[i].isIntegral()) return false;
            // Keeps the low eight bits, so signed and unsigned lists give the same file: -1 and
            // 255 both become the byte 0xFF.
            bytes.append(char(uint8_t(info[i].asLargestInt() & 0xFF)));
        }
    } else {
        const Json::Value& kind = vnWebJson::member(data, "InfoType");
        if (!kind.isString() || kind.asString() != "base64") return false;
        if (!info.isNull() && !info.isString()) return false;
        const std::string text = info.isString() ? info.asString() : std::string();
        if (text.size() > std::size_t(kMaxFileBytes)) return false;
        // The base64 text is stored as it came, without decoding, and the size limit applies to
        // the text.
        bytes = QByteArray(text.data(), int(text.size()));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // QFile buffers its writes, so a full disk may show only at the flush; a partly written file
    // is removed rather than left looking complete.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return false;
    }
    qDebug() << "write path:" << path << "len:" << bytes.size();
    return true;
}

void webWriteFile::importJob(const Json::Value& request, int msgID)
{
    const Json::Value channels = importChannels(request);
    const QString path = readText(vnWebJson::member(request, "filePath"));
    const QString name = readText(vnWebJson::member(request, "fileName"));
    if (path.isEmpty() || name.isEmpty()) {
        m_busy.store(false);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_busy.store(false);
        return;
    }
    const qint64 size = file.size();
    // Checked before reading, so an oversized file is never loaded into memory.
    if (size > kMaxFileBytes) {
        qWarning() << "parameter file refused, longer than" << kMaxFileBytes << "bytes:" << path << size;
        failImport(channels, msgID);
        return;
    }
    const QByteArray bytes = file.read(size);
    if (bytes.size() < size) {
        m_busy.store(false);
        return;
    }
    Json::Value info(Json::arrayValue);
    // The cast fixes the sign, which plain char leaves to the platform: the byte 0xFF is sent as
    // -1, and 0x7F as 127.
    for (const char byte : bytes) info.append(Json::Int(static_cast<signed char>(byte)));
    Json::Value message(Json::objectValue);
    message["data"]["Channel"] = channels;
    message["data"]["Info"] = info;
    message["msgType"] = "setIpcParam";
    message["Async"] = true;
    {
        QMutexLocker lock(&m_replyLock);
        m_importResult = Json::Value(Json::objectValue);
        // Failure is the starting result; importReply replaces it only on a successful answer, so
        // the other ways out need not set one.
        m_importResult["Status"] = failedStatus(channels);
    }
    // The device facade is used on the GUI thread only, where it may go with a logout.
    QMetaObject::invokeMethod(
        this, [this, message, msgID]() mutable {
            // A request that did not start will bring no answer, so the import is ended here with
            // the failure already stored.
            if (!sendJsonData(message, msgID)) emit fileFishSig(msgID);
        },
        Qt::QueuedConnection);
}

void webWriteFile::failImport(const Json::Value& channels, int msgID)
{
    {
        QMutexLocker lock(&m_replyLock);
        m_importResult = Json::Value(Json::objectValue);
        m_importResult["Status"] = failedStatus(channels);
    }
    emit fileFishSig(msgID);
}

bool webWriteFile::sendJsonData(Json::Value& request, int msgID)
{
    const std::string text = compact(request);
    async_query_json_param param;
    std::memset(&param, 0, sizeof param);
    // Points into text, which must stay alive until the start call has returned.
    param.json = text.c_str();
    param.value = uint32_t(text.size());
    param.callback = &Webansy_json_callback;
    param.user = this;
    {
        QMutexLocker lock(&m_replyLock);
        // Installed before the request starts, because the answer may arrive on another thread
        // before startAsyncQueryJson returns.
        m_replyHandler = [this, msgID](const char* data, uint32_t length) { importReply(data, length, msgID); };
    }
    if (!facadeAlive(m_device)) return false;
    const int id = m_device->startAsyncQueryJson(&param);
    if (id == 0) return false;
    // The report of an early answer runs on this thread too, so it finds the handle.
    QMutexLocker lock(&m_replyLock);
    // The id is not 0 here, so a null handle can stand for no request.
    m_requestHandle = reinterpret_cast<void*>(intptr_t(id));
    return true;
}

void webWriteFile::importReply(const char* data, uint32_t length, int msgID)
{
    Json::Value reply;
    if (data != nullptr && length > 0 && parse(data, length, reply)) {
        const Json::Value& result = vnWebJson::member(reply, "result");
        const Json::Value& answer = vnWebJson::member(reply, "data");
        const Json::Value& answerResult = vnWebJson::member(answer, "result");
        // A "failed" at the top level outweighs a "success" inside "data".
        const bool failed = result.isString() && result.asString() == "failed";
        if (!failed && answer.isObject() && answerResult.isString() && answerResult.asString() == "success") {
            QMutexLocker lock(&m_replyLock);
            m_importResult = answer;
        }
    }
    // Emitted for unreadable and failed answers too, since the import ends only through this
    // signal.
    emit fileFishSig(msgID);
}

void Webansy_json_callback(const char* data, uint32_t length, void* user)
{
    if (user == nullptr) return;
    QMutexLocker live(&s_liveLock);
    auto* writer = static_cast<webWriteFile*>(user);
    // Until this test passes, writer may point to a destroyed object and must not be followed.
    if (!liveWriters().contains(writer)) return;
    std::function<void(const char*, uint32_t)> handler;
    {
        // The first answer ends the import; later ones find no handler.
        QMutexLocker lock(&writer->m_replyLock);
        handler.swap(writer->m_replyHandler);
    }
    // Called after m_replyLock is released, because importReply takes that lock again and a QMutex
    // is not recursive.
    if (handler) handler(data, length);
}

// Only these two codes end a job, so webWrite must be given kExportCode and webRead kImportCode;
// with another one m_busy would stay set.
void webWriteFile::fileFishSlot(int msgID)
{
    if (msgID == kExportCode) {
        m_busy.store(false);
        emit sendResultSig(kExportCode, m_exportResult);
    } else if (msgID == kImportCode) {
        Json::Value result;
        void* handle = nullptr;
        {
            QMutexLocker lock(&m_replyLock);
            result = m_importResult;
            handle = m_requestHandle;
            m_requestHandle = nullptr;
            if (handle != nullptr) m_importResult = Json::Value(Json::objectValue);
        }
        // Cleared before the signal, so a directly connected receiver can start the next job from
        // its slot.
        m_busy.store(false);
        emit sendResultSig(kImportCode, result);
        if (handle != nullptr && facadeAlive(m_device)) m_device->stopAsyncJson(handle);
    }
}

void webWriteFile::chFileFishSlot(int channel)
{
    Json::Value progress(Json::objectValue);
    // Progress goes out under the same code as the final export result; the key "Exporting" tells
    // them apart. Both signals are queued in order, so all progress comes before the result.
    progress["Exporting"].append(channel);
    emit sendResultSig(kExportCode, progress);
}
