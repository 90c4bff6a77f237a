// The web page's commands as our pages send them through the bridge, for a device logged in
// to the simulated recorder: upgrades reach the device with their channels and report their
// progress, remote tests, simple commands, asynchronous JSON requests and the cloud
// certificate reach it, parameter files go both ways, spreadsheets are read back with
// openpyxl, file choices answer with what the operator chose, and the export of the device's
// parameter file asks where to save it. Whatever the pages send, nothing crashes; a device
// that is not logged in hears nothing.

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DevSim.h"
#include "DeviceItemTestSupport.h"
#include "SimBytes.h"
#include "VNFileDialog.h"
#include "XlsxReadBack.h"
#include "param_registry.h"
#include "vnDevWrap.h"
#include "vnWebConext.h"
#include "vnWebJson.h"
#include "vnWebPage.h"
#include "vnWebPageCommands.h"
#include "vnWebView.h"

using namespace devitemtest;

namespace webcommandstest {

// Login and logout both finish some time after the call that starts them, so the fixture and the
// last test wait up to this long for their effect.
constexpr int kLoginWaitMs = 20000;

// The empty indentation puts the whole value on one line, and jsoncpp keeps object members sorted
// by key. Expected strings in the tests must therefore list their keys in that order, such as
// "Code" before "status", whatever order the sender used.
std::string Compact(const Json::Value& value)
{
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    return Json::writeString(writer, value);
}

// The outcome of the parse is not passed on, so a text that does not parse shows up only through
// the value the caller gets.
Json::Value Parse(const std::string& text)
{
    Json::Value value;
    vnWebJson::parse(text, value);
    return value;
}

// The file dialogs answer with path, or are cancelled for an empty one; the start folder of
// each is noted.
void AnswerFileDialogs(const QString& path, QStringList* starts = nullptr)
{
    // The runner stays installed for later dialogs until another replaces it. It holds a copy of
    // path but only the address of starts, so that list has to live as long as dialogs can still
    // open.
    VNFileDialog::setRunner([path, starts](QFileDialog& dialog, const VNFileDialog& wrapper) {
        // Noted before the choice is made, so a cancelled dialog leaves its start folder in the
        // list too.
        if (starts != nullptr) *starts << wrapper.m_strDir;
        if (path.isEmpty()) return int(QDialog::Rejected);
        dialog.selectFile(path);
        return int(QDialog::Accepted);
    });
}

// Takes the addresses the system browser would open.
class BrowserCatcher : public QTextBrowser
{
public:
    QStringList urls;
    // QDesktopServices calls the handler's slot by name. The slot is the one QTextBrowser
    // declares, and being virtual it lands here, so the class needs no meta-object of its own and
    // no page is loaded.
    void setSource(const QUrl& url) override { urls << url.toString(); }
};

// Each test gets its own simulator, a device already logged in to it, a page bound to that device
// and an empty folder. Tests push messages in with Send, and every answer for the web pages is
// gathered in sent, where Sent and WaitSent look it up; what reached the device is read from the
// simulator.
class WebCommandsSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        vnDevWrap::getDevWrap();
        init_global_param_page();
        devsim::DevSimConfig config;
        config.users = {{"admin", "123456"}};
        config.channels = 4;
        config.login.kind = devsim::SimDeviceKind::Nvr;
        sim = std::make_unique<devsim::CDevSim>(config);
        ASSERT_TRUE(sim->Start(0));
        services = std::make_unique<Services>(0);
        // The port is asked from the running simulator, so the simulator has to be started before
        // the device is made.
        dev = MakeDevice(41, sim->Port());
        // Attached before the login starts, so the "connect 1 0" that SetUp waits for cannot slip
        // by unnoticed.
        log = std::make_unique<SignalLog>(dev.get());
        services->addDevice(dev.get());
        dev->login(false);
        // A failure here ends SetUp and skips the test body, but TearDown still runs with page
        // unset; resetting an empty pointer does nothing. The message lists the signals that did
        // arrive.
        ASSERT_TRUE(WaitUntil([&] { return log->has("connect 1 0"); }, kLoginWaitMs)) << log->joined();
        page = std::make_unique<vnWebPage>(nullptr);
        page->setDev(dev.get());
        // The connection has no receiver object to end it, so it lasts as long as the bridge, and
        // the lambda writes into this fixture's sent for all that time.
        QObject::connect(page->view()->bridge(), &vnWebConext::sendToWebData,
                         [this](QString text) { sent.push_back(Parse(text.toStdString())); });
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override
    {
        // The runner is shared by all dialogs of the process and may refer to locals of the test
        // that has just ended, so it is removed before anything else.
        VNFileDialog::setRunner(nullptr);
        // The page holds a plain pointer to the device, so it goes first. Leaving this to the
        // destructor would also destroy sent, declared after page, while the page could still add
        // to it.
        page.reset();
        dev.reset();
    }

