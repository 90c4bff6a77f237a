// The LAN search tab on its own: what a found-device text becomes, which answers repeat a
// device, the watchdog that closes the busy dialog of a search whose end never comes, and
// the network change of a found device against a simulated LAN device that checks the
// change's credentials. Searches run in a private network namespace (InNetns.sh).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionViewItem>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "Dialog_Base.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "SimLanDevice.h"
#include "VNEquipment.h"
#include "VNOnlineDevicesDelegate.h"
#include "VNOnlineDevicesModel.h"
#include "VNOnvif.h"
#include "VNXPComboBox.h"
#include "Widget_Device_Online.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "widget_device_modify_new.h"

using devsim::CSimLanDevice;
using devsim::SimLanConfig;

namespace {

// The null check comes first because building a std::string from a null pointer is undefined.
// Tests that send searches skip on false; those that work on texts, records or the delegate run
// anywhere.
bool inNetns()
{
    const char* value = std::getenv("VN_NETNS");
    return value != nullptr && std::string(value) == "1";
}

// Every debug line of the process while it lives.
struct LogCapture {
    // Static because a Qt message handler is a plain function pointer: the lambda below cannot
    // capture the object it belongs to. All captures therefore share one list.
    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }
    // The handler stores each line without passing it on, so messages do not show on the console
    // during a capture. The one it replaced is kept and put back by the destructor.
    LogCapture() : previous(qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
                       lines() << text;
                   }))
    {
        lines().clear();
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

class OnlineSearchPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static, so the directory outlives the suite's set-up and HOME stays valid for the tests.
        // HOME is redirected before the first page is built.
        static QTemporaryDir home;
        qputenv("HOME", home.path().toUtf8());
        InitXmlLanguage(QStringLiteral(VN_SOURCE_DIR "/resources/lang/ENU.xml"));
    }

    void SetUp() override
    {
        page = std::make_unique<Widget_Device_Online>();
        // The page reads the time from now, which stands still until a test moves it. A slow
        // machine therefore cannot set off the watchdog by accident.
        page->setClock([this] { return now.load(); });
        QObject::connect(page.get(), &Widget_Device_Online::StartWaitForDialgRequest, [this] { ++starts; });
        QObject::connect(page.get(), &Widget_Device_Online::StopWaitForDialgRequest, [this] { ++stops; });
    }
    void TearDown() override
    {
        // The page goes first, and with it the connections that count into this fixture; the
        // simulated devices are stopped afterwards.
        page.reset();
        for (auto& d : devices) d->Stop();
    }

    // The reference stays good when more devices are added: the vector holds pointers, so growing
    // it moves those and not the devices.
    CSimLanDevice& AddDevice(SimLanConfig config)
    {
        devices.push_back(std::make_unique<CSimLanDevice>(config));
        EXPECT_TRUE(devices.back()->Start());
        return *devices.back();
    }

    QString Label(const char* name) const { return page->findChild<QLabel*>(QLatin1String(name))->text(); }

    // Runs a full search and waits for its end.
    void Search()
    {
        // Read before refresh() so that a search which ends at once is still noticed, and compared
        // relatively so that the helper works for a second search too.
        const int before = stops;
        page->refresh();
        ASSERT_TRUE(QTest::qWaitFor([&] { return stops > before; }, 20000));
    }

    std::unique_ptr<Widget_Device_Online> page;
    std::vector<std::unique_ptr<CSimLanDevice>> devices;
    std::atomic<qint64> now{1000};
    int starts = 0;
    int stops = 0;
};

TEST_F(OnlineSearchPageTest, ResultTextsOfWrongShapeReadAsZeroOrEmpty)
{
    // Broken JSON, an array, a bare number and even an empty object all give no record, so callers
    // have a single null case to handle.
    for (const char* end : {"", "not json", "[1, 2]", "{}", "7", "{\"ip\""}) {
        EXPECT_EQ(Widget_Device_Online::readDevInfo(end, 0), nullptr) << end;
    }
    const QByteArray huge(1 << 20, 'x');
    struct Case {
        QByteArray text;
        QString ip;
        quint16 port;
        qint32 analog;
        quint64 type;
    } cases[] = {
        {R"({"ip": 5, "media port": "6000", "analogy channel number": "2", "device type ull": "72623859790382856"})", "",
         0, 2, 72623859790382856ull},
        {R"({"ip": "10.0.0.1", "media port": 70000, "analogy channel number": "x", "device type ull": -5})",
         "10.0.0.1", 0, 0, 0},
        {R"({"ip": ")" + huge + R"(", "media port": 6000.0, "channel number": {"a": 1}})", QString::fromLatin1(huge),
         6000, 0, 0},
    };
    for (const Case& c : cases) {
        // The caller owns the returned record. The protocol is the second argument and not part of
        // the text, hence the 3 checked below.
        std::unique_ptr<DevinceInfo> record(Widget_Device_Online::readDevInfo(c.text, 3));
        ASSERT_NE(record, nullptr) << c.text.left(80).constData();
        EXPECT_EQ(record->ip, c.ip);
        EXPECT_EQ(record->mediaPort, c.port);
        EXPECT_EQ(record->analogChannelNumber, c.analog);
        EXPECT_EQ(record->deviceType, c.type);
        EXPECT_EQ(record->channelNumber, 0);
        EXPECT_EQ(record->protocolType, 3);
    }
}

