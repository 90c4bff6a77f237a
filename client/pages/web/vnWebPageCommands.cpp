/*
 * Carries out the commands the web pages send: firmware upgrade, remote test, file and folder
 * choice, spreadsheets, parameter files, asynchronous JSON and face requests. remoteTest picks the
 * handler by "msgID"; face requests come in through faceWebReq. Upgrade, remote test and JSON
 * query each leave a handle on the page, and a new request ends the running job before it starts
 * the next. The JSON answer comes in on an SDK thread, is handed over under s_answerLock as an
 * event, and is sent and deleted in sendSyncJsonRsp. Folders chosen in chooseParamFile are
 * remembered, and spreadsheet and parameter exports are written only to those.
 */
#include "vnWebPageCommands.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMetaType>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

#include "DevParams.h"
#include "DeviceIteminfo.h"
#include "QDevDataEvent.h"
#include "VNEventTypes.h"
#include "VNFileDialog.h"
#include "XlsxDocument.h"
#include "devBase.h"
#include "vnDevWrap.h"
#include "vnWebJson.h"
#include "vnWebPage.h"
#include "vnWebView.h"
#include "vn_sdk_wrapper.h"
#include "webWriteFile.h"

namespace {

// Control messages handled here.
constexpr int kMsgRemoteUpgrade = 36;
constexpr int kMsgRemoteTest = 41;
constexpr int kMsgParamFile = 54;
constexpr int kMsgExportExcel = 109;
constexpr int kMsgSimpleCmd = 125;
constexpr int kMsgJsonAsync = 138;
constexpr int kMsgImExportParam = 139;

// Sub types of message 36.
constexpr int kSubGetUpgradeFile = 37;
constexpr int kSubStartUpgrade = 38;
constexpr int kSubStopUpgrade = 39;
constexpr int kSubChooseFileByType = 120;
constexpr int kSubReadCloudKeys = 121;
constexpr int kSubSendCloudCert = 122;
// Sub types of message 54.
constexpr int kSubGetParamFolder = 55;
constexpr int kSubGetParamFile = 56;

// Client messages sent from here.
constexpr unsigned kMainUpgrade = 6;
constexpr unsigned kMainRemoteTest = 7;
constexpr unsigned kMainFaceAnswer = 18;
constexpr unsigned kMainJsonAnswer = 19;
constexpr unsigned kMainParamFile = 54;
constexpr unsigned kMainExcel = 56;

// Values of "Code" in the answers. An upgrade that has just been started also answers with
// kCodeRefused, told apart by its "status" member.
constexpr int kCodeDone = 0;
constexpr int kCodeNotDone = 1;
constexpr int kCodeRefused = 3;

constexpr int kJsonParamMessage = 429;
constexpr int kDeviceExportMessage = 161121;
constexpr int kCloudCertType = 216;
constexpr int kCloudCertSubType = 824;
// Eight mask words of 32 channels each.
constexpr int kUpgradeChannels = 256;
constexpr int kKeyLineChars = 255;

// The cloud certificate as the device reads it.
struct CloudCertRecord {
    // Holds the size of the whole record, not of the bytes that follow it.
    uint32_t size;
    uint8_t reserved[12];
    char endPoint[64];
    char certPem[4096];
    char privateKey[4096];
    char thingName[32];
};
// The record goes to the device as raw bytes, so a shifted field must stop the build. The offsets
// add up: 16 + 64 = 80, 80 + 4096 = 4176, 4176 + 4096 = 8272, and 32 more make 8304 bytes.
static_assert(offsetof(CloudCertRecord, reserved) == 4, "cloud certificate layout");
static_assert(offsetof(CloudCertRecord, endPoint) == 16, "cloud certificate layout");
static_assert(offsetof(CloudCertRecord, certPem) == 80, "cloud certificate layout");
static_assert(offsetof(CloudCertRecord, privateKey) == 4176, "cloud certificate layout");
static_assert(offsetof(CloudCertRecord, thingName) == 8272, "cloud certificate layout");
static_assert(sizeof(CloudCertRecord) == vnWebPageCommands::kCertBlockBytes, "cloud certificate layout");

// The command families alive, so that an asynchronous JSON answer arriving after its page
// went finds nobody. Held while an answer is handed to a page's answer handler, and while a
// page sets its handler; the handler only posts.
QMutex s_answerLock;
// Callers take s_answerLock before they touch the set, since QSet does no locking of its own.
QSet<vnWebPageCommands*>& liveCommands()
{
    static QSet<vnWebPageCommands*> live;
    return live;
}

Json::Value codeResult(int code)
{
    Json::Value result(Json::objectValue);
    result["Code"] = code;
    return result;
}

// A mask word of the request, read as the 32 bits it holds whatever its sign.
uint32_t maskWord(const Json::Value& value)
{
    // A mask with its top bit set may come as a negative number: -1 and 4294967295 both give
    // 0xFFFFFFFF. Anything that fits neither 32-bit form gives 0, so no channel is picked from it.
    if (value.isInt()) return uint32_t(value.asInt());
    if (value.isUInt()) return value.asUInt();
    return 0;
}

// A member's value as the text of a spreadsheet cell; objects, arrays and missing members
// give none.
bool cellText(const Json::Value& value, QString& out)
{
    // On false, out keeps its old value, so callers must test the result before they use it.
    if (value.isString()) {
        out = QString::fromStdString(value.asString());
        return true;
    }
    if (value.isBool() || value.isNumeric()) {
        out = QString::fromStdString(value.asString());
        return true;
    }
    return false;
}

// A member without text leaves its cell unwritten, and later columns keep their places. An empty
// string counts as text and is written.
void writeCell(XlsxDocument& sheet, int row, int column, const Json::Value& element, const char* key)
{
    QString text;
    if (cellText(vnWebJson::member(element, key), text)) sheet.write(row, column, text);
}

// The second field of a key file line split at "=", runs of "=" counting as one.
QByteArray secondField(const QByteArray& line)
{
    // Two "=" in a row leave an empty field between them, which is skipped: "key==v" gives "v". A
    // line without "=" has one field and gives an empty result.
    const QList<QByteArray> fields = line.split('=');
    int seen = 0;
    for (const QByteArray& field : fields) {
        if (field.isEmpty()) continue;
        if (++seen == 2) return field;
    }
    return QByteArray();
}

// Cuts a text longer than the field and writes no zero byte itself; the zeros after a shorter text
// come from the caller having cleared the record.
void copyBounded(char* field, std::size_t size, const std::string& text)
{
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

}  // namespace

vnWebPageCommands::vnWebPageCommands(vnWebPage* page)
    : m_page(page)
{
    // The event pointer travels as a signal argument from the SDK thread to the GUI thread, and Qt
    // can queue only argument types it knows by name.
    qRegisterMetaType<QDevDataEvent*>("QDevDataEvent*");
    m_writer = new webWriteFile(page);
    QObject::connect(m_writer, &webWriteFile::sendResultSig, page, &vnWebPage::writeFileSlot);
    // Joins the live set last, so a callback that finds this object finds it fully built.
    QMutexLocker lock(&s_answerLock);
    liveCommands().insert(this);
}

// Leaves the live set before anything is torn down. Taking the lock also waits for an answer being
// handed over at that moment; later ones no longer find this object. The inner block frees the
// lock before the writer is stopped.
vnWebPageCommands::~vnWebPageCommands()
{
    {
        QMutexLocker lock(&s_answerLock);
        liveCommands().remove(this);
    }
    stopFileWriter();
}

void vnWebPageCommands::stopFileWriter()
{
    if (m_writer != nullptr) m_writer->stopWriteFile();
}

// Drops the message without an answer when the device has no live facade. Only upgrade messages
// are answered here, from the returned result; the other handlers send their own answers or leave
// them to a later event.
void vnWebPageCommands::remoteTest(const QJsonObject& val)
{
    if (m_page->liveFacade() == nullptr) return;
    // A missing or non-numeric "msgID" reads as 0, which matches no case.
    const int msgId = val.value(QLatin1String("msgID")).toInt();
    const int subType = val.value(QLatin1String("SubType")).toInt();
    switch (msgId) {
    case kMsgRemoteUpgrade: {
        // The whole message is passed on, not just "Data", because some sub types read members
        // that stand beside it.
        const Json::Value message = vnWebJson::fromQt(val);
        Json::Value result = OnMsgRemoteUpgrade(message, subType);
        m_page->sendMsgToWeb(unsigned(subType), kMainUpgrade, result);
        break;
    }
    case kMsgRemoteTest:
        remoteTestStart(val, subType);
        break;
    case kMsgParamFile:
        chooseParamFile(subType);
        break;
    case kMsgExportExcel:
    case kMsgSimpleCmd:
    case kMsgImExportParam: {
        // "Data" of another kind reads as an empty object.
        Json::Value data = vnWebJson::fromQt(val.value(QLatin1String("Data")).toObject());
        if (msgId == kMsgExportExcel)
            OnMsgExportExcel(data, subType);
        else if (msgId == kMsgSimpleCmd)
            OnMsgSimpleCmd(data);
        else
            OnMsgImExportParam(data, subType);
        break;
    }
    case kMsgJsonAsync:
        // Start of the time span that sendSyncJsonRsp logs when the answer comes.
        m_jsonRequestMs = QDateTime::currentMSecsSinceEpoch();
        OnMsgJsonAsync(vnWebJson::member(vnWebJson::fromQt(val), "Data"));
        break;
    default:
        break;
    }
}

// Forgets the handle before the stop call, so the same upgrade is not stopped twice. When the
// device is no longer logged in there is no facade to ask and the handle is just dropped.
void vnWebPageCommands::stopUpgrade()
{
    void* running = m_page->upgradeHandle();
    if (running == nullptr) return;
    m_page->setUpgradeHandle(nullptr);
    if (devBase* facade = m_page->liveFacade()) facade->upgradeStop(running);
}

// Builds the answer that remoteTest sends under the same sub type. It starts as code 0, and early
// returns replace it with code 3; an unknown sub type therefore gets a plain code 0.
Json::Value vnWebPageCommands::OnMsgRemoteUpgrade(const Json::Value& message, int subType)
{
    Json::Value result = codeResult(kCodeDone);
    const Json::Value& data = vnWebJson::member(message, "Data");
    switch (subType) {
    case kSubGetUpgradeFile: {
        const QString selector =
            vnWebJson::has(data, "FilePath") ? QString::fromStdString(vnWebJson::readString(message, "FilePath")) : QString();
        QString path;
        if (GetUpgradeFile(path, selector) == 0) result["Data"] = path.toStdString();
        break;
    }
    case kSubStartUpgrade: {
        // The page holds one upgrade handle, so the running upgrade ends before a new one can take
        // its place. This happens even when the request is then refused for lack of "FilePath".
        stopUpgrade();
        if (!vnWebJson::has(data, "FilePath")) return codeResult(kCodeRefused);
        Json::Value upgrade(Json::objectValue);
        upgrade["file name"] = vnWebJson::readString(data, "FilePath");
        upgrade["file type"] = getUpgradeFileType(vnWebJson::readInt(data, "Filetype")).toStdString();
        upgrade["channel"] = upgradeChannels(data).toStdString();
        upgrade["sleep time"] = vnWebJson::readInt(data, "time_sleep");
        devBase* facade = m_page->liveFacade();
        if (facade == nullptr) return codeResult(kCodeRefused);
        // Kept in a named variable so that the buffer behind c_str() lives until upgradeStart has
        // returned.
        const std::string text = vnWebJson::fastWrite(upgrade);
        m_page->setUpgradeHandle(facade->upgradeStart(_VNUpgrade_Test_{text.c_str(), m_page, m_page}));
        // The outcome comes later, as progress.
        result = codeResult(kCodeRefused);
        // This text tells a started upgrade from a refused one, as both carry code 3. Progress
        // follows through upgradeStatus under sub type 38 with code 0.
        result["status"] = "do in callback";
        break;
    }
    case kSubStopUpgrade:
        // stopUpgrade does nothing without a handle, so the test here is what lets the page learn
        // that no upgrade was running.
        if (m_page->upgradeHandle() == nullptr) return codeResult(kCodeRefused);
        stopUpgrade();
        break;
    case kSubChooseFileByType: {
        // A number or boolean becomes its text. Objects, arrays and a missing member leave the
        // selector empty, and GetUpgradeFile then picks the filter by client type.
        const Json::Value& type = vnWebJson::member(message, "Filetype");
        QString selector;
        if (type.isString() || type.isNumeric() || type.isBool()) selector = QString::fromStdString(type.asString());
        QString path;
        // A cancelled dialog still answers with code 0; just the missing "Data" shows that nothing
        // was chosen.
        if (GetUpgradeFile(path, selector) == 0) result["Data"] = path.toStdString();
        break;
    }
    case kSubReadCloudKeys: {
        if (!vnWebJson::has(message, "FilePath") || !vnWebJson::has(message, "Data")) return codeResult(kCodeRefused);
        // With an empty thing name the file is not opened, and the answer is code 0 without
        // "Data".
        if (vnWebJson::readString(data, "ThingName").empty()) break;
        const Json::Value keys = readCloudKeys(QString::fromStdString(vnWebJson::readString(message, "FilePath")));
        // Null stands for a file that could not be opened. A file with too few lines gives an
        // object with empty texts and still counts as done.
        if (keys.isNull()) return codeResult(kCodeRefused);
        result["Data"] = keys;
        break;
    }
    case kSubSendCloudCert: {
        if (!vnWebJson::has(message, "ID") || !vnWebJson::has(message, "Data")) return codeResult(kCodeRefused);
        QByteArray block = cloudCertBlock(data);
        if (vnDevWrap* worker = vnDevWrap::getDevWrap()) {
            worker->postSetSimpleMsgToDev(m_page->vendorType(), m_page->loginHandle(), kCloudCertType,
                                          kCloudCertSubType, block.data(), block.size(), m_page);
        }
        // Past the checks above, this sub type answers with a bare string that has no "Code"
        // member.
        result = Json::Value("");
        break;
    }
    default:
        break;
    }
    return result;
}

// Lists the channels whose mask bit is set, each followed by a space. "Channelmask" 5 with
// "Channelmask_EX" [0, 1] gives "0 2 32 ": bits 0 and 2 of the first word, then bit 0 of word 1.
// With no bit set the list is "0", which names channel 0.
QString vnWebPageCommands::upgradeChannels(const Json::Value& data)
{
    const uint32_t low = maskWord(vnWebJson::member(data, "Channelmask"));
    const Json::Value& extended = vnWebJson::member(data, "Channelmask_EX");
    QString list;
    for (int channel = 0; channel < kUpgradeChannels; ++channel) {
        // Channels below 32 come from "Channelmask" alone, so element 0 of the extended array is
        // not read. Channel 40 is bit 8 of element 1. Words beyond a short or missing array count
        // as 0.
        const uint32_t word = channel < 32 ? low
                              : extended.isArray() && Json::ArrayIndex(channel / 32) < extended.size()
                                  ? maskWord(extended[Json::ArrayIndex(channel / 32)])
                                  : 0;
        if ((word >> (channel % 32)) & 1u) list += QString::number(channel) + QLatin1Char(' ');
    }
    return list.isEmpty() ? QStringLiteral("0") : list;
}

// Takes the two values by position, one from each of the first two lines; the names before "=" are
// not compared. A missing line gives an empty text, and null means the file did not open.
Json::Value vnWebPageCommands::readCloudKeys(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Json::Value();
    // Each line as a C line read of 256 bytes gives it: at most 255 characters, up to and
    // including its line end.
    QByteArray first = file.readLine(kKeyLineChars + 1);
    if (!first.isEmpty()) first.chop(1);
    const QByteArray second = file.readLine(kKeyLineChars + 1);
    Json::Value keys(Json::objectValue);
    keys["AWSAccessKeyId"] = secondField(first).toStdString();
    keys["AWSSecretKey"] = secondField(second).toStdString();
    return keys;
}

QByteArray vnWebPageCommands::cloudCertBlock(const Json::Value& data)
{
    CloudCertRecord record;
    // Cleared first because copyBounded fills just the length of each text. Without this, the
    // reserved bytes and the field ends would carry leftover memory to the device.
    std::memset(&record, 0, sizeof record);
    record.size = kCertBlockBytes;
    copyBounded(record.endPoint, sizeof record.endPoint, vnWebJson::readString(data, "EndPoint"));
    copyBounded(record.certPem, sizeof record.certPem, vnWebJson::readString(data, "CertPem"));
    copyBounded(record.privateKey, sizeof record.privateKey, vnWebJson::readString(data, "PrivateKey"));
    copyBounded(record.thingName, sizeof record.thingName, vnWebJson::readString(data, "ThingName"));
    return QByteArray(reinterpret_cast<const char*>(&record), int(sizeof record));
}

// Returns 0 with the chosen file in path, or -1 with path set to "-1" when the operator chose
// none. The selector "csv" becomes "*.csv", and other non-empty text is used as the filter as it
// stands. Without a selector, "*.bin" files are offered only to client type 0.
int vnWebPageCommands::GetUpgradeFile(QString& path, QString selector)
{
    path = QStringLiteral("-1");
    QString filter;
    if (selector == QLatin1String("csv"))
        filter = QStringLiteral("*.csv");
    else if (!selector.isEmpty())
        filter = selector;
    else
        filter = m_page->clientType() != 0 ? QStringLiteral("*.sw") : QStringLiteral("*.sw *.bin");
    VNFileDialog dialog(m_page);
    dialog.m_fileMode = QFileDialog::ExistingFile;
    dialog.m_strDir = QDir::homePath();
    dialog.m_strFilter = filter;
    dialog.showDialog();
    if (dialog.m_files.isEmpty()) return -1;
    path = dialog.m_files.first();
    return 0;
}

// The text goes into the "file type" member of the upgrade request; numbers outside 4 to 7 give
// "normal".
QString vnWebPageCommands::getUpgradeFileType(long fileType)
{
    switch (fileType) {
    case 4: return QStringLiteral("pardo ipc");
    case 5: return QStringLiteral("vantelis ipc");
    case 6: return QStringLiteral("98c");
    case 7: return QStringLiteral("srp6");
    default: return QStringLiteral("normal");
    }
}

// Ends the running test before it starts the next, as the page holds one test handle. The old
// handle is cleared even without a facade, so that it is not used again after the login is gone.
void vnWebPageCommands::remoteTestStart(const QJsonObject& val, int subType)
{
    devBase* facade = m_page->liveFacade();
    if (void* running = m_page->remoteTestHandle()) {
        m_page->setRemoteTestHandle(nullptr);
        if (facade != nullptr) facade->remoteTestStop(running);
    }
    if (facade == nullptr) return;
    // A missing or wrongly typed level reads as an empty object, so the test then starts with
    // empty data instead of being refused.
    const QJsonObject test = val.value(QLatin1String("Data")).toObject().value(QLatin1String("RemoteTestData")).toObject();
    _VNRemote_Test_ record{unsigned(subType), QString::fromUtf8(QJsonDocument(test).toJson(QJsonDocument::Indented)),
                           m_page};
    m_page->setRemoteTestHandle(facade->remoteTestStart(record));
}

// Passes a test result on under the sub type held in the event's first value. Text that does not
// parse is dropped without notice, and the event is read but not deleted here.
void vnWebPageCommands::remoteTestAnswer(QDevDataEvent* e)
{
    if (e == nullptr || e->data() == nullptr) return;
    Json::Value answer;
    if (!vnWebJson::parse(std::string(e->data()), answer)) return;
    m_page->sendMsgToWeb(unsigned(e->value1()), kMainRemoteTest, answer);
}

void vnWebPageCommands::upgradeStatus(QDevDataEvent* e)
{
    if (e == nullptr || e->data() == nullptr) return;
    Json::Value status;
    // Must be an object before "Code" is set below, since jsoncpp does not allow a named member on
    // an array or plain value.
    if (!vnWebJson::parse(std::string(e->data()), status) || !status.isObject()) return;
    status["Code"] = kCodeDone;
    // Sent under the start sub type whatever the event holds, so progress reaches the pages as a
    // continued answer to the start request.
    m_page->sendMsgToWeb(unsigned(kSubStartUpgrade), kMainUpgrade, status);
}

// Answers every sub type: code 0 with "Path" after a choice, code 1 without it when the dialog was
// cancelled or the sub type is not known here.
void vnWebPageCommands::chooseParamFile(int subType)
{
    Json::Value result = codeResult(kCodeNotDone);
    if (subType == kSubGetParamFolder || subType == kSubGetParamFile) {
        VNFileDialog dialog(m_page);
        dialog.m_fileMode = subType == kSubGetParamFolder ? QFileDialog::Directory : QFileDialog::ExistingFile;
        dialog.m_strDir = QDir::homePath();
        dialog.showDialog();
        if (!dialog.m_files.isEmpty()) {
            result = codeResult(kCodeDone);
            result["Path"] = dialog.m_files.first().toStdString();
            // Opens this folder to later exports through isChosenFolder. A chosen file does not do
            // the same for its folder.
            if (subType == kSubGetParamFolder) m_chosenFolders.insert(dialog.m_files.first());
        }
    }
    m_page->sendMsgToWeb(unsigned(subType), kMainParamFile, result);
}

// Sends one answer whatever happens, with code 0 only once the sheet is saved. A missing member, a
// refused name or folder and a failed save all give code 1.
void vnWebPageCommands::OnMsgExportExcel(const Json::Value& data, int subType)
{
    Json::Value result = codeResult(kCodeNotDone);
    const QString name = QString::fromStdString(vnWebJson::readString(data, "FileName"));
    if (vnWebJson::has(data, "Path") && vnWebJson::has(data, "FileName") && vnWebJson::has(data, "FileData")) {
        const QString folder = QString::fromStdString(vnWebJson::readString(data, "Path"));
        if (!webWriteFile::isPlainFileName(name)) {
            qWarning() << "spreadsheet name refused:" << name;
        } else if (!isChosenFolder(folder)) {
            qWarning() << "spreadsheet refused: the operator did not choose its folder" << folder;
        } else {
            // The name is cut at its first dot, not its last: "log.a.csv" becomes "log.xlsx".
            const int dot = name.indexOf(QLatin1Char('.'));
            const QString path = folder + QLatin1Char('/') + (dot < 0 ? name : name.left(dot)) + QStringLiteral(".xlsx");
            const Json::Value& rows = vnWebJson::member(data, "FileData");
            // Data that is not an array counts as no rows, and an empty sheet is then saved.
            const Json::ArrayIndex count = rows.isArray() ? rows.size() : 0;
            // Rows past the data would stay empty; the sheet's bounds are the file's.
            const int rowCount =
                std::min({vnWebJson::readInt(data, "FileRow"), int(count) + 1, XlsxDocument::kMaxRows});
            // An exclusive bound for the loops below, hence the + 1 that lets the last permitted
            // column be written.
            const int columnCount = std::min(vnWebJson::readInt(data, "FileCol"), XlsxDocument::kMaxColumns + 1);
            const int type = vnWebJson::readInt(data, "ExcelType");
            XlsxDocument sheet;
            if (type == 3) {
                // Here rowCount is an exclusive bound on rows that start at 1: "FileRow" 11 with 5
                // elements gives 6, so rows 1 to 5 are written from elements 0 to 4.
                for (int r = 1; r < rowCount; ++r) {
                    const Json::Value& e = rows[Json::ArrayIndex(r - 1)];
                    // With "FileCol" 6 the columns are start time, end time, members "0" and "1",
                    // then the summary in column 5. The first two tests win, so "FileCol" 3 gives
                    // the two times and no summary.
                    for (int c = 1; c < columnCount; ++c) {
                        if (c == 1)
                            writeCell(sheet, r, c, e, "starttime");
                        else if (c == 2)
                            writeCell(sheet, r, c, e, "endtime");
                        else if (c == columnCount - 1)
                            writeCell(sheet, r, c, e, "summary");
                        else
                            writeCell(sheet, r, c, e, std::to_string(c - 3).c_str());
                    }
                }
            } else {
                static const char* const kLog[] = {"time", "oper", "info"};
                static const char* const kRecord[] = {"ch", "type", "time", "oper", "rec", "ip"};
                static const char* const kCount[] = {"time", "num"};
                // Types other than 1 and 2 use the count layout. "FileCol" plays no part in these
                // layouts.
                const char* const* keys = type == 1 ? kLog : type == 2 ? kRecord : kCount;
                // Must match the lengths of the three arrays above, since the pointer no longer
                // knows them.
                const int keyCount = type == 1 ? 3 : type == 2 ? 6 : 2;
                // Here rowCount is a number of rows, unlike in type 3: "FileRow" 3 with 3 elements
                // writes three rows here and two there. It may be one more than the elements, so
                // count keeps the index inside the array.
                const int last = std::min(rowCount, int(count));
                for (int i = 0; i < last; ++i) {
                    for (int k = 0; k < keyCount; ++k) writeCell(sheet, i + 1, k + 1, rows[Json::ArrayIndex(i)], keys[k]);
                }
            }
            if (sheet.saveAs(path)) result["Code"] = kCodeDone;
        }
    }
    m_page->sendMsgToWeb(unsigned(subType), kMainExcel, result);
}

// Hands the command to the worker and sends nothing to the pages itself; without a worker the
// command is dropped.
void vnWebPageCommands::OnMsgSimpleCmd(const Json::Value& data)
{
    vnDevWrap* worker = vnDevWrap::getDevWrap();
    if (worker == nullptr) return;
    // Type 0 is the report request, which the worker sends as device message type 890.
    const unsigned type = vnWebJson::readUInt(data, "CmdSubType");
    const unsigned subType = vnWebJson::readUInt(data, "CmdMainType");
    worker->postSimpleMsgToDev(m_page->vendorType(), m_page->loginHandle(), int(type), int(subType), m_page);
}

void vnWebPageCommands::OnMsgImExportParam(Json::Value& data, int subType)
{
    if (subType == webWriteFile::kExportCode) {
        const QString folder = QString::fromStdString(vnWebJson::readString(data, "filePath"));
        // The path comes from the page, so it must match a folder picked in the dialog before the
        // writer may use it. The refusal goes through writeFileSlot, the slot the writer's own
        // results reach, so the pages get it in the same way.
        if (!isChosenFolder(folder)) {
            qWarning() << "parameter export refused: the operator did not choose its folder" << folder;
            m_page->writeFileSlot(webWriteFile::kExportCode, webWriteFile::refusedExport(data));
            return;
        }
        m_writer->webWrite(data, webWriteFile::kExportCode, kJsonParamMessage, m_page->loginHandle());
    } else if (subType == webWriteFile::kImportCode) {
        // Unlike the export, this takes the facade instead of the login handle, and no folder
        // check applies. Other sub types are ignored.
        m_writer->webRead(data, webWriteFile::kImportCode, kJsonParamMessage, m_page->liveFacade());
    }
}

// Starts one query at a time: the running one is stopped and its handle forgotten first. Without a
// facade the request ends there, with no answer to the pages.
void vnWebPageCommands::OnMsgJsonAsync(const Json::Value& data)
{
    devBase* facade = m_page->liveFacade();
    if (void* running = m_page->asyncJsonHandle()) {
        m_page->setAsyncJsonHandle(nullptr);
        if (facade != nullptr) facade->stopAsyncJson(running);
    }
    if (facade == nullptr) return;
    // Must outlive the start call below, because param holds a bare pointer into it.
    const std::string text = vnWebJson::fastWrite(vnWebJson::member(data, "param"));
    {
        // The SDK thread reads the handler under this lock. The block ends before the query
        // starts, because the mutex is not recursive and a callback made from inside the start
        // call would otherwise block for good.
        QMutexLocker lock(&s_answerLock);
        vnWebPage* page = m_page;
        m_page->m_answerHandler = [page](const char* answer, int length) {
            // Runs on the SDK thread, so it just makes an event and emits it. The event then
            // belongs to sendSyncJsonRsp, which deletes it.
            emit page->sendSyncJson(new QDevDataEvent(VNEvent::WebJsonAnswer, answer, length, nullptr));
        };
    }
    async_query_json_param param;
    // Members not set below must read as zero.
    std::memset(&param, 0, sizeof param);
    param.json = text.c_str();
    param.value = uint32_t(text.size());
    param.callback = &vnWebPageCommands::jsonAnswerCallback;
    // jsonAnswerCallback looks this pointer up in the live set before it uses it, so an answer may
    // come after this object is gone.
    param.user = this;
    const int id = facade->startAsyncQueryJson(&param);
    // The handle is the query number stored in a pointer, not an address, and must not be
    // dereferenced. Number 0 means no query runs and becomes null.
    m_page->setAsyncJsonHandle(id != 0 ? reinterpret_cast<void*>(intptr_t(id)) : nullptr);
}

void vnWebPageCommands::jsonAnswerCallback(const char* text, uint32_t length, void* user)
{
    // The handler takes an int, so a length above its range would turn negative in the cast below.
    if (user == nullptr || length > uint32_t(std::numeric_limits<int>::max())) return;
    QMutexLocker lock(&s_answerLock);
    auto* self = static_cast<vnWebPageCommands*>(user);
    // Until the set confirms it, self may point to a destroyed object and is only compared, not
    // read. The destructor needs the same lock, so the object stays alive while the handler runs.
    if (!liveCommands().contains(self) || !self->m_page->m_answerHandler) return;
    self->m_page->m_answerHandler(text, int(length));
}

// Takes ownership of the event and deletes it whatever its type, so callers must not use it
// afterwards.
void vnWebPageCommands::sendSyncJsonRsp(QDevDataEvent* e)
{
    if (e == nullptr) return;
    if (e->type() == VNEvent::WebJsonAnswer) {
        Json::Value message(Json::objectValue);
        message["MainType"] = kMainJsonAnswer;
        message["SubType"] = 0;
        if (e->data() != nullptr && e->len() > 0) {
            // Built from the given length, so the text need not end in a zero byte.
            const std::string text(e->data(), std::size_t(e->len()));
            Json::Value answer;
            // Text that is not JSON still reaches the pages, as a plain string. An empty answer
            // sends the message without "Data".
            message["Data"] = vnWebJson::parse(text, answer) ? answer : Json::Value(text);
        }
        // Milliseconds divided by 1000.0 give seconds with a fraction: 1500 prints as 1.5.
        qDebug() << "get log time:" << (QDateTime::currentMSecsSinceEpoch() - m_jsonRequestMs) / 1000.0;
        // Goes straight to the view because sendMsgToWeb sends nothing for main type 19.
        m_page->view()->sendMsg(message);
    }
    // The answer handler made the event for this call alone.
    delete e;
}

// Builds a new request from "msgType" and the inner "data" only; other members the page sent do
// not reach the device. Both "Data" and "data" must be objects, or the request is dropped. A
// "msgType" that is not a string goes out as an empty one.
void vnWebPageCommands::faceWebReq(const QJsonObject& val)
{
    DeviceIteminfo* device = m_page->device();
    if (device == nullptr) return;
    const QJsonValue dataValue = val.value(QLatin1String("Data"));
    if (!dataValue.isObject()) return;
    const QJsonObject data = dataValue.toObject();
    const QJsonValue inner = data.value(QLatin1String("data"));
    if (!inner.isObject()) return;
    QJsonObject request;
    request.insert(QStringLiteral("msgType"), data.value(QLatin1String("msgType")).toString());
    request.insert(QStringLiteral("data"), inner);
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    device->sendFaceParam(text.constData(), text.size());
}

void vnWebPageCommands::faceWebParamRsp(QDevDataEvent* e)
{
    if (e == nullptr || e->data() == nullptr) return;
    Json::Value answer;
    if (!vnWebJson::parse(std::string(e->data()), answer)) return;
    Json::Value message(Json::objectValue);
    message["MainType"] = kMainFaceAnswer;
    message["SubType"] = 0;
    message["Data"] = answer;
    // Main type 18 is also one that sendMsgToWeb would drop, so the view is called directly.
    m_page->view()->sendMsg(message);
}

bool vnWebPageCommands::isChosenFolder(const QString& folder) const
{
    // Compares the exact text the dialog gave: after "/home/a" was chosen, "/home/a/" does not
    // match.
    return m_chosenFolders.contains(folder);
}

bool vnWebPageCommands::exportDVRparam(int message, Json::Value& request, QString& rewritten)
{
    // The dialog is passed in as a function, which keeps the rewriting in exportCheck free of any
    // window.
    return exportCheck(message, request, rewritten, [page = m_page](const QString& folder) {
        VNFileDialog dialog(page);
        dialog.m_fileMode = QFileDialog::AnyFile;
        dialog.m_acceptMode = QFileDialog::AcceptSave;
        dialog.m_strDir = folder;
        dialog.showDialog();
        // A cancelled dialog leaves the list empty, and value(0) then gives an empty string
        // instead of failing.
        return dialog.m_files.value(0);
    });
}

bool vnWebPageCommands::exportCheck(int message, Json::Value& request, QString& rewritten,
                                    const std::function<QString(const QString&)>& chooseSaveFile)
{
    // Other messages pass with true and leave rewritten untouched, so true alone does not mean
    // that there is a new text to send.
    if (message != kDeviceExportMessage) return true;
    Json::Value data;
    // "data" is JSON written as text inside the request, so it is parsed here and turned back into
    // text below.
    if (!request.isObject() || !vnWebJson::parse(vnWebJson::readString(request, "data"), data) || !data.isObject()) {
        return false;
    }
    QString start = QString::fromStdString(vnWebJson::readString(data, "filePath"));
    if (start.isEmpty()) start = QDir::homePath();
    const QFileInfo chosen(chooseSaveFile(start));
    const QString name = chosen.fileName();
    // A cancelled dialog gives an empty path and so an empty name; the request is then left as it
    // was.
    if (name.isEmpty()) return false;
    // The file goes where the operator chose it: the folder the page named only opened the
    // dialog.
    data["filePath"] = chosen.absolutePath().toStdString();
    // Folder and name go separately: "/home/op/a.bin" gives "filePath" "/home/op" and "fileName"
    // "a.bin". Other members of the data are kept.
    data["fileName"] = name.toStdString();
    request["data"] = vnWebJson::fastWrite(data);
    // Written last, so that the text holds the new "data".
    rewritten = QString::fromStdString(vnWebJson::fastWrite(request));
    return true;
}

bool vnWebPageCommands::importDVRparam(int message, Json::Value& request, QString& rewritten)
{
    // Differs from the export dialog in that it accepts only an existing file.
    return importCheck(message, request, rewritten, [page = m_page](const QString& folder) {
        VNFileDialog dialog(page);
        dialog.m_fileMode = QFileDialog::ExistingFile;
        dialog.m_strDir = folder;
        dialog.showDialog();
        return dialog.m_files.value(0);
    });
}

bool vnWebPageCommands::importCheck(int message, Json::Value& request, QString& rewritten,
                                    const std::function<QString(const QString&)>& chooseOpenFile)
{
    if (message != kDeviceExportMessage) return true;
    if (!request.isObject()) return false;
    // Whatever the page named, the file sent is the one the operator chose here.
    const QFileInfo chosen(chooseOpenFile(QDir::homePath()));
    const QString name = chosen.fileName();
    if (name.isEmpty()) return false;
    // Starts from an empty object, so unlike in exportCheck nothing of the page's own data is
    // kept.
    Json::Value data(Json::objectValue);
    // The full path with the file name, where the export gives just the folder: "/home/op/a.bin"
    // stays whole here.
    data["filePath"] = chosen.absoluteFilePath().toStdString();
    data["fileName"] = name.toStdString();
    request["data"] = vnWebJson::fastWrite(data);
    rewritten = QString::fromStdString(vnWebJson::fastWrite(request));
    return true;
}