    void Send(const std::string& text) { page->view()->bridge()->recvJsonData(QString::fromStdString(text)); }
    // The "Data" of every message of that main type and sub type, as compact text.
    std::vector<std::string> Sent(unsigned main, unsigned sub) const
    {
        // A message whose type is missing or no number reads as 999, so it is never mistaken for
        // sub type 0, which the asynchronous JSON answers use.
        std::vector<std::string> out;
        for (const Json::Value& m : sent) {
            if (vnWebJson::readUInt(m, "MainType", 999) == main && vnWebJson::readUInt(m, "SubType", 999) == sub) {
                out.push_back(Compact(vnWebJson::member(m, "Data")));
            }
        }
        return out;
    }
    // The count covers everything since the test began or sent was last cleared, not just new
    // messages. A second answer of the same kind is awaited with 2, or with the earlier count plus
    // one.
    bool WaitSent(unsigned main, unsigned sub, std::size_t count, int ms = 15000)
    {
        return WaitUntil([&] { return Sent(main, sub).size() >= count; }, ms);
    }
    QString Path(const QString& name) const { return folder.filePath(name); }
    // The operator chooses `path` in the page's folder dialog.
    bool ChooseFolder(const QString& path)
    {
        AnswerFileDialogs(path);
        // Earlier choices in the same test have left answers of this kind, so only one more than
        // before counts as the reply. True means that the page answered, not that it accepted the
        // folder, and the dialog runner keeps answering with path afterwards.
        const std::size_t before = Sent(54, 55).size();
        Send(R"({"msgID": 54, "SubType": 55})");
        return WaitSent(54, 55, before + 1);
    }
    devsim::SimJsonQueryHandler& Json() { return sim->JsonQuery(); }
    // The simulator selects by main type only; the sub type is matched here.
    std::vector<devsim::SimMessage> Requests(uint16_t type, uint16_t subType) const
    {
        std::vector<devsim::SimMessage> out;
        for (const auto& m : sim->Requests(type))
            if (m.head.subType == subType) out.push_back(m);
        return out;
    }

    // Members are destroyed from the last to the first, so the simulator outlives the services and
    // the signal log that were set up after it.
    std::unique_ptr<devsim::CDevSim> sim;
    std::unique_ptr<Services> services;
    std::unique_ptr<DeviceIteminfo> dev;
    std::unique_ptr<SignalLog> log;
    std::unique_ptr<vnWebPage> page;
    std::vector<Json::Value> sent;
    QTemporaryDir folder;
};

TEST_F(WebCommandsSim, AnUpgradeCarriesItsChannelsAndReportsProgress)
{
    QFile file(Path("ipc.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(10000, '\x5A'));
    file.close();
    // Mask 5 is binary 101, which selects channels 0 and 2. The request goes in as message 36,
    // while its answers come back under main type 6 with the same sub type.
    Send(R"({"msgID": 36, "SubType": 38, "Data": {"FilePath": ")" + Path("ipc.bin").toStdString() +
         R"(", "Channelmask": 5, "Filetype": 5}})");
    ASSERT_TRUE(WaitSent(6, 38, 1));
    // The first answer only says that the upgrade was started and that the rest follows by
    // callback. It shares Code 3 with a refusal; the status text tells them apart.
    EXPECT_EQ(Sent(6, 38)[0], R"({"Code":3,"status":"do in callback"})");
    EXPECT_NE(page->upgradeHandle(), nullptr);
    // The channel list "0 2 " reaches the device as the mask of channels 0 and 2.
    ASSERT_TRUE(WaitUntil([&] { return sim->Upgrade().OpeningCount() == 1; }));
    const devsim::SimUpgradeTransfer transfer = sim->Upgrade().Transfers().back();
    EXPECT_EQ(transfer.type, devsim::CSimUpgradeHandler::kChannelType);
    // The channel mask is read as four bytes from offset 8, so the opening must hold at least 12
    // bytes.
    ASSERT_GE(transfer.opening.size(), 12u);
    EXPECT_EQ(devsim::SimGet<uint32_t>(transfer.opening, 8), 0x5u);
    // Each status of the transfer reaches the pages with "Code" 0.
    ASSERT_TRUE(WaitSent(6, 38, 2));
    const Json::Value progress = Parse(Sent(6, 38)[1]);
    EXPECT_EQ(vnWebJson::readInt(progress, "Code", -1), 0);
    EXPECT_TRUE(vnWebJson::member(progress, "status").isString()) << Sent(6, 38)[1];

    // Stopped twice on purpose: the first stop finds the running upgrade and answers 0, the second
    // finds none and answers 3.
    Send(R"({"msgID": 36, "SubType": 39})");
    Send(R"({"msgID": 36, "SubType": 39})");
    ASSERT_TRUE(WaitSent(6, 39, 2));
    EXPECT_EQ(Sent(6, 39), (std::vector<std::string>{R"({"Code":0})", R"({"Code":3})"}));
    EXPECT_EQ(page->upgradeHandle(), nullptr);
    // Without a file the upgrade is refused.
    const std::size_t before = Sent(6, 38).size();
    Send(R"({"msgID": 36, "SubType": 38, "Data": {"Channelmask": 1}})");
    ASSERT_TRUE(WaitSent(6, 38, before + 1));
    EXPECT_EQ(Sent(6, 38).back(), R"({"Code":3})");
}

TEST(WebCommandsUpgrade, ChannelListsAndFileTypes)
{
    // Each set bit n of Channelmask adds "n " to the list, the sign bit included, so -2147483648
    // gives "31 ". Element i of Channelmask_EX covers the channels from 32 * i on. Element 0 adds
    // nothing, since Channelmask holds those channels: [1, 1] gives just "32 ". Bit 31 of element
    // 7 is 7 * 32 + 31 = 255, the last channel, and element 8 is ignored. Values that are no whole
    // numbers select nothing, and an empty selection becomes "0" without a space.
    const struct {
        const char* data;
        const char* channels;
    } cases[] = {
        {R"({"Channelmask": 5})", "0 2 "},
        {R"({"Channelmask": 0})", "0"},
        {R"({})", "0"},
        {R"({"Channelmask": -2147483648})", "31 "},
        {R"({"Channelmask": 4294967295, "Channelmask_EX": [4294967295]})",
         "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 "},
        {R"({"Channelmask_EX": [1, 1]})", "32 "},
        {R"({"Channelmask_EX": [0, 0, 0, 0, 0, 0, 0, 2147483648, 1]})", "255 "},
        {R"({"Channelmask": "5", "Channelmask_EX": {"1": 1}})", "0"},
        {R"({"Channelmask_EX": [0, "1", null, 1.5]})", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vnWebPageCommands::upgradeChannels(Parse(c.data)).toStdString(), c.channels) << c.data;
    }
    // Types 4 to 7 have names of their own; the others tried, a negative one among them, fall back
    // to "normal".
    const std::pair<long, const char*> types[] = {{4, "pardo ipc"}, {5, "vantelis ipc"}, {6, "98c"},
                                                  {7, "srp6"},      {9, "normal"},       {-1, "normal"}};
    for (const auto& t : types) EXPECT_EQ(vnWebPageCommands::getUpgradeFileType(t.first).toStdString(), t.second);
}

