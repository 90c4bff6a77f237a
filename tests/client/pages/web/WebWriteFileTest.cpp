// The parameter file writer against the simulated recorder: exports ask each camera channel
// for its parameter bytes and write one file per channel, imports send a file's bytes to the
// chosen channels; results come back on the GUI thread in the order the pages read them.
// The file format from device replies, and the refusals: files and "Info" arrays past the
// buffers, names that leave their folder, a second job while one runs.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "DevSim.h"
#include "FacadeTestSupport.h"
#include "VNEventTypes.h"
#include "WrapperTestSupport.h"
#include "devBase.h"
#include "param_registry.h"
#include "webWriteFile.h"

namespace webwritefiletest {

using facadetest::WaitUntil;

// Gives the one-line form in which the tests spell out expected JSON. jsoncpp keeps object members
// sorted by key, capitals first, so "Async" precedes "data" and "Failed" precedes "Success"
// whatever order they were set in.
std::string Compact(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

Json::Value Parse(const std::string& text)
{
    return wraptest::Parse(text);
}

// An unopenable file reads as "<missing>", which lets a test tell a file that was never created
// from one created with no bytes.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Opening with WriteOnly truncates, so a test can reuse one path for shorter contents, and the
// QFile destructor flushes and closes before the caller goes on. A failed ASSERT_TRUE returns from
// this helper only; the calling test continues.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every result the writer sends, as "code compact-json".
class Results
{
public:
    // The lambda is connected without a context object, so it runs directly in the thread that
    // emits. The vector has no lock and relies on results being emitted on the thread that reads
    // it. The lambda also captures this, so the writer must not emit once this object is gone.
    explicit Results(webWriteFile& writer)
    {
        QObject::connect(&writer, &webWriteFile::sendResultSig, [this](int code, Json::Value result) {
            lines.push_back(std::to_string(code) + " " + Compact(result));
        });
    }
    std::vector<std::string> lines;
};

// Each test gets its own four-channel simulated recorder, logged-in facade, temporary folder and
// writer, so stored parameters and request logs start afresh and results.lines can be indexed from
// 0.
class WebWriteFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        init_global_param_page();
        sim = wraptest::StartDevice(wraptest::Answer(devsim::SimDeviceKind::Nvr), 4);
        ASSERT_TRUE(sim);
        login = wraptest::LoginText(sim->Port());
        ASSERT_EQ(dev->startConnect(_Connect_Params_{&connection, nullptr, login.c_str()}), 0);
        // A zero return from startConnect is not yet a login; the success status arrives later
        // through the recorder object. Waiting here keeps a test from passing on dev->device
        // before the connection is up.
        ASSERT_TRUE(WaitUntil([&] { return connection.hasStatus(VNEvent::DevConnect, "success"); }));
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // The writer goes first, while the device and facade it was given still exist. The
        // simulated recorder is a member and is destroyed only after TearDown, so it is still
        // there when the facade is torn down.
        writer.reset();
        devBase::destroyDev(&dev);
    }

    // Channel and fileName are parallel lists: the channel at index i is written to the name at
    // index i, inside the folder given by filePath.
    Json::Value ExportRequest(const std::vector<int>& channels, const QStringList& names)
    {
        Json::Value request(Json::objectValue);
        request["Channel"] = Json::Value(Json::arrayValue);
        request["fileName"] = Json::Value(Json::arrayValue);
        for (int c : channels) request["Channel"].append(c);
        for (const QString& n : names) request["fileName"].append(n.toStdString());
        request["filePath"] = folder.path().toStdString();
        return request;
    }
    // Unlike in an export, filePath here is the full path of the file rather than its folder, and
    // the channels go under ChArr.
    Json::Value ImportRequest(const QString& path, const std::vector<int>& channels)
    {
        Json::Value request(Json::objectValue);
        request["filePath"] = path.toStdString();
        request["fileName"] = QFileInfo(path).fileName().toStdString();
        request["ChArr"] = Json::Value(Json::arrayValue);
        for (int c : channels) request["ChArr"].append(c);
        return request;
    }
    void Export(Json::Value request)
    {
        writer->webWrite(request, webWriteFile::kExportCode, 429, dev->device);
    }
    void Import(Json::Value request)
    {
        writer->webRead(request, webWriteFile::kImportCode, 429, dev);
    }
    // A minute: a reply of a full buffer is over a megabyte of JSON, read by a sanitized build
    // on a loaded machine.
    bool WaitResults(std::size_t count) { return WaitUntil([&] { return results.lines.size() >= count; }, 60000); }
    QString Path(const QString& name) const { return folder.filePath(name); }
    // Json::Value still names the library inside the fixture, because name lookup before ::
    // ignores functions; only a call, Json(), reaches this accessor.
    devsim::SimJsonQueryHandler& Json() { return sim->JsonQuery(); }