// A login answer carries a channel count in one byte: an answer announcing a count outside
// 0-255 is refused, not read as a device (nor as the end of the search).
TEST_F(OnlineSearchPageTest, AnswersAnnouncingChannelCountsOutside0To255AreRefused)
{
    // Both ends of the range are accepted. The larger values catch a check made after narrowing:
    // cut to one byte, 256 would pass as 0 and 100000 as 160, and 4294967295 would turn into -1 in
    // 32 bits. The analog count obeys the same limits, whether given as a number or as text.
    const struct {
        const char* counts;
        bool refused;
    } cases[] = {
        {R"("channel number": 0, "analogy channel number": 0)", false},
        {R"("channel number": 255, "analogy channel number": "255")", false},
        {R"("channel number": 256)", true},
        {R"("channel number": 100000)", true},
        {R"("channel number": 2147483647)", true},
        {R"("channel number": 4294967295)", true},
        {R"("channel number": -1)", true},
        {R"("channel number": 1e300)", true},
        {R"("channel number": 4, "analogy channel number": 256)", true},
        {R"("channel number": 4, "analogy channel number": "100000")", true},
        {R"("channel number": 4, "analogy channel number": -1e300)", true},
    };
    for (const auto& c : cases) {
        const QByteArray text = QByteArray(R"({"ip": "10.0.0.1", )") + c.counts + "}";
        // Starts as the opposite of the expected answer, so a call that leaves the flag untouched
        // fails in both directions.
        bool refused = !c.refused;
        std::unique_ptr<DevinceInfo> record(Widget_Device_Online::readDevInfo(text, 0, &refused));
        EXPECT_EQ(refused, c.refused) << c.counts;
        EXPECT_EQ(record == nullptr, c.refused) << c.counts;
    }
}

TEST_F(OnlineSearchPageTest, RepeatedAnswersAreListedOnceAndUnnamedDevicesNumbered)
{
    // The cases build on each other, each being compared with the records kept before it. A P2P ID
    // counts when it has at least 8 characters, all letters or digits; any other is blanked and
    // the device is still kept, so it takes no part in the duplicate check.
    struct Case {
        const char* ip;
        quint16 port;
        const char* mac;
        const char* p2p;
        const char* name;
        bool kept;
        const char* keptP2P;
    } cases[] = {
        {"10.0.0.9", 6000, "m1", "ABCD1234", "", true, "ABCD1234"},
        {"10.0.0.9", 6000, "m2", "", "x", false, ""},             // same address and port
        {"10.0.0.9", 7000, "m1", "", "x", false, ""},             // same address and MAC
        {"10.0.0.9", 7000, "m3", "", "", true, ""},               // same address only
        {"10.0.0.10", 6000, "m4", "ABCD1234", "x", false, "ABCD1234"},  // same P2P ID
        {"10.0.0.11", 6000, "m5", "ab-1234567", "y", true, ""},   // not letters and digits only
        {"10.0.0.12", 6000, "m6", "ABC1234", "z", true, ""},      // 7 characters
        {"10.0.0.13", 6000, "m7", "ABC 12345", "w", true, ""},
    };
    std::vector<DevinceInfo*> list;
    // The counter is static and may have been advanced by earlier tests, so the expected names are
    // worked out from its present value.
    const unsigned first = Widget_Device_Online::s_nNullDeviceID;
    for (const Case& c : cases) {
        auto* record = new DevinceInfo;
        record->ip = c.ip;
        record->mediaPort = c.port;
        record->macAddr = c.mac;
        record->p2pId = c.p2p;
        record->deviceName = c.name;
        // True means the list has taken the pointer; on false the record still belongs to the
        // caller, who deletes it below.
        const bool kept = Widget_Device_Online::createDevInfoList(list, record);
        EXPECT_EQ(kept, c.kept) << c.ip << " " << c.mac;
        EXPECT_EQ(record->p2pId, QString::fromLatin1(c.keptP2P)) << c.p2p;
        if (!kept) delete record;
    }
    // Kept are the first, fourth, sixth, seventh and eighth cases. Of these the first two have no
    // name, so they use up the numbers first and first + 1 and leave the counter at first + 2.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0]->deviceName, LoadStringFromID(606).arg(first));
    EXPECT_EQ(list[1]->deviceName, LoadStringFromID(606).arg(first + 1));
    EXPECT_FALSE(list[0]->deviceName.startsWith('#'));
    EXPECT_EQ(Widget_Device_Online::s_nNullDeviceID, first + 2);
    for (DevinceInfo* r : list) delete r;
}