TEST_F(WebCommandsSim, ARemoteTestAnswersUnderItsKind)
{
    // The status set in the simulator is what has to come back to the page: 1 here gives
    // {"status":1}.
    sim->Firmware().SetFtpStatus(1);
    Send(R"({"msgID": 41, "SubType": 626, "Data": {"RemoteTestData": {"a": 1}}})");
    ASSERT_TRUE(WaitSent(7, 626, 1));
    EXPECT_EQ(Sent(7, 626)[0], R"({"status":1})");
    EXPECT_NE(page->remoteTestHandle(), nullptr);
}

// The e-mail test from the page: the device gets the 308-byte block with the receiver in both
// of its fields, its delayed answer reaches the page as JSON under the test's kind, and a
// stop from the page drops the answer of the test it stops.
TEST_F(WebCommandsSim, AnEmailTestAnswersLaterAndItsStopDropsTheAnswer)
{
    // The first four bytes stay zero and come back as RetVal 0; the text from offset 4 becomes
    // RetMsg. The zeros that fill the block also end the text, as memcpy copies no terminator.
    std::vector<uint8_t> answer(504, 0);
    std::memcpy(answer.data() + 4, "sent", 4);
    sim->RemoteTests().SetAnswer(301, {answer, 0, 200});
    Send(R"({"msgID": 41, "SubType": 301, "Data": {"RemoteTestData": {"SMTP": "smtp.example", "Port": 25,
         "SendEmail": "from@example", "RecvEmail": "RecvEmail", "SendEmailPW": "pw"}}})");
    ASSERT_TRUE(WaitSent(7, 301, 1));
    EXPECT_EQ(Sent(7, 301)[0], R"({"RetMsg":"sent","RetVal":0})");
    const auto requests = sim->Requests(301);
    ASSERT_EQ(requests.size(), 1u);
    // Checked with ASSERT because the lines below read text at offsets 76 and 164 up to its
    // terminating zero, which needs the full block.
    ASSERT_EQ(requests[0].body.size(), 308u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(requests[0].body.data() + 76)), "RecvEmail");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(requests[0].body.data() + 164)), "RecvEmail");

    // Started again and stopped before the device answers; the device answers in order, so
    // once the scan's answer is shown the stopped test's answer has come and gone.
    std::vector<uint8_t> scan(500, 0);
    // Two names at offsets 0 and 236 make two entries. The zero bytes after them add none, so the
    // page is told COUNT 2.
    std::memcpy(scan.data(), "first", 5);
    std::memcpy(scan.data() + 236, "second", 6);
    sim->RemoteTests().SetAnswer(420, {scan, 0, 0});
    Send(R"({"msgID": 41, "SubType": 301, "Data": {"RemoteTestData": {"RecvEmail": "again"}}})");
    // The stop travels under its own kind, 412, with StopTest set, while the test it ends was
    // started as 301.
    Send(R"({"msgID": 41, "SubType": 412, "Data": {"RemoteTestData": {"RecvEmail": "again", "StopTest": 1}}})");
    Send(R"({"msgID": 41, "SubType": 420, "Data": {"RemoteTestData": {}}})");
    ASSERT_TRUE(WaitSent(7, 420, 1));
    const Json::Value found = Parse(Sent(7, 420)[0]);
    EXPECT_EQ(found["COUNT"].asInt(), 2);
    ASSERT_EQ(found["DATA"].size(), 2u);
    EXPECT_EQ(found["DATA"][1]["ssid"].asString(), "second");
    // Two requests of kind 301 prove that the second test did reach the device, so the single
    // answer checked below cannot come from a test that was never started.
    EXPECT_EQ(sim->Requests(301).size(), 2u);
    ASSERT_EQ(sim->Requests(412).size(), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sim->Requests(412)[0].body.data() + 76)), "again");
    EXPECT_EQ(Sent(7, 301).size(), 1u) << "the stopped test's answer was dropped";
}