    std::unique_ptr<devsim::CDevSim> sim;
    std::string login;
    facadetest::Recorder connection;
    devBase* dev = devBase::createDev(VENDOR_VN);
    QTemporaryDir folder;
    std::unique_ptr<webWriteFile> writer = std::make_unique<webWriteFile>();
    // Must stay declared after writer: members are initialised in declaration order, and this one
    // connects to *writer in its constructor.
    Results results{*writer};
};

TEST_F(WebWriteFile, ExportWritesAFilePerChannelAndListsTheFailedOnes)
{
    // The values straddle the signed char boundary and end in a zero, so sign handling or
    // zero-terminated writing would change the file.
    Json().SetIpcParam(0, {0x01, 0x7F, 0x80, 0xFF, 0x00});
    Json().SetIpcFailing(1, true);
    Export(ExportRequest({0, 1}, {"cam0.bin", "cam1.bin"}));
    // Two results: one "Exporting" line for channel 0, then the summary. The refused channel gets
    // no progress line and appears only under "Failed".
    ASSERT_TRUE(WaitResults(2));
    EXPECT_EQ(results.lines,
              (std::vector<std::string>{"140 {\"Exporting\":[0]}", "140 {\"Failed\":[1],\"Success\":[0]}"}));
    EXPECT_EQ(ReadFile(Path("cam0.bin")), QByteArray("\x01\x7F\x80\xFF\x00", 5));
    EXPECT_EQ(ReadFile(Path("cam1.bin")), QByteArray("<missing>")) << "the refused reply leaves no file";
    // Only the first channel's query is marked asynchronous.
    const std::vector<std::string> asked = Json().IpcRequests();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(Compact(Parse(asked[0])), "{\"Async\":true,\"data\":{\"Channel\":[0]},\"msgType\":\"getIpcParam\"}");
    EXPECT_EQ(Compact(Parse(asked[1])), "{\"Async\":false,\"data\":{\"Channel\":[1]},\"msgType\":\"getIpcParam\"}");
}

// The round trip is not symmetric. The bytes DE AD BE are exported as the four characters "3q2+",
// and the import then sends those four characters as bytes without decoding them, so channel 3
// ends up with four bytes rather than three.
TEST_F(WebWriteFile, Base64ParametersAreWrittenAsTheirTextAndImportedAsItsBytes)
{
    Json().SetIpcParam(2, {0xDE, 0xAD, 0xBE}, true);
    Export(ExportRequest({2}, {"cam2.txt"}));
    ASSERT_TRUE(WaitResults(2));
    EXPECT_EQ(ReadFile(Path("cam2.txt")), QByteArray("3q2+"));

    Import(ImportRequest(Path("cam2.txt"), {3}));
    ASSERT_TRUE(WaitResults(3));
    EXPECT_EQ(results.lines[2], "141 {\"Status\":[0],\"result\":\"success\"}");
    const std::vector<uint8_t> kept = Json().IpcParam(3);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "3q2+");
}

TEST_F(WebWriteFile, ImportSendsTheFileAsSignedBytesToEveryChannel)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        std::vector<int> failing;
        bool failSets;
        const char* info;
        const char* result;
    };
    // Status holds one entry per requested channel, in ChArr order: with channels {1, 2} and
    // channel 2 failing it is [0,-1]. "result" is still "success" in that partial case and is
    // absent only when the device refuses the whole set. Info carries signed values, so the byte
    // 0xFF travels as -1.
    const Case cases[] = {
        {"two bytes", QByteArray("\x01\xFF", 2), {}, false, "[1,-1]", "141 {\"Status\":[0,0],\"result\":\"success\"}"},
        {"one channel fails", QByteArray("\x05", 1), {2}, false, "[5]", "141 {\"Status\":[0,-1],\"result\":\"success\"}"},
        {"empty file", QByteArray(), {}, false, "[]", "141 {\"Status\":[0,0],\"result\":\"success\"}"},
        {"device answers failed", QByteArray("\x07", 1), {}, true, "[7]", "141 {\"Status\":[-1,-1]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int ch : c.failing) Json().SetIpcFailing(ch, true);
        Json().SetFailIpcSets(c.failSets);
        WriteFile(Path("in.bin"), c.bytes);
        // Results and requests pile up across the cases, which share one fixture, so each case
        // measures from the counts it found.
        const std::size_t before = results.lines.size();
        const std::size_t asked = Json().IpcRequests().size();
        Import(ImportRequest(Path("in.bin"), {1, 2}));
        ASSERT_TRUE(WaitResults(before + 1));
        EXPECT_EQ(results.lines.back(), c.result);
        // Both channels travel in a single request, unlike an export, which asks once per channel.
        ASSERT_EQ(Json().IpcRequests().size(), asked + 1);
        const Json::Value sent = Parse(Json().IpcRequests().back());
        EXPECT_EQ(sent["msgType"].asString(), "setIpcParam");
        EXPECT_TRUE(sent["Async"].asBool());
        EXPECT_EQ(Compact(sent["data"]["Channel"]), "[1,2]");
        EXPECT_EQ(Compact(sent["data"]["Info"]), c.info);
        // Channel 1 is in no case's failing list, so whenever the set as a whole is accepted it
        // must hold exactly the file's bytes.
        if (!c.failSets) {
            const std::vector<uint8_t> kept = Json().IpcParam(1);
            EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(kept.data()), int(kept.size())), c.bytes);
        }
        // Failure flags stay set in the simulated recorder, so they are cleared here to keep them
        // out of the next case.
        for (int ch : c.failing) Json().SetIpcFailing(ch, false);
    }
    Json().SetFailIpcSets(false);
}

