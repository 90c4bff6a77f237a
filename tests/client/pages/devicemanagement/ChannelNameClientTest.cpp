// Channel names both ways in the whole client against the device simulator (four IP
// channels): with name synchronisation on, the names the device keeps in its live display
// records take their places in the device tree after login; a channel the operator renames
// on the group page ends in the device's live display record of that channel, in the short
// or the long name field as the record says, and every other record goes back as it came.
//
// Each test starts its own client, so each runs in a process of its own (ctest runs them one
// by one). Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DataBaseWrap.h"
#include "DeviceIteminfo.h"
#include "Dialog_Base.h"
#include "LiveClientRun.h"
#include "ManagementClientSupport.h"
#include "ModelTablePushbuttonDelegate.h"
#include "Model_ServiceLocator.h"
#include "VNEquipmentModel.h"
#include "VNEquipmentmanagement.h"
#include "CheckBoxTableView.h"
#include "vnChannelData.h"
#include "vnDevTableModel.h"
#include "vnDevTreeView.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"
#include "widget_channel_modify.h"
#include "widget_device_group.h"

namespace {

constexpr int kLoginWaitMs = 30000;
constexpr int kAnswerWaitMs = 15000;
constexpr uint16_t kLiveDisplay = 573;
constexpr std::size_t kRecordBytes = 1696;
constexpr uint8_t kLongNameFlag = 165;
constexpr std::size_t kName = 16, kNameBytes = 40;       // the short name
constexpr std::size_t kLongName = 72, kLongNameBytes = 128;
constexpr std::size_t kNewNameFlag = 65;

using Bytes = std::vector<uint8_t>;

vnTreeModel* tree() { return Model_ServiceLocator::getGroupModel(); }

QList<vnChannelData*> channelsOf(DeviceIteminfo* dev)
{
    QList<vnChannelData*> out;
    if (dev != nullptr) tree()->getChsForDev(dev->ID, out, -1);
    std::sort(out.begin(), out.end(), [](vnChannelData* a, vnChannelData* b) { return a->m_nChannelNo < b->m_nChannelNo; });
    return out;
}

QStringList namesOf(DeviceIteminfo* dev)
{
    QStringList out;
    for (vnChannelData* ch : channelsOf(dev)) out << ch->itemName();
    return out;
}

// The stored names of the device's channels, in channel order, read through the database worker.
QStringList storedNames(DeviceIteminfo* dev)
{
    QStringList names;
    DataBaseWrap::getDbWrap()->sendSqlexec(QStringLiteral("SELECT Name FROM TGroupChannel WHERE DeviceID = ? ORDER BY NO"),
                                           {dev->ID}, [&names](QSqlQuery* q, bool ok) {
                                               while (ok && q != nullptr && q->next()) names << q->value(0).toString();
                                           });
    return names;
}

void putText(Bytes& r, std::size_t at, std::size_t width, const std::string& text)
{
    std::fill(r.begin() + long(at), r.begin() + long(at + width), uint8_t(0));
    std::copy(text.begin(), text.begin() + long(std::min(text.size(), width)), r.begin() + long(at));
}

std::string textAt(const Bytes& r, std::size_t at, std::size_t width)
{
    const auto begin = r.begin() + long(at);
    return std::string(begin, std::find(begin, begin + long(width), uint8_t(0)));
}

// A live display record of `channel`: distinctive settings, empty texts but the names given.
Bytes liveRecord(uint32_t channel, const std::string& name, uint8_t newNameFlag, const std::string& longName)
{
    Bytes r(kRecordBytes);
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = uint8_t(channel * 31 + i * 7 + 3);
    const uint32_t size = kRecordBytes, selector = 1u << channel;
    std::memcpy(r.data(), &size, 4);
    std::memcpy(r.data() + 4, &selector, 4);
    putText(r, kName, kNameBytes, name);
    putText(r, kLongName, kLongNameBytes, longName);
    putText(r, 216, 40, "");
    putText(r, 264, 11 * 64, "");
    putText(r, 976, 9 * 64, "");
    r[kNewNameFlag] = newNameFlag;
    return r;
}

const std::string kGarage = "Gar\xC3\xA1\xC5\xBE";  // "Garáž"

std::vector<Bytes> seededRecords()
{
    return {liveRecord(0, "Front gate", 0, ""), liveRecord(1, "old short name", kLongNameFlag, "Loading bay, east side"),
            liveRecord(2, kGarage, 0, "unused long name"), liveRecord(3, "", 0, "")};
}

// The last live display write the device received, or none.
std::vector<Bytes> lastLiveWrite(devsim::CDevSim& sim)
{
    std::vector<Bytes> last;
    for (const devsim::SimParamWrite& write : sim.Params().Writes()) {
        if (write.command == kLiveDisplay) last = write.records;
    }
    return last;
}

std::size_t liveWrites(devsim::CDevSim& sim)
{
    std::size_t n = 0;
    for (const devsim::SimParamWrite& write : sim.Params().Writes()) n += write.command == kLiveDisplay ? 1 : 0;
    return n;
}

// Renames a channel as the operator does on the group page: the device's group clicked in
// the tree, the channel's edit button in its row, a new name typed and saved.
void renameOnGroupPage(VNEquipmentmanagement* window, DeviceIteminfo* dev, uint64_t channelNo, const QString& name)
{
    widget_device_group* groups = window->m_pDeviceGroup;
    window->tabWidget->setCurrentWidget(groups);
    const QModelIndex group = groups->m_pProxy->mapFromSource(tree()->indexFromObject(tree()->getGroupByGrpID(dev->GroupID)));
    ASSERT_TRUE(group.isValid());
    groups->m_pTreeView->scrollTo(group);
    QTest::mouseClick(groups->m_pTreeView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      groups->m_pTreeView->visualRect(group).center());
    vnDevTableModel* table = vnDevTableModel::getDevTableModel();
    ASSERT_TRUE(liveclient::WaitUntil([&] { return table->rowCount() == 4; }, 5000));
    QTableView* view = groups->m_chTableView;
    auto* proxy = qobject_cast<QAbstractProxyModel*>(view->model());
    int row = -1;
    for (int r = 0; r < view->model()->rowCount(); ++r) {
        const int source = proxy != nullptr ? proxy->mapToSource(view->model()->index(r, 0)).row() : r;
        vnChannelData* ch = table->getChnByRow(source);
        if (ch != nullptr && ch->m_nChannelNo == channelNo) row = r;
    }
    ASSERT_GE(row, 0) << "channel " << channelNo << " is listed";
    bool saved = false;
    mgmtclient::whenShown<widget_channel_modify>([&](Dialog_Base*, widget_channel_modify* d) {
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("m_plinedit"));
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Typed key by key; characters beyond ASCII come as the text of their key events.
        for (const QChar c : name) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ(edit->text(), name);
        QTest::mouseClick(d->m_btnSave, Qt::LeftButton);
        saved = true;
    });
    const QRect cell = view->visualRect(view->model()->index(row, ModelTablePushbuttonDelegate::kColButtons));
    const QPoint at = ModelTablePushbuttonDelegate::buttonRect(cell).center();
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(saved) << "the channel dialog showed";
}