TEST_F(WebCommandsSim, ParameterFilesGoBothWays)
{
    // The bytes 0x80 and 0xFF lie above the signed range, so they show whether the values survive
    // the change between file bytes and the signed numbers in the JSON.
    Json().SetIpcParam(0, {0x10, 0x80, 0xFF});
    Json().SetIpcFailing(1, true);
    // The failing channel's file of an earlier export stays as it was.
    {
        // The inner block closes the file, so its text is on disk before the export runs.
        QFile earlier(Path("ch1.bin"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    // A folder the operator never chose takes no file.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    Send(R"({"msgID": 139, "SubType": 140, "Data": {"Channel": [0, 1], "filePath": ")" + other.path().toStdString() +
         R"(", "fileName": ["ch0.bin", "ch1.bin"]}})");
    ASSERT_TRUE(WaitSent(55, 140, 1));
    // Both channels fail, the working channel 0 too, and no "Exporting" message comes before the
    // result: the folder is refused before either channel is tried.
    EXPECT_EQ(Sent(55, 140)[0], R"({"Failed":[0,1],"Success":[]})");
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList());
    // The counts start again from zero here, so the export below can wait for exactly its own two
    // messages.
    sent.clear();

    ASSERT_TRUE(ChooseFolder(folder.path()));
    Send(R"({"msgID": 139, "SubType": 140, "Data": {"Channel": [0, 1], "filePath": ")" +
         folder.path().toStdString() + R"(", "fileName": ["ch0.bin", "ch1.bin"]}})");
    ASSERT_TRUE(WaitSent(55, 140, 2));
    // Channel 0 is announced while it is exported, and the closing message sorts the channels by
    // outcome. Channel 1 fails and gets no announcement.
    EXPECT_EQ(Sent(55, 140), (std::vector<std::string>{R"({"Exporting":[0]})", R"({"Failed":[1],"Success":[0]})"}));
    QFile exported(Path("ch0.bin"));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.readAll(), QByteArray("\x10\x80\xFF", 3));
    QFile kept(Path("ch1.bin"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));

    Send(R"({"msgID": 139, "SubType": 141, "Data": {"filePath": ")" + Path("ch0.bin").toStdString() +
         R"(", "fileName": "ch0.bin", "ChArr": [2, 3]}})");
    ASSERT_TRUE(WaitSent(55, 141, 1));
    // One file is written to several channels, and Status holds one entry for each channel in
    // ChArr.
    EXPECT_EQ(Sent(55, 141)[0], R"({"Status":[0,0],"result":"success"})");
    const Json::Value set = Parse(Json().IpcRequests().back());
    // The file bytes 10 80 FF travel as signed numbers: 0x80 becomes -128 and 0xFF becomes -1. The
    // simulator turns them back into the same bytes, as the next check shows.
    EXPECT_EQ(Compact(set), R"({"Async":true,"data":{"Channel":[2,3],"Info":[16,-128,-1]},"msgType":"setIpcParam"})");
    EXPECT_EQ(Json().IpcParam(3), (std::vector<uint8_t>{0x10, 0x80, 0xFF}));
}

TEST_F(WebCommandsSim, SpreadsheetsHoldTheRowsOfTheirTableType)
{
    // One request and what must come of it. The file name is cut at its first dot and gets the
    // xlsx ending, so "report.final.txt" is saved as report.xlsx.
    struct Case {
        const char* name;
        std::string data;
        const char* file;
        QList<QStringList> rows;
    };
    // The path is pasted into the JSON without escaping. This works because Qt writes paths with
    // forward slashes, on Windows too.
    const std::string dir = folder.path().toStdString();
    // ExcelType picks the keys that become columns, and keys outside the type, such as "other",
    // are left out. FileRow limits the rows: with 1, the second operation is dropped. Type 3
    // writes one row fewer than FileRow, so 3 gives two rows and the "never" entry stays out; its
    // cells are the start, the end, the numbered keys and the summary. Claims of 2147483647 rows
    // and columns end with the data given: one row with one cell.
    const Case cases[] = {
        {"counts without a type, the name cut at its first dot",
         R"({"Path": ")" + dir + R"(", "FileName": "report.final.txt", "FileRow": 2, "FileCol": 2, "FileData": [
             {"time": "08:00", "num": "5"}, {"time": "09:00", "num": 7, "other": "x"}]})",
         "report.xlsx", {{"08:00", "5"}, {"09:00", "7"}}},
        {"operations", R"({"Path": ")" + dir + R"(", "FileName": "ops", "ExcelType": 1, "FileRow": 1, "FileCol": 3,
             "FileData": [{"time": "t", "oper": "o", "info": "i"}, {"time": "beyond the rows"}]})",
         "ops.xlsx", {{"t", "o", "i"}}},
        {"records", R"({"Path": ")" + dir + R"(", "FileName": "rec.csv", "ExcelType": 2, "FileRow": 1, "FileCol": 6,
             "FileData": [{"ch": 1, "type": "m", "time": "t", "oper": "o", "rec": "r", "ip": "1.2.3.4"}]})",
         "rec.xlsx", {{"1", "m", "t", "o", "r", "1.2.3.4"}}},
        {"summaries", R"({"Path": ")" + dir + R"(", "FileName": "sum", "ExcelType": 3, "FileRow": 3, "FileCol": 6,
             "FileData": [{"starttime": "s1", "endtime": "e1", "0": "a", "1": "b", "summary": "S1"},
                          {"starttime": "s2", "endtime": "e2", "0": "c", "1": "d", "summary": "S2"},
                          {"starttime": "never"}]})",
         "sum.xlsx", {{"s1", "e1", "a", "b", "S1"}, {"s2", "e2", "c", "d", "S2"}}},
        {"more rows claimed than given", R"({"Path": ")" + dir + R"(", "FileName": "huge", "FileRow": 2147483647,
             "FileCol": 2147483647, "ExcelType": 3, "FileData": [{"starttime": "s"}]})",
         "huge.xlsx", {{"s"}}},
    };
    ASSERT_TRUE(ChooseFolder(folder.path()));
    // Each case gets a sub type of its own, so the first answer found under it belongs to that
    // case and not to an earlier one.
    int subType = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Send(R"({"msgID": 109, "SubType": )" + std::to_string(subType) + R"(, "Data": )" + c.data + "}");
        ASSERT_TRUE(WaitSent(56, unsigned(subType), 1));
        EXPECT_EQ(Sent(56, unsigned(subType))[0], R"({"Code":0})");
        QString error;
        EXPECT_EQ(vntest::readXlsxRows(Path(c.file), &error), c.rows) << error.toStdString();
        ++subType;
    }
}