TEST_F(WebWriteFile, FilesPastTheBufferAndNamesLeavingTheFolderAreRefused)
{
    // A file one byte too long: every channel failed, nothing sent to the device.
    WriteFile(Path("big.bin"), QByteArray(webWriteFile::kMaxFileBytes + 1, 'x'));
    Import(ImportRequest(Path("big.bin"), {0, 1}));
    ASSERT_TRUE(WaitResults(1));
    EXPECT_EQ(results.lines[0], "141 {\"Status\":[-1,-1]}");
    EXPECT_TRUE(Json().IpcRequests().empty());

    // A file of exactly the buffer's size goes through.
    WriteFile(Path("full.bin"), QByteArray(webWriteFile::kMaxFileBytes, '\x11'));
    Import(ImportRequest(Path("full.bin"), {0}));
    ASSERT_TRUE(WaitResults(2));
    EXPECT_EQ(results.lines[1], "141 {\"Status\":[0],\"result\":\"success\"}");
    EXPECT_EQ(Json().IpcParam(0).size(), std::size_t(webWriteFile::kMaxFileBytes));

    // Channel 0 now answers the full buffer, channel 1 one byte more; names with "/" or ".."
    // never reach the disk.
    Json().SetIpcParam(1, std::vector<uint8_t>(webWriteFile::kMaxFileBytes + 1, 0x22));
    // Channels 2 and 3 have a valid one-byte answer, which leaves their file names as the only
    // reason to fail.
    Json().SetIpcParam(2, {1});
    Json().SetIpcParam(3, {1});
    // With the subfolder present, "sub/x.bin" could be opened, so its refusal must come from the
    // name and not from a missing directory. "..x" is no parent path either, yet the leading dots
    // are enough to refuse it.
    QDir(folder.path()).mkdir("sub");
    Export(ExportRequest({0, 1, 2, 3}, {"full.out", "big.out", "sub/x.bin", "..x"}));
    ASSERT_TRUE(WaitResults(4));
    EXPECT_EQ(results.lines[2], "140 {\"Exporting\":[0]}");
    EXPECT_EQ(results.lines[3], "140 {\"Failed\":[1,2,3],\"Success\":[0]}");
    EXPECT_EQ(ReadFile(Path("full.out")).size(), webWriteFile::kMaxFileBytes);
    EXPECT_FALSE(QFile::exists(Path("sub/x.bin")));
    EXPECT_FALSE(QFile::exists(Path("..x")));
}

// The test depends on this thread not processing events between the calls: the first export cannot
// report until WaitResults runs, so the two refusals, emitted inside the calls themselves, take
// the first two places.
TEST_F(WebWriteFile, ASecondJobWhileOneRunsIsRefused)
{
    Json().SetIpcParam(0, {9});
    Json().SetIpcParam(1, {8});
    Export(ExportRequest({0, 1}, {"a.bin", "b.bin"}));
    EXPECT_TRUE(writer->isBusy());
    Export(ExportRequest({2}, {"c.bin"}));
    WriteFile(Path("in.bin"), QByteArray("\x01", 1));
    Import(ImportRequest(Path("in.bin"), {3}));
    // The refusals answer at once, each in its own kind; the first export runs to its end.
    ASSERT_GE(results.lines.size(), 2u);
    EXPECT_EQ(results.lines[0], "140 {\"Failed\":[2],\"Success\":[]}");
    EXPECT_EQ(results.lines[1], "141 {\"Status\":[-1]}");
    // Five results: the two refusals, one "Exporting" line for each of channels 0 and 1, and the
    // summary at index 4.
    ASSERT_TRUE(WaitResults(5));
    EXPECT_EQ(results.lines[4], "140 {\"Failed\":[],\"Success\":[0,1]}");
    EXPECT_FALSE(writer->isBusy());
    EXPECT_FALSE(QFile::exists(Path("c.bin")));
    // The file to import was present and readable, so the empty store shows that the busy writer
    // sent nothing.
    EXPECT_TRUE(Json().IpcParam(3).empty());

    // Once it has reported, the next job runs.
    Import(ImportRequest(Path("in.bin"), {3}));
    ASSERT_TRUE(WaitResults(6));
    EXPECT_EQ(results.lines[5], "141 {\"Status\":[0],\"result\":\"success\"}");
}