TEST(ChannelNameClient, TheDevicesNamesReachTheTreeAndARenameReachesTheDevice)
{
    liveclient::Options options;
    options.analog = 0;
    const std::vector<Bytes> seeded = seededRecords();
    mgmtclient::runClient(
        options,
        [&](liveclient::Run& run) {
            DeviceIteminfo* dev = Model_ServiceLocator::getDevicesModel()->getDeviceByRow(0);
            ASSERT_NE(dev, nullptr);
            ASSERT_TRUE(liveclient::WaitUntil(
                [&] { return dev->m_connState == DeviceIteminfo::kConnLoggedIn && channelsOf(dev).size() == 4; }, kLoginWaitMs));

            // (a) After login the tree takes the device's names: the long one where the record
            // says so; a channel whose record names nothing keeps the client's name.
            const QString keptName = channelsOf(dev).at(3)->itemName();
            const QStringList expected = {QStringLiteral("Front gate"), QStringLiteral("Loading bay, east side"),
                                          QString::fromUtf8(kGarage.c_str()), keptName};
            EXPECT_TRUE(liveclient::WaitUntil([&] { return namesOf(dev) == expected; }, kAnswerWaitMs))
                << namesOf(dev).join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(liveclient::WaitUntil([&] { return storedNames(dev) == expected; }, kAnswerWaitMs))
                << storedNames(dev).join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(liveWrites(run.sim()), 0u) << "pulling names writes nothing to the device";

            VNEquipmentmanagement* window = mgmtclient::openManagementWindow();
            ASSERT_NE(window, nullptr);
            const QList<vnChannelData*> chs = channelsOf(dev);
            ASSERT_TRUE(liveclient::WaitUntil([&] { return chs.at(1)->m_nPreviewStatus == vnChannelData::kPreviewOnline; },
                                              kAnswerWaitMs));

            // (b) A channel whose record keeps its long name: the long name field takes it.
            renameOnGroupPage(window, dev, 1, QStringLiteral("Dock"));
            ASSERT_TRUE(liveclient::WaitUntil([&] { return liveWrites(run.sim()) == 1; }, kAnswerWaitMs));
            std::vector<Bytes> sent = lastLiveWrite(run.sim());
            ASSERT_EQ(sent.size(), 4u);
            EXPECT_EQ(textAt(sent[1], kLongName, kLongNameBytes), "Dock");
            EXPECT_EQ(textAt(sent[1], kName, kNameBytes), "old short name") << "the short name stays";
            EXPECT_EQ(Bytes(sent[1].begin() + long(kLongName + 4), sent[1].begin() + long(kLongName + kLongNameBytes)),
                      Bytes(kLongNameBytes - 4, 0));
            Bytes expectedOne = seeded[1];
            putText(expectedOne, kLongName, kLongNameBytes, "Dock");
            EXPECT_EQ(sent[1], expectedOne) << "nothing else of the record changed";
            for (std::size_t c : {0, 2, 3}) EXPECT_EQ(sent[c], seeded[c]) << "channel " << c << " goes back as it came";

            // A short-name record and a name longer than its field: cut at a whole character.
            const QString longName = QStringLiteral("Parkhaus Ebene 2, Einfahrt Nord, Tor 7 \u4E2D");
            ASSERT_EQ(longName.toUtf8().size(), 42) << "the last character takes bytes 39 to 41";
            renameOnGroupPage(window, dev, 0, longName);
            ASSERT_TRUE(liveclient::WaitUntil([&] { return liveWrites(run.sim()) == 2; }, kAnswerWaitMs));
            sent = lastLiveWrite(run.sim());
            ASSERT_EQ(sent.size(), 4u);
            EXPECT_EQ(textAt(sent[0], kName, kNameBytes), longName.toUtf8().left(39).toStdString())
                << "the last character does not fit whole";
            EXPECT_EQ(sent[0][kName + 39], 0);
            EXPECT_EQ(textAt(sent[1], kLongName, kLongNameBytes), "Dock") << "the earlier rename stays";
            EXPECT_EQ(chs.at(0)->itemName(), longName) << "the client keeps the whole name";
        },
        [&](liveclient::Run& run) {
            run.sim().Params().SetRecords(kLiveDisplay, seeded);
            // Name synchronisation on, as the operator left it in the settings.
            QSettings settings(run.folder() + QStringLiteral("/vnclient.ini"), QSettings::IniFormat);
            settings.setValue(QStringLiteral("gen/synchronize"), true);
        });
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    mgmtclient::Process::argc() = argc;
    mgmtclient::Process::argv() = argv;
    return RUN_ALL_TESTS();
}