TEST_F(WebCommandsSim, SpreadsheetsWithoutTheirKeysOrWithNamesLeavingTheFolderAreNotWritten)
{
    const std::string dir = folder.path().toStdString();
    // The subfolder exists, so "sub/a" could be written there; its refusal comes from the
    // separator in the name.
    QDir(folder.path()).mkdir("sub");
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    ASSERT_TRUE(ChooseFolder(folder.path()));
    // After the folder that was not chosen come requests lacking FileData, FileName or Path, then
    // names that lead into a subfolder, lead upwards or are empty, and last a folder that does not
    // exist.
    const std::string cases[] = {
        // A folder the operator did not choose in the page's folder dialog.
        R"({"Path": ")" + other.path().toStdString() + R"(", "FileName": "a", "FileRow": 1, "FileData": [{"time": "t"}]})",
        R"({"Path": ")" + dir + R"(", "FileName": "a", "FileRow": 1})",
        R"({"Path": ")" + dir + R"(", "FileData": []})",
        R"({"FileName": "a", "FileData": []})",
        R"({"Path": ")" + dir + R"(", "FileName": "sub/a", "FileRow": 1, "FileData": [{"time": "t"}]})",
        R"({"Path": ")" + dir + R"(", "FileName": "../a", "FileRow": 1, "FileData": [{"time": "t"}]})",
        R"({"Path": ")" + dir + R"(", "FileName": "", "FileRow": 1, "FileData": [{"time": "t"}]})",
        R"({"Path": ")" + dir + R"(/missing", "FileName": "a", "FileRow": 1, "FileData": [{"time": "t"}]})",
    };
    for (const std::string& data : cases) Send(R"({"msgID": 109, "SubType": 7, "Data": )" + data + "}");
    // All eight requests share sub type 7, so the wait also proves that every refusal is answered
    // and none is silently dropped.
    ASSERT_TRUE(WaitSent(56, 7, 8));
    for (const std::string& code : Sent(56, 7)) EXPECT_EQ(code, R"({"Code":1})");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
    EXPECT_EQ(QDir(Path("sub")).entryList(QDir::Files), QStringList());
    // Looked up separately, because a file written through "../a" would lie beside the folder and
    // not show in its listing.
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("../a.xlsx")));
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files), QStringList());
}

TEST_F(WebCommandsSim, SimpleCommandsAndTheCloudCertificateReachTheDevice)
{
    // Only the increase is checked, so requests of this kind that the device has already received
    // do no harm. The page's CmdMainType, 611, arrives as the sub type of request 890.
    const std::size_t reports = Requests(890, 611).size();
    Send(R"({"msgID": 125, "Data": {"CmdSubType": 0, "CmdMainType": 611}})");
    ASSERT_TRUE(WaitUntil([&] { return Requests(890, 611).size() == reports + 1; }));

    const std::string pem(5000, 'c');
    Send(R"({"msgID": 36, "SubType": 122, "ID": 1, "Data": {"EndPoint": "end.example", "CertPem": ")" + pem +
         R"(", "PrivateKey": "key", "ThingName": "a-thing-name-longer-than-thirty-two-bytes"}})");
    ASSERT_TRUE(WaitSent(6, 122, 1));
    // The answer's data is an empty JSON string, hence the two quotation marks. It is separate
    // from the later message under main type 7 that the end of the test waits for.
    EXPECT_EQ(Sent(6, 122)[0], R"("")");
    ASSERT_TRUE(WaitUntil([&] { return Requests(216, 824).size() == 1; }));
    // The worker sends the block framed by its size.
    const std::vector<uint8_t> body = Requests(216, 824)[0].body;
    // The frame is 4 bytes. The block is 16 bytes of head, 64 for the end point, 4096 each for
    // certificate and key, and 32 for the name: 16 + 64 + 4096 + 4096 + 32 = 8304.
    ASSERT_EQ(body.size(), 4u + 8304u);
    const std::string block(body.begin() + 4, body.end());
    // Offset 4 of the body is the start of the block itself, which carries its own size as well.
    EXPECT_EQ(devsim::SimGet<uint32_t>(body, 4), 8304u);
    // The explicit length keeps the zero in the expected text, so the check covers the end of the
    // string too.
    EXPECT_EQ(block.substr(16, 12), std::string("end.example\0", 12));
    EXPECT_EQ(block.substr(80, 4096), std::string(4096, 'c')) << "the text cut to its field";
    EXPECT_EQ(block.substr(4176, 4), std::string("key\0", 4));
    // A name that fills its field is cut after 32 characters and has no terminating zero, so a
    // reader must go by the field width.
    EXPECT_EQ(block.substr(8272, 32), std::string("a-thing-name-longer-than-thirty-"));
    ASSERT_TRUE(WaitSent(7, 122, 1));
}

