/*
 * Gives the device tests a world of their own: a home folder, database copy and string table for
 * the whole run, and fresh shared models for each Services object. Services must exist before a
 * device is added, because the login mode it sets decides where the device is registered. A test
 * then posts events to the device and turns the event loop with the wait helpers; the effects show
 * up as lines in the signal log or texts in the recording objects. The service locator is global,
 * so the Services destructor empties it again for the next test.
 */
#include "DeviceItemTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <thread>

#include "DevMsgDistributor.h"
#include "GlobalArg.h"
#include "Model_ServiceLocator.h"
#include "QDevDataEvent.h"
#include "VNChannelNameSource.h"
#include "VNEquipmentModel.h"
#include "VNEventTypes.h"
#include "XmlLanguage.h"
#include "devBase.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"
#include "TestParts.h"

namespace devitemtest {

namespace {

// The strings are written without ids, so the position in the file is the id. The count must stay
// above the highest id with its own text, now 1773.
constexpr int kTextCount = 1800;

// The same function fills the string file and answers Text(), so expected texts cannot drift from
// what the client reads. An id without a case gives its number, so 567 is "T567"; 1161 and 1162
// are the prefixes seen in channel names such as A1 and IP1.
QString TextFor(int id)
{
    switch (id) {
    case 1302:
        return QStringLiteral("locked limit=%1 seconds=%2");
    case 176:
        return QStringLiteral("P2P id used by %1");
    case 1161:
        return QStringLiteral("A");
    case 1162:
        return QStringLiteral("IP");
    case 571:
        return QStringLiteral("old=%1");
    case 572:
        return QStringLiteral("new=%1");
    case 1772:
        return QStringLiteral("capture failed: %1");
    case 1773:
        return QStringLiteral("record failed: %1");
    default:
        return QStringLiteral("T%1").arg(id);
    }
}

// A home folder, settings file and interface string table of the test program's own.
class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        *GlobalArg::settingConfigPath() = m_home.path() + QStringLiteral("/vnclient.ini");
        // The channel tables are real: the database worker opens a copy of the template
        // database that the build makes.
        const QString db = m_home.path() + QStringLiteral("/vnclient.db");
        // QFile::copy does not overwrite, which is fine in a new temporary folder, and a failed
        // assertion here ends SetUp.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VN_TEST_BINARY_DIR "/client/default.db"), db));
        // The copy takes over the permissions of the template, so a read-only template would leave
        // a database that cannot be written.
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        const QString language = m_home.path() + QStringLiteral("/strings.xml");
        QFile file(language);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&file);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n";
        for (int id = 0; id < kTextCount; ++id) {
            out << "<string>" << TextFor(id) << "</string>\n";
        }
        out << "</resources>\n";
        // Closing also writes out what the text stream still buffers. The table must be complete
        // on disk before it is loaded.
        file.close();
        InitXmlLanguage(language);
        Model_ServiceLocator::setChannelNameSource(&m_names);
    }
    void TearDown() override
    {
        // The locator holds a pointer to a member of this object, so it is cleared before the
        // object goes.
        Model_ServiceLocator::setChannelNameSource(nullptr);
        UnInitXmlLanguage();
    }

private:
    QTemporaryDir m_home;
    VNChannelNameSource m_names;
};

VN_TEST_ENVIRONMENT(new Environment);

}  // namespace

QString Text(int id)
{
    return TextFor(id);
}

void Drain()
{
    // Posted events go first, then processEvents handles the remaining work of the loop, such as
    // timers and sockets.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // A steady clock, so a change of the system time neither shortens nor stretches the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        Drain();
        if (condition()) {
            return true;
        }
        // A short pause between turns leaves time for worker threads, such as the database worker,
        // without a busy loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A last turn and check after the deadline, so a condition met during the final pause still
    // counts, and a timeout of 0 still gets one try.
    Drain();
    return condition();
}

void Spin(int ms)
{
    // The condition never holds, so the wait runs its full time while events are delivered.
    WaitUntil([] { return false; }, ms);
}

void RecordingFaceObj::customEvent(QEvent* event)
{
    // Events of another class are ignored. The text is taken by its length and the event is not
    // passed to the base class, so requests are recorded instead of carried out.
    if (auto* e = dynamic_cast<QDevDataEvent*>(event)) {
        texts << QString::fromUtf8(e->data(), e->len());
    }
}

void RecordingPicObj::customEvent(QEvent* event)
{
    if (auto* e = dynamic_cast<QDevDataEvent*>(event)) {
        texts << QString::fromUtf8(e->data(), e->len());
    }
}

Services::Services(int loginType)
    : devices(new VNEquipmentModel), tree(new vnTreeModel), faces(new RecordingFaceObj),
      pictures(new RecordingPicObj), distributor(new DevMsgDistributor)
{
    Model_ServiceLocator::vn_nLoginType = loginType;
    // In device-login mode the two models are created but not put in the locator. Code that looks
    // there finds null, while a test can still reach them through this object.
    if (loginType == 0) {
        Model_ServiceLocator::vn_equipmentModel = devices.get();
        Model_ServiceLocator::vn_treeModel = tree.get();
        // The top group: devices of these tests keep their channels in group 1.
        auto* top = new vnGroupData(nullptr);
        // Must equal the GroupID that MakeDevice gives its devices.
        top->m_nID = 1;
        tree->m_groupMap.insert(1, top);
        tree->initModel();
    }
    Model_ServiceLocator::vn_faceOperateObj = faces.get();
    Model_ServiceLocator::vn_PicOprateObj = pictures.get();
    Model_ServiceLocator::vn_msgDistributor = distributor.get();
    VNMainWindowBridge::install(&window);
}