TEST_F(OnlineSearchPageTest, RowButtonsAnswerClicksAsTheRowAllows)
{
    VNOnlineDevicesModel model;
    struct Row {
        const char* name;
        quint16 protocol;
        const char* p2p;
    } rows[] = {{"own", 0, "ABCD1234"}, {"onvif", 3, ""}};
    for (const Row& r : rows) {
        DevinceInfo info;
        info.deviceName = r.name;
        info.protocolType = r.protocol;
        info.p2pId = r.p2p;
        // The record lives for one pass of the loop, so the model must keep its own copy of the
        // data.
        model.addDevice(&info);
    }
    // The two names differ at the second letter against the third: descending order puts "own" in
    // row 0 and "onvif" in row 1, and the row numbers below depend on it.
    model.sort(VNOnlineDevicesModel::kName, Qt::DescendingOrder);  // "own" first
    VNOnlineDevicesDelegate delegate;
    QSignalSpy adds(&delegate, &VNOnlineDevicesDelegate::AddDeviceRequest);
    QSignalSpy edits(&delegate, &VNOnlineDevicesDelegate::EidtedDevInfoRequest);
    QSignalSpy codes(&delegate, &VNOnlineDevicesDelegate::GetP2PIDInfoRequest);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 40);
    // Hands the mouse release straight to the delegate, without a view. The result tells whether
    // the delegate took the click.
    const auto release = [&](int row, int column, QPoint at) {
        QMouseEvent event(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        return delegate.editorEvent(&event, &model, option, model.index(row, column));
    };
    // The click points come from the delegate's own geometry, so a changed button layout does not
    // break the test. Index 0 is the add button and 1 the edit button.
    const QPoint add = VNOnlineDevicesDelegate::operationRect(option.rect, 0, false).center();
    const QPoint edit = VNOnlineDevicesDelegate::operationRect(option.rect, 1, false).center();
    const QPoint code = VNOnlineDevicesDelegate::p2pRect(option.rect).center();
    release(0, VNOnlineDevicesModel::kOperation, edit);
    release(1, VNOnlineDevicesModel::kOperation, edit);  // ONVIF: the edit button is off
    release(1, VNOnlineDevicesModel::kOperation, add);
    release(0, VNOnlineDevicesModel::kP2P, code);
    EXPECT_FALSE(release(1, VNOnlineDevicesModel::kP2P, code)) << "a row without a P2P ID has no button";
    // Two clicks on edit give one signal, because the ONVIF row ignores its click. The first
    // argument of each signal is the row: 0 for edit and for the code, 1 for add.
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.at(0).at(0).toInt(), 0);
    ASSERT_EQ(adds.count(), 1);
    EXPECT_EQ(adds.at(0).at(0).toInt(), 1);
    ASSERT_EQ(codes.count(), 1);
    EXPECT_EQ(codes.at(0).at(0).toInt(), 0);
}

TEST_F(OnlineSearchPageTest, WatchdogEndsASearchWhoseEndNeverComes)
{
    if (!inNetns()) GTEST_SKIP() << "needs a private network namespace (run through InNetns.sh); namespaces are refused here";
    // An ONVIF search that would wait a minute for answers before it ends.
    RORirurUetSeachTimeout(1, 1, 60);
    // Index 1 selects ONVIF, the search to which the long timeout above applies.
    page->findChild<VNXPComboBox*>(QStringLiteral("m_pComDevType"))->setCurrentIndex(1);
    page->refresh();
    EXPECT_EQ(starts, 1);
    // Moves the clock exactly to the limit, then waits three real ticks so that the watchdog has a
    // chance to look. The limit itself must not fire, and one millisecond more must: with 10 s and
    // a start at 1000, 11000 keeps the search open and 11001 ends it.
    now += Widget_Device_Online::kWatchdogSilenceMs;
    QTest::qWait(3 * Widget_Device_Online::kWatchdogTickMs);
    EXPECT_EQ(stops, 0) << "closed before 10 s without a result";
    now += 1;
    // Five real seconds are far less than the minute the search would take, so the stop seen here
    // is the watchdog's.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stops == 1; }, 5000));
    EXPECT_EQ(Label("m_pTotalNumLab"), "0");
    RORirurUetSeachTimeout(0, 0, 0);
}