TEST(WebCommandsCloud, KeyFilesAndCertificateBlocks)
{
    QTemporaryDir folder;
    // Each line is split at its equal signs and empty pieces are skipped, so "==AKIA==" still
    // gives AKIA and "==ab==c" gives ab. A line without a value, or a missing line, gives an empty
    // text.
    const struct {
        const char* text;
        const char* id;
        const char* secret;
    } files[] = {
        {"AWSAccessKeyId=AKIA\nAWSSecretKey=abc\n", "AKIA", "abc\n"},
        {"AWSAccessKeyId==AKIA==\nAWSSecretKey==ab==c", "AKIA", "ab"},
        {"AWSAccessKeyId\n\n", "", ""},
        {"", "", ""},
        {"=x", "", ""},
    };
    for (const auto& f : files) {
        const QString path = folder.filePath("keys");
        QFile file(path);
        // The same path is used in every round, so the content of the round before has to be cut
        // off.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(f.text);
        file.close();
        const Json::Value keys = vnWebPageCommands::readCloudKeys(path);
        EXPECT_EQ(vnWebJson::readString(keys, "AWSAccessKeyId"), f.id) << f.text;
        EXPECT_EQ(vnWebJson::readString(keys, "AWSSecretKey"), f.secret) << f.text;
    }
    // A first line of 300 characters: 255 of them are read, the last dropped as its line end.
    {
        QFile file(folder.filePath("long"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("k=" + QByteArray(298, 'x') + "\ns=1\n");
    }
    const Json::Value keys = vnWebPageCommands::readCloudKeys(folder.filePath("long"));
    // Of the 255 characters read, one is dropped and two are "k=", which leaves 252. The value is
    // found under AWSAccessKeyId although the line names it k: the position of the line decides,
    // not its name.
    EXPECT_EQ(vnWebJson::readString(keys, "AWSAccessKeyId"), std::string(252, 'x'));
    // A file that cannot be opened gives a null value, unlike an empty file, which gives empty
    // texts.
    EXPECT_TRUE(vnWebPageCommands::readCloudKeys(folder.filePath("missing")).isNull());

    // Texts of every length, and values of other kinds, stay in their fields.
    for (const std::size_t length : {std::size_t(0), std::size_t(31), std::size_t(32), std::size_t(64),
                                     std::size_t(4096), std::size_t(100000)}) {
        Json::Value data(Json::objectValue);
        data["EndPoint"] = std::string(length, 'e');
        data["CertPem"] = std::string(length, 'c');
        // A number where text is expected leaves the key field all zero, as checked below.
        data["PrivateKey"] = 5;
        data["ThingName"] = std::string(length, 't');
        const QByteArray block = vnWebPageCommands::cloudCertBlock(data);
        ASSERT_EQ(block.size(), vnWebPageCommands::kCertBlockBytes);
        // The expected field is the text cut to 64 characters and padded with zeros. At 64 and
        // above no zero is left, and the certificate starting at offset 80 must still be
        // untouched.
        EXPECT_EQ(block.mid(16, 64), QByteArray(int(std::min<std::size_t>(length, 64)), 'e').leftJustified(64, '\0'));
        EXPECT_EQ(block.mid(80, 4096), QByteArray(int(std::min<std::size_t>(length, 4096)), 'c').leftJustified(4096, '\0'));
        EXPECT_EQ(block.mid(4176, 4096), QByteArray(4096, '\0'));
        EXPECT_EQ(block.mid(8272, 32), QByteArray(int(std::min<std::size_t>(length, 32)), 't').leftJustified(32, '\0'));
    }
}

TEST_F(WebCommandsSim, CloudKeysAreReadFromTheChosenFile)
{
    QFile file(Path("keys.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("AWSAccessKeyId=AKIA\nAWSSecretKey=abc");
    file.close();
    const std::string path = Path("keys.txt").toStdString();
    // The four requests differ in one point each: a complete one, one with an empty ThingName, one
    // naming a file that does not exist because of the added x, and one without a path. The empty
    // name is answered with Code 0 but without the keys; the last two give Code 3.
    Send(R"({"msgID": 36, "SubType": 121, "FilePath": ")" + path + R"(", "Data": {"ThingName": "t"}})");
    Send(R"({"msgID": 36, "SubType": 121, "FilePath": ")" + path + R"(", "Data": {"ThingName": ""}})");
    Send(R"({"msgID": 36, "SubType": 121, "FilePath": ")" + path + R"(x", "Data": {"ThingName": "t"}})");
    Send(R"({"msgID": 36, "SubType": 121, "Data": {"ThingName": "t"}})");
    ASSERT_TRUE(WaitSent(6, 121, 4));
    EXPECT_EQ(Sent(6, 121), (std::vector<std::string>{R"({"Code":0,"Data":{"AWSAccessKeyId":"AKIA","AWSSecretKey":"abc"}})",
                                                      R"({"Code":0})", R"({"Code":3})", R"({"Code":3})"}));
}

TEST_F(WebCommandsSim, AsynchronousJsonAnswersReachThePages)
{
    // The simulator's boolean comes back as the text "1" or "0", so switching it between the two
    // requests shows which one an answer belongs to.
    Json().SetMobileDevEnable(true);
    Send(R"({"msgID": 138, "Data": {"param": {"msgType": "getMobileDevInfo", "data": {}}}})");
    ASSERT_TRUE(WaitSent(19, 0, 1));
    EXPECT_EQ(Sent(19, 0)[0], R"({"data":{"MobileDevEnable":"1"},"msgType":"getMobileDevInfo"})");
    // Kept only to be compared as an address; the request behind it may be gone by the time of the
    // comparison and must not be used through this pointer.
    void* first = page->asyncJsonHandle();
    EXPECT_NE(first, nullptr);
    // The next request replaces the first.
    Json().SetMobileDevEnable(false);
    Send(R"({"msgID": 138, "Data": {"param": {"msgType": "getMobileDevInfo", "data": {}}}})");
    ASSERT_TRUE(WaitSent(19, 0, 2));
    EXPECT_EQ(Sent(19, 0)[1], R"({"data":{"MobileDevEnable":"0"},"msgType":"getMobileDevInfo"})");
    EXPECT_NE(page->asyncJsonHandle(), first);
}

TEST_F(WebCommandsSim, FolderAndFileChoicesAnswerWithTheChoice)
{
    AnswerFileDialogs(folder.path());
    Send(R"({"msgID": 54, "SubType": 55})");
    ASSERT_TRUE(WaitSent(54, 55, 1));
    EXPECT_EQ(Parse(Sent(54, 55)[0])["Path"].asString(), folder.path().toStdString());
    EXPECT_EQ(Parse(Sent(54, 55)[0])["Code"].asInt(), 0);

    // The temporary QFile creates an empty file and closes it at the end of the statement, so the
    // choice names a file that exists.
    QFile(Path("p.bin")).open(QIODevice::WriteOnly);
    AnswerFileDialogs(Path("p.bin"));
    Send(R"({"msgID": 54, "SubType": 56})");
    ASSERT_TRUE(WaitSent(54, 56, 1));
    EXPECT_EQ(Sent(54, 56)[0], R"({"Code":0,"Path":")" + Path("p.bin").toStdString() + "\"}");

    AnswerFileDialogs(QString());
    Send(R"({"msgID": 54, "SubType": 56})");
    Send(R"({"msgID": 54, "SubType": 57})");
    // Only the later request is awaited. Reading the second answer for sub type 56 below relies on
    // the answers coming in the order of the requests.
    ASSERT_TRUE(WaitSent(54, 57, 1));
    EXPECT_EQ(Sent(54, 56)[1], R"({"Code":1})");
    EXPECT_EQ(Sent(54, 57)[0], R"({"Code":1})");
}

TEST_F(WebCommandsSim, UpgradeFileChoicesFilterByTheirSelector)
{
    QStringList filters;
    // Notes the filter and then cancels, so one runner shows what each request asks for without
    // any file being chosen.
    VNFileDialog::setRunner([&](QFileDialog&, const VNFileDialog& wrapper) {
        filters << wrapper.m_strFilter;
        return int(QDialog::Rejected);
    });
    // For sub type 37 the outer FilePath is the selector, and the number inside Data has no
    // effect. "csv" gives "*.csv", while "*.pkg" is not taken over and gives the firmware filter
    // "*.sw *.bin". Sub type 120 uses the text in Filetype as its filter.
    Send(R"({"msgID": 36, "SubType": 37, "FilePath": "csv", "Data": {"FilePath": 1}})");
    Send(R"({"msgID": 36, "SubType": 37, "FilePath": "*.pkg"})");
    Send(R"({"msgID": 36, "SubType": 120, "Filetype": "*.img"})");
    ASSERT_TRUE(WaitSent(6, 37, 2));
    ASSERT_TRUE(WaitSent(6, 120, 1));
    EXPECT_EQ(filters, (QStringList{"*.csv", "*.sw *.bin", "*.img"}));
    // A cancelled upgrade choice is answered with Code 0 and no path, unlike the choices of
    // message 54, which answer a cancel with Code 1.
    EXPECT_EQ(Sent(6, 37), (std::vector<std::string>{R"({"Code":0})", R"({"Code":0})"}));

    VNFileDialog::setRunner([&](QFileDialog& dialog, const VNFileDialog&) {
        dialog.selectFile(Path("fw.sw"));
        return int(QDialog::Accepted);
    });
    QFile(Path("fw.sw")).open(QIODevice::WriteOnly);
    // A Filetype that is no text does not stop the dialog, and the chosen path comes back in Data.
    Send(R"({"msgID": 36, "SubType": 120, "Filetype": 5})");
    ASSERT_TRUE(WaitSent(6, 120, 2));
    EXPECT_EQ(Sent(6, 120)[1], R"({"Code":0,"Data":")" + Path("fw.sw").toStdString() + "\"}");
}

TEST_F(WebCommandsSim, TheDevicesParameterFileIsSavedWhereTheOperatorChooses)
{
    QStringList starts;
    AnswerFileDialogs(Path("backup.cfg"), &starts);
    // The member "data" is a string that itself holds JSON, hence the escaped quotes and the
    // second Parse when the result is checked.
    Json::Value request = Parse(R"({"message": 161121, "optType": 0, "type": 1,
                                    "data": "{\"filePath\": \"/srv/cfg\", \"x\": 1}"})");
    QString rewritten;
    // Called directly instead of through Send, as the result matters: true lets the request go on,
    // and rewritten receives the text that replaces it.
    EXPECT_TRUE(page->exportDVRparam(161121, request, rewritten));
    // The folder named by the page serves only as the place where the dialog starts.
    EXPECT_EQ(starts, QStringList{"/srv/cfg"});
    const Json::Value sentRequest = Parse(rewritten.toStdString());
    EXPECT_EQ(vnWebJson::readInt(sentRequest, "message"), 161121);
    // Written in the folder the operator chose, not in the one the page named.
    EXPECT_EQ(Compact(Parse(vnWebJson::readString(sentRequest, "data"))),
              R"({"fileName":"backup.cfg","filePath":")" + folder.path().toStdString() + R"(","x":1})");

    // Cancelled, or a request whose data is no JSON object: refused. Other pages pass.
    AnswerFileDialogs(QString());
    rewritten.clear();
    EXPECT_FALSE(page->exportDVRparam(161121, request, rewritten));
    AnswerFileDialogs(Path("backup.cfg"));
    // Broken JSON, an array and a number in place of the inner object, and last a request that is
    // no object itself.
    for (const char* bad : {R"({"data": "{"})", R"({"data": "[1]"})", R"({"data": 5})", R"([1])"}) {
        Json::Value r = Parse(bad);
        EXPECT_FALSE(page->exportDVRparam(161121, r, rewritten)) << bad;
    }
    Json::Value other = Parse(R"({"data": "{"})");
    rewritten.clear();
    // Only message 161121 is examined here. Another number passes even with unreadable data, and
    // an empty rewritten text means that the request was left as it came.
    EXPECT_TRUE(page->exportDVRparam(1000, other, rewritten));
    EXPECT_TRUE(rewritten.isEmpty());
}

// An import sends the file the operator chose in the client's dialog; a path the page named
// is never read, and a cancel sends nothing.
TEST_F(WebCommandsSim, TheParameterFileImportedIsTheOneTheOperatorChooses)
{
    QStringList starts;
    AnswerFileDialogs(Path("backup.cfg"), &starts);
    Json::Value request = Parse(R"({"message": 161121, "optType": 1, "type": 2000,
                                    "data": "{\"filePath\": \"/etc/passwd\", \"fileName\": \"passwd\"}"})");
    QString rewritten;
    EXPECT_TRUE(page->commands()->importDVRparam(161121, request, rewritten));
    // The dialog starts in the home folder, so the path sent by the page does not even decide
    // where the operator begins to look.
    EXPECT_EQ(starts, QStringList{QDir::homePath()});
    const Json::Value sentRequest = Parse(rewritten.toStdString());
    EXPECT_EQ(vnWebJson::readInt(sentRequest, "type"), 2000);
    // For an import filePath holds the full path of the file, while the export puts only the
    // folder there and the name in fileName.
    EXPECT_EQ(Compact(Parse(vnWebJson::readString(sentRequest, "data"))),
              R"({"fileName":"backup.cfg","filePath":")" + Path("backup.cfg").toStdString() + R"("})");

    AnswerFileDialogs(QString());
    rewritten.clear();
    EXPECT_FALSE(page->commands()->importDVRparam(161121, request, rewritten));
    Json::Value other = Parse(R"({"data": "{}"})");
    EXPECT_TRUE(page->commands()->importDVRparam(2000, other, rewritten));
    EXPECT_TRUE(rewritten.isEmpty());
}

TEST_F(WebCommandsSim, AddressesOpenInTheSystemBrowser)
{
    BrowserCatcher browser;
    // Qt keeps the handler for the whole process, so it has to be removed before browser goes out
    // of scope. Removing it right after the two messages also means that Send itself must open the
    // address, as nothing waits for it.
    QDesktopServices::setUrlHandler("https", &browser, "setSource");
    Send(R"({"msgID": 3, "Url": "https://example.com/help?a=1"})");
    Send(R"({"msgID": 3, "Url": null})");
    QDesktopServices::unsetUrlHandler("https");
    // The exact list shows that the message with a null address opened nothing.
    EXPECT_EQ(browser.urls, QStringList{"https://example.com/help?a=1"});
}

TEST_F(WebCommandsSim, BadMessagesAreDroppedAndAnOfflineDeviceHearsNothing)
{
    // The texts run from no JSON at all, through values of the wrong kind at the top level, to
    // commands with a valid number whose inner fields have the wrong type. No answer is checked
    // for them; the test has to get through them without a crash.
    const char* const bad[] = {
        "not json", "[]", "{}", R"({"msgID": "36"})", R"({"msgID": 36, "SubType": "38"})",
        R"({"msgID": 36, "SubType": 38, "Data": []})", R"({"msgID": 36, "SubType": 38, "Data": {"FilePath": 5}})",
        R"({"msgID": 36, "SubType": 121, "FilePath": 5, "Data": 5})", R"({"msgID": 36, "SubType": 122, "ID": 1, "Data": 7})",
        R"({"msgID": 41, "SubType": 5, "Data": 1})", R"({"msgID": 109, "Data": "x"})",
        R"({"msgID": 109, "Data": {"Path": 1, "FileName": 2, "FileData": 3, "FileRow": "x"}})",
        R"({"msgID": 125, "Data": {"CmdSubType": -1, "CmdMainType": "x"}})", R"({"msgID": 138})",
        R"({"msgID": 138, "Data": 5})", R"({"msgID": 139, "SubType": 140, "Data": {"Channel": "x", "fileName": 1}})",
        R"({"msgID": 139, "SubType": 141, "Data": {"filePath": [], "ChArr": {}}})", R"({"msgID": 136, "Data": 1})",
        R"({"msgID": 136, "Data": {"msgType": 1, "data": 2}})",
    };
    for (const char* text : bad) Send(std::string(text));
    // Gives work started by these messages time to run while the device is still connected, so
    // that a late failure falls into this test.
    Spin(300);

    dev->logout();
    ASSERT_TRUE(WaitUntil([&] { return dev->m_dev == nullptr || page->liveFacade() == nullptr; }, kLoginWaitMs));
    // Taken only after the logout, so answers to the malformed messages above are not counted.
    const std::size_t before = sent.size();
    // With a device logged in, the first two of these commands are answered even when there is
    // nothing to stop or the choice is cancelled, so silence here shows that they were dropped.
    Send(R"({"msgID": 36, "SubType": 39})");
    Send(R"({"msgID": 54, "SubType": 55})");
    Send(R"({"msgID": 109, "SubType": 1, "Data": {}})");
    // There is no event to wait for when nothing should happen, so a fixed pause gives a wrong
    // answer the time to appear.
    Spin(200);
    EXPECT_EQ(sent.size(), before);
}

}  // namespace webcommandstest