// The body runs before the members are destroyed, so the locator and the bridge let go of the
// objects while they still exist. The login mode returns to 0.
Services::~Services()
{
    VNMainWindowBridge::install(nullptr);
    Model_ServiceLocator::vn_equipmentModel = nullptr;
    Model_ServiceLocator::vn_treeModel = nullptr;
    Model_ServiceLocator::vn_faceOperateObj = nullptr;
    Model_ServiceLocator::vn_PicOprateObj = nullptr;
    Model_ServiceLocator::vn_msgDistributor = nullptr;
    Model_ServiceLocator::vn_DevForDevLogin = nullptr;
    Model_ServiceLocator::vn_nLoginType = 0;
}

// The test keeps ownership; the lists get the bare pointer. In account mode the device goes into
// both the map by id and the list, while in device-login mode a second call replaces the first
// device.
void Services::addDevice(DeviceIteminfo* dev)
{
    if (Model_ServiceLocator::vn_nLoginType == 0) {
        devices->m_devMap.insert(dev->ID, dev);
        devices->m_devList.append(dev);
    } else {
        Model_ServiceLocator::vn_DevForDevLogin = dev;
    }
}

SignalLog::SignalLog(DeviceIteminfo* dev)
{
    // Each connection below keeps its own copy of this lambda, which writes through the log
    // object. The log is also the context of the connections, so they end with it.
    auto add = [this](std::string line) { lines.push_back(std::move(line)); };
    connect(dev, &DeviceIteminfo::sendConnectStatus, this, [add](int status, bool second) {
        add("connect " + std::to_string(status) + " " + std::to_string(int(second)));
    });
    connect(dev, &DeviceIteminfo::webConnectstatus, this,
            [add](int status) { add("web " + std::to_string(status)); });
    connect(dev, &DeviceIteminfo::DevLogout, this, [add](qulonglong id, int ch) {
        add("logout " + std::to_string(id) + " " + std::to_string(ch));
    });
    connect(dev, &DeviceIteminfo::openPreviewForDevLogin, this,
            [add](int ch) { add("open " + std::to_string(ch)); });
    connect(dev, &DeviceIteminfo::updateChannelNumAndDevType, this,
            [add](DeviceIteminfo*, bool changed) { add("channels " + std::to_string(int(changed))); });
    connect(dev, &DeviceIteminfo::devLoginCancel, this, [add](void*) { add("cancel"); });
    connect(dev, &DeviceIteminfo::AlarmRptSgl, this,
            [add](quint16 kind, void*, quint32) { add("report " + std::to_string(kind)); });
    connect(dev, &DeviceIteminfo::FtpUpgradeData, this, [add](QJsonObject) { add("ftp"); });
    connect(dev, &DeviceIteminfo::faceLinkStatus, this, [add](QJsonObject) { add("link"); });
    connect(dev, &DeviceIteminfo::faceWebParam, this, [add](QDevDataEvent*) { add("web-face"); });
    connect(dev, &DeviceIteminfo::AttendanceSearchFail, this, [add]() { add("attendance-fail"); });
    connect(dev, &DeviceIteminfo::ParseUsbJsonData, this,
            [add](bool on) { add("usb-query " + std::to_string(int(on))); });
    connect(dev, &DeviceIteminfo::SetUsbJsonData, this,
            [add](bool ok) { add("usb-set " + std::to_string(int(ok))); });
}

// Counts by prefix: "channels" matches both "channels 0" and "channels 1". Use has() where the
// whole line matters.
int SignalLog::count(const std::string& prefix) const
{
    int n = 0;
    for (const auto& l : lines) {
        if (l.compare(0, prefix.size(), prefix) == 0) {
            ++n;
        }
    }
    return n;
}

bool SignalLog::has(const std::string& line) const
{
    for (const auto& l : lines) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

std::string SignalLog::joined() const
{
    std::string out;
    for (const auto& l : lines) {
        out += l + "; ";
    }
    return out;
}

// The device is neither registered nor connected: the test calls addDevice and sets m_dev itself.
// Id 5 gives the name "dev5", which comes back in channel names such as "IP3_dev5".
std::unique_ptr<DeviceIteminfo> MakeDevice(quint64 id, quint16 port, const QString& password)
{
    auto dev = std::make_unique<DeviceIteminfo>(true, nullptr);
    dev->ID = id;
    dev->GroupID = 1;
    dev->Name = QStringLiteral("dev%1").arg(id);
    dev->Address = QStringLiteral("127.0.0.1");
    dev->Port = port;
    dev->User = QStringLiteral("admin");
    dev->Password = password;
    return dev;
}

// The report is only queued and takes effect at the next turn of the loop. It is stamped when
// posted, so a facade set afterwards does not match it.
void PostStatus(DeviceIteminfo* dev, const char* status)
{
    const std::string text = std::string("{\n\t\"status\" : \"") + status + "\"\n}";
    QCoreApplication::postEvent(dev, FromFacade(new QDevDataEvent(VNEvent::DevConnect, text.c_str(), dev), dev));
}

}  // namespace devitemtest