TEST_F(OnlineSearchPageTest, AFloodOfAnswersEndsTheSearchWithTheDistinctDevices)
{
    if (!inNetns()) GTEST_SKIP() << "needs a private network namespace (run through InNetns.sh); namespaces are refused here";
    SimLanConfig flood;
    flood.ip = "127.0.0.1";
    flood.answers = 50000;
    flood.forgeMacs = true;  // each answer a device of its own to the network SDK
    AddDevice(flood);
    page->refresh();
    // The page's clock stands still in this test, so the end has to come from the search itself
    // and not from the watchdog's silence limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stops == 1; }, 60000));
    // The answers share one address and port: one row.
    EXPECT_EQ(Label("m_pTotalNumLab"), "1");
    EXPECT_EQ(VNOnlineDevicesModel::getOnlineDeviceModel()->rowCount(), 1);
}

TEST_F(OnlineSearchPageTest, ARefusedNetworkChangeIsReportedAndStartsNoSearch)
{
    if (!inNetns()) GTEST_SKIP() << "needs a private network namespace (run through InNetns.sh); namespaces are refused here";
    auto helper = std::make_unique<Model_MsgHelper>();
    // Messages reach the popup through this global pointer. The test owns the helper and has to
    // clear the pointer before the helper goes out of scope.
    Model_ServiceLocator::vn_msgHelper = helper.get();
    SimLanConfig config;
    config.ip = "127.0.0.1";
    config.user = "admin";
    config.password = "secret";
    CSimLanDevice& device = AddDevice(config);
    Search();
    ASSERT_EQ(Label("m_pTotalNumLab"), "1");

    // Fills the change dialog once it is shown, and presses its OK button.
    const auto change = [&](const QString& password) {
        // Queued before the dialog opens and run by the dialog's own event loop.
        // EidtedDevInfoRespone blocks until the dialog closes, so a direct call placed after it
        // would come too late. The password is captured by value because the lambda runs later.
        QTimer::singleShot(0, [password] {
            auto* content = QApplication::activeModalWidget()->findChild<widget_device_modify_new*>();
            ASSERT_NE(content, nullptr);
            content->findChild<QCheckBox*>(QStringLiteral("checkBox"))->setChecked(false);
            content->findChild<QLineEdit*>(QStringLiteral("IPAddressEdit"))->setText(QStringLiteral("127.0.0.5"));
            content->findChild<QLineEdit*>(QStringLiteral("ClientPortEdit"))->setText(QStringLiteral("6001"));
            content->findChild<QLineEdit*>(QStringLiteral("UserNameEdit"))->setText(QStringLiteral("admin"));
            content->findChild<QLineEdit*>(QStringLiteral("PassWordEdit"))->setText(password);
            QTest::mouseClick(content->findChild<QPushButton*>(QStringLiteral("tablebtn")), Qt::LeftButton);
        });
        page->EidtedDevInfoRespone(0);
    };

    // Capturing starts before the first attempt, so that the log check at the end covers both
    // passwords.
    LogCapture log;
    const int startsBefore = starts;
    change(QStringLiteral("wrong-pw"));
    EXPECT_EQ(starts, startsBefore) << "a refused change started a new search";
    ASSERT_NE(helper->popup(), nullptr);
    EXPECT_EQ(helper->popup()->text(), LoadStringFromID(1401));
    // Pins the wording as well: the comparison above would still hold if the text were missing
    // from the language file, since both sides would then be the same wrong string.
    EXPECT_EQ(helper->popup()->text(), "The device did not accept the network change.");
    EXPECT_EQ(device.Current().ip, "127.0.0.1");

    // Emptied so that the check after the accepted change can tell that no new message was shown.
    helper->popup()->setText(QString(), 0);
    change(QStringLiteral("secret"));
    EXPECT_EQ(starts, startsBefore + 1);
    // The label already reads "1" from the first search, so the stop count is what proves the
    // second search ended: one stop from Search(), one from the search the change started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Label("m_pTotalNumLab") == "1" && stops >= 2; }, 20000));
    EXPECT_EQ(helper->popup()->text(), QString());
    const QList<VNEquipment*> rows = VNOnlineDevicesModel::getOnlineDeviceModel()->toList();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]->ip, "127.0.0.5");
    EXPECT_EQ(rows[0]->mediaPort, 6001);
    EXPECT_EQ(device.Current().netMode, 2);

    // Without a captured line the loop below would pass without having checked anything.
    ASSERT_FALSE(log.lines().isEmpty());
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains("wrong-pw") || line.contains("secret")) << line.toStdString();
    }
    Model_ServiceLocator::vn_msgHelper = nullptr;
}

}  // namespace
