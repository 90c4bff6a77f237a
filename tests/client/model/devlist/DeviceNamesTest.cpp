// Duplicate checks of the add and modify dialog and the names handed to found devices: exact
// comparison, the edited device never clashing with itself, suffixes that count on over taken
// names, reservations that last until the batch ends, and no depth of calls per taken suffix.

#include <gtest/gtest.h>

#include <QThread>

#include <memory>

#include "DevListTestSupport.h"
#include "DeviceIteminfo.h"

using namespace devlisttest;

namespace {

DeviceIteminfo* Listed(VNEquipmentModel& model, const DevSpec& spec, quint16 port, const QString& p2pId = QString())
{
    DeviceIteminfo* dev = MakeDevice(spec);
    dev->Port = port;
    dev->P2PID = p2pId;
    model.m_devList.append(dev);
    model.m_devMap.insert(dev->ID, dev);
    model.m_devNameMap.insert(dev->Name, dev->ID);
    return dev;
}

}  // namespace

TEST(DeviceNameClashes, OtherDevicesClashExactlyByNameAddressAndPortOrP2pId)
{
    OwningEquipmentModel model;
    Listed(model, {1, "Lobby", "10.0.0.1"}, 6036, "vnv1234567");
    Listed(model, {2, "Hall", "10.0.0.2"}, 6036);
    // The dialog's checks read the shown rows, which appear with the first sort.
    EXPECT_FALSE(model.checkDevice(0, QStringLiteral("Lobby")));
    model.InitModel();

    const struct {
        qint64 id;
        const char* name;
        bool clash;
    } names[] = {{0, "Lobby", true}, {1, "Lobby", false}, {2, "Lobby", true}, {0, "lobby", false}, {0, " Lobby", false}};
    for (const auto& c : names) {
        EXPECT_EQ(model.checkDevice(c.id, QString::fromUtf8(c.name)), c.clash) << c.id << " " << c.name;
    }
    const struct {
        qint64 id;
        const char* address;
        int port;
        bool clash;
    } addresses[] = {{0, "10.0.0.1", 6036, true}, {1, "10.0.0.1", 6036, false}, {0, "10.0.0.1", 6037, false},
                     {0, "10.0.0.2", 6036, true}, {0, " 10.0.0.2", 6036, false}};
    for (const auto& c : addresses) {
        EXPECT_EQ(model.checkDevice(c.id, QString::fromUtf8(c.address), c.port), c.clash) << c.address << ":" << c.port;
        // A found device is configured when its address and port match, whoever asks.
        EXPECT_EQ(model.getDeviceAddStatus(QString(), QString::fromUtf8(c.address), c.port), c.clash || c.id == 1)
            << c.address << ":" << c.port;
    }
    EXPECT_TRUE(model.checkP2PID(0, QStringLiteral("vnv1234567")));
    EXPECT_FALSE(model.checkP2PID(1, QStringLiteral("vnv1234567")));
    EXPECT_FALSE(model.checkP2PID(0, QStringLiteral("VNV1234567")));
    EXPECT_TRUE(model.getDeviceAddStatus(QStringLiteral("vnv1234567"), QStringLiteral("1.2.3.4"), 1));
    EXPECT_FALSE(model.getDeviceAddStatus(QStringLiteral("other"), QStringLiteral("1.2.3.4"), 1));
}

TEST(DeviceNames, TakenNamesGetTheFirstFreeSuffixAndEveryAnswerIsReserved)
{
    OwningEquipmentModel model;
    Listed(model, {1, "IPC"}, 1);
    Listed(model, {2, "IPC(1)"}, 2);
    Listed(model, {3, "A(1)"}, 3);
    Listed(model, {4, "%1"}, 4);
    Listed(model, {5, "cam"}, 5);
    // In order: each answer is reserved before the next call.
    const struct {
        const char* name;
        const char* base;
        const char* answer;
    } calls[] = {
        {"IPC", "IPC", "IPC(2)"},   {"IPC", "IPC", "IPC(3)"},  {"New", "New", "New"},   {"New", "New", "New(1)"},
        {"A(1)", "A(1)", "A(1)(1)"}, {"ipc", "ipc", "ipc"},     {"%1", "%1", "%1(1)"},  {"cam", "%2", "%2(1)"},
        {"", "", ""},               {"", "", "(1)"},
    };
    for (const auto& c : calls) {
        const QString answer = model.getNewDevName(QString::fromUtf8(c.name), QString::fromUtf8(c.base));
        EXPECT_EQ(answer.toStdString(), c.answer) << c.name;
        EXPECT_EQ(model.m_nNameIndex, 0) << c.name;
        EXPECT_TRUE(model.m_devNameMap.contains(answer)) << c.name;
    }
    // The devices' names keep their ids; the answers hold the reservation value.
    EXPECT_EQ(model.m_devNameMap.value(QStringLiteral("IPC")), 1u);
    EXPECT_EQ(model.m_devNameMap.value(QStringLiteral("New(1)")), 1u);
}

TEST(DeviceNames, EndingABatchDropsOnlyReservationsThatNoDeviceBears)
{
    OwningEquipmentModel model;
    Listed(model, {1, "First"}, 1);
    Listed(model, {2, "Second"}, 2);
    // A renamed device keeps its former name mapped to its id.
    model.m_devNameMap.insert(QStringLiteral("Former"), 2);
    for (const char* name : {"First", "Second", "Fresh", "Fresh"}) model.getNewDevName(name, name);
    ASSERT_TRUE(model.m_devNameMap.contains(QStringLiteral("Fresh(1)")));

    model.InitVerifyStringList();
    EXPECT_EQ(model.m_devNameMap.keys(),
              (QList<QString>{QStringLiteral("First"), QStringLiteral("Former"), QStringLiteral("Second")}));
    EXPECT_EQ(model.m_devNameMap.value(QStringLiteral("First")), 1u);
    // A configured device's name is never handed out again after the batch.
    EXPECT_EQ(model.getNewDevName(QStringLiteral("First"), QStringLiteral("First")), QStringLiteral("First(1)"));
}

TEST(DeviceNames, ManyTakenSuffixesNeedNoDeepStack)
{
    OwningEquipmentModel model;
    constexpr int kTaken = 60000;
    model.m_devNameMap.insert(QStringLiteral("cam"), 7);
    for (int i = 1; i <= kTaken; ++i) model.m_devNameMap.insert(QStringLiteral("cam(%1)").arg(i), 7);
    QString answer;
    // A thread with a small stack: a call level per taken suffix would overflow it.
    std::unique_ptr<QThread> worker(
        QThread::create([&] { answer = model.getNewDevName(QStringLiteral("cam"), QStringLiteral("cam")); }));
    worker->setStackSize(256 * 1024);
    worker->start();
    ASSERT_TRUE(worker->wait(60000));
    EXPECT_EQ(answer, QStringLiteral("cam(%1)").arg(kTaken + 1));
    EXPECT_EQ(model.m_nNameIndex, 0);
}