TEST_F(WebWriteFile, AnImportWithoutAFacadeFailsAtOnceAndOneWithoutAFileSaysNothing)
{
    WriteFile(Path("in.bin"), QByteArray("\x01", 1));
    Json::Value request = ImportRequest(Path("in.bin"), {0, 1});
    writer->webRead(request, webWriteFile::kImportCode, 429, nullptr);
    ASSERT_TRUE(WaitResults(1));
    EXPECT_EQ(results.lines[0], "141 {\"Status\":[-1,-1]}");
    // A facade that a logout destroyed before the request could start is not used.
    devBase* gone = devBase::createDev(VENDOR_VN);
    writer->webRead(request, webWriteFile::kImportCode, 429, gone);
    devBase::destroyDev(&gone);
    ASSERT_TRUE(WaitResults(2));
    EXPECT_EQ(results.lines[1], "141 {\"Status\":[-1,-1]}");

    Import(ImportRequest(Path("missing.bin"), {0}));
    // A missing file produces no result to count, so the end of the job is seen from isBusy()
    // instead.
    ASSERT_TRUE(WaitUntil([&] { return !writer->isBusy(); }));
    Json::Value noName = ImportRequest(Path("in.bin"), {0});
    noName["fileName"] = "";
    Import(noName);
    ASSERT_TRUE(WaitUntil([&] { return !writer->isBusy(); }));
    EXPECT_EQ(results.lines.size(), 2u);
    EXPECT_TRUE(Json().IpcRequests().empty());
}

// The file from one device reply, without a device.
TEST(WebWriteFileReply, TheFileHoldsTheReplysBytes)
{
    QTemporaryDir folder;
    // Builds "[1,1,...,1]" with one element more than the buffer holds; each element stands for
    // one byte of the file.
    const QString big = "[" + QStringList(QVector<QString>(webWriteFile::kMaxFileBytes + 1, "1").toList()).join(',') + "]";
    struct Case {
        const char* name;
        QString reply;
        bool ok;
        QByteArray file;
    };
    // Each number is cut to its low byte: 256 gives 00, -1 gives FF and 511 (0x1FF) gives FF. A
    // success reply without Param still counts as ok and creates an empty file, whereas the
    // refused replies must create none.
    const Case cases[] = {
        {"four numbers, low bytes", R"({"data":{"result":"success","Param":[{"Info":[1,256,-1,511]}]}})", true,
         QByteArray("\x01\x00\xFF\xFF", 4)},
        {"only the first Param counts", R"({"data":{"result":"success","Param":[{"Info":[7]},{"Info":[8,9]}]}})", true,
         QByteArray("\x07", 1)},
        {"success without Param", R"({"data":{"result":"success"}})", true, QByteArray()},
        {"base64 text as it came", R"({"data":{"result":"success","InfoType":"base64","Param":[{"Info":"AQI="}]}})",
         true, QByteArray("AQI=")},
        {"no success", R"({"data":{"result":"fail","Param":[{"Info":[1]}]}})", false, QByteArray()},
        {"other InfoType", R"({"data":{"result":"success","InfoType":"hex","Param":[{"Info":"01"}]}})", false,
         QByteArray()},
        {"not JSON", "{\"data\":", false, QByteArray()},
        {"text in the array", R"({"data":{"result":"success","Param":[{"Info":[1,"2"]}]}})", false, QByteArray()},
        {"Info of another kind", R"({"data":{"result":"success","Param":[{"Info":{"a":1}}]}})", false, QByteArray()},
        {"data not an object", R"({"data":[1]})", false, QByteArray()},
        {"one byte past the buffer", R"({"data":{"result":"success","Param":[{"Info":)" + big + "}]}}", false,
         QByteArray()},
    };
    webWriteFile writer;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh file name per case keeps a file written by an earlier case from being read as
        // the result of a later, refused one.
        const QString path = folder.filePath(QString::number(n++));
        // Kept in a named variable because writeChFile takes a bare pointer into this buffer,
        // which has to stay alive through the call.
        QByteArray reply = c.reply.toUtf8();
        EXPECT_EQ(writer.writeChFile(reply.data(), path), c.ok);
        EXPECT_EQ(ReadFile(path), c.ok ? c.file : QByteArray("<missing>")) << "a refused reply leaves no file";
    }
    // The folder "none" was never created, so no file could be opened at this path.
    EXPECT_FALSE(writer.writeChFile(QByteArray("{}").data(), folder.filePath("none/x")));
}

}  // namespace webwritefiletest
