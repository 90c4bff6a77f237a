// The rights of the logged-in user: base rights of the super user against an ordinary
// user, the eight channel questions with and without a TChannelRight row and a device, in
// account and device login, and the one rights object that follows the current user.

#include <QPointer>

#include <memory>
#include <string>

#include "DeviceItemTestSupport.h"
#include "Model_ServiceLocator.h"
#include "RightsTestSupport.h"
#include "VNChannelRight.h"
#include "VNCurUserRight.h"
#include "VNUser.h"
#include "vnChannelData.h"

using namespace rightstest;

namespace {

// Checks what a rights object answers from three sources: the user's type and flags, the user's
// TChannelRight rows, and the device behind the channel. The fixture builds one rights object for
// a super user and one for an ordinary user over the same rows, and the tests vary the login type,
// channel and device through the service locator's shared state. The last two tests go through the
// locator's current user instead, whose change replaces the rights object. Answers are strings of
// eight digits, one per question, in the order given at the answers field of the case table.
constexpr qint64 kSuperID = 1;
constexpr qint64 kOrdinaryID = 2;
constexpr quint64 kOtherVendorDeviceID = 31;
constexpr quint64 kMissingDeviceID = 99;

// Account login; one device of another vendor, whose own rights never refuse, so that the
// local rights decide. Channels: 501 and 502 on that device, 503 on a device that does not
// exist. The ordinary user has rows for 501 (every second right) and 503 (all); the super
// user a row without any right for 502, which must not matter.
class RightsTable : public RightsTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up only returns from that function; the macro makes this
        // one stop too, before it uses the database.
        ASSERT_NO_FATAL_FAILURE(RightsTest::SetUp());
        services = std::make_unique<devitemtest::Services>(0);
        device = std::make_unique<DeviceIteminfo>(false, nullptr);
        device->ID = kOtherVendorDeviceID;
        device->FactoryType = 2;
        services->addDevice(device.get());
        // The rows are stored before the rights objects are built, because a later change in the
        // table is not promised to reach an existing object.
        ASSERT_TRUE(InsertRight(kOrdinaryID, 501, "10101010"));
        ASSERT_TRUE(InsertRight(kOrdinaryID, 503, "11111111"));
        ASSERT_TRUE(InsertRight(kSuperID, 502, "00000000"));
        super = MakeUser(kSuperID, 0);
        ordinary = MakeUser(kOrdinaryID, 1);
        // The rights objects get plain pointers, so the users stay owned by the fixture and
        // outlive them.
        superRights = std::make_unique<VNCurUserRight>(super.get());
        ordinaryRights = std::make_unique<VNCurUserRight>(ordinary.get());
    }
    void TearDown() override
    {
        // The locator's pointer is static and would otherwise outlast this fixture's device into
        // the next test.
        Model_ServiceLocator::vn_DevForDevLogin = nullptr;
        superRights.reset();
        ordinaryRights.reset();
        // The services go while the device they were given by raw pointer still exists; the device
        // itself is freed later with the fixture's members.
        services.reset();
        RightsTest::TearDown();
    }

    vnChannelData* channel(quint64 id)
    {
        switch (id) {
        case 501:
            return ch501.get();
        case 502:
            return ch502.get();
        case 503:
            return ch503.get();
        default:
            // Id 0 in the case table ends here and gives the null channel.
            return nullptr;
        }
    }

    std::unique_ptr<devitemtest::Services> services;
    std::unique_ptr<DeviceIteminfo> device;
    std::unique_ptr<VNUser> super;
    std::unique_ptr<VNUser> ordinary;
    std::unique_ptr<VNCurUserRight> superRights;
    std::unique_ptr<VNCurUserRight> ordinaryRights;
    std::unique_ptr<vnChannelData> ch501 = MakeChannel(501, kOtherVendorDeviceID, 0);
    std::unique_ptr<vnChannelData> ch502 = MakeChannel(502, kOtherVendorDeviceID, 1);
    // No device with this id is added to the services, so looking up the channel's device finds
    // nothing.
    std::unique_ptr<vnChannelData> ch503 = MakeChannel(503, kMissingDeviceID, 2);
};

}  // namespace

TEST_F(RightsTable, ChannelQuestionsBySourceUserAndLoginType)
{
    struct Case {
        const char* what;
        int loginType;
        bool superUser;
        quint64 channel;  // 0: a null channel
        bool devLoginDevice;
        const char* answers;  // live view, PTZ, capture, record, playback, download, schedule, local playback
    };
    // A missing device refuses live view, PTZ, playback and download, but not capture, record,
    // schedule and local playback, which gives 00110011. The last case shows that device login
    // skips the row: channel 501 stores 10101010, yet record, the fourth digit, is granted.
    // Channel 503 in device login gets all eight although its own device is missing, because the
    // login device is asked instead.
    const Case cases[] = {
        {"super user, channel with a row", 0, true, 501, false, "11111111"},
        {"super user, its own row without rights is ignored", 0, true, 502, false, "11111111"},
        {"super user, device missing", 0, true, 503, false, "00110011"},
        {"super user, null channel", 0, true, 0, false, "00110011"},
        {"ordinary user, every second right", 0, false, 501, false, "10101010"},
        {"ordinary user, channel without row", 0, false, 502, false, "00000000"},
        {"ordinary user, full row but device missing", 0, false, 503, false, "00110011"},
        {"ordinary user, null channel", 0, false, 0, false, "00000000"},
        {"device login, ordinary user, channel without row", 1, false, 502, true, "11111111"},
        {"device login, ordinary user, every second right", 1, false, 501, true, "11111111"},
        {"device login, super user", 1, true, 503, true, "11111111"},
        {"device login without device", 1, false, 501, false, "00110011"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both values are set for every case, so none inherits the state of the one before. The
        // rights objects were built in account login and still follow the change.
        Model_ServiceLocator::vn_nLoginType = c.loginType;
        Model_ServiceLocator::vn_DevForDevLogin = c.devLoginDevice ? device.get() : nullptr;
        VNCurUserRight& rights = c.superUser ? *superRights : *ordinaryRights;
        EXPECT_EQ(ChannelAnswers(rights, channel(c.channel)), c.answers);
    }
}

TEST_F(RightsTable, TheSuperUsersRightsHoldNoRowsAndTheOrdinaryUsersHoldItsOwn)
{
    // The table does hold a row for the super user, channel 502, so empty means the row was left
    // out, not that there was none.
    EXPECT_TRUE(superRights->rights().isEmpty());
    EXPECT_EQ(superRights->searchChannleRight(ch502.get()), nullptr);
    EXPECT_EQ(ordinaryRights->rights().keys(), (QList<quint64>{501, 503}));
    const VNChannelRight* right = ordinaryRights->searchChannleRight(ch501.get());
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->m_nGroupChannelID, 501);
    EXPECT_EQ(ordinaryRights->searchChannleRight(ch502.get()), nullptr);
    EXPECT_EQ(ordinaryRights->searchChannleRight(nullptr), nullptr);
}

TEST_F(RightsTable, BaseRightsAreReadLiveAndTheSuperUserHasThemAll)
{
    using Flag = bool VNUser::*;
    using Question = bool (VNCurUserRight::*)();
    struct Base {
        const char* name;
        Flag flag;
        Question question;
    };
    const Base bases[] = {
        {"log", &VNUser::m_bLogOP, &VNCurUserRight::isPermissionLogOP},
        {"e-map", &VNUser::m_bEmapOP, &VNCurUserRight::isPermissionEmapOP},
        {"device", &VNUser::m_bDeviceOP, &VNCurUserRight::isPermissionDevice},
        {"local record schedule", &VNUser::m_bLocalRecScheOP, &VNCurUserRight::isPermissionLocalRecordSchedule},
        {"alarm configuration", &VNUser::m_bAlarmConfig, &VNCurUserRight::isPermissionAlrmConfig},
        {"face", &VNUser::m_bFaceOP, &VNCurUserRight::isPermissionFaceOP},
        {"human and vehicle", &VNUser::m_bVehicleOP, &VNCurUserRight::isPermissionVehicleOP},
    };
    for (const Base& b : bases) {
        SCOPED_TRACE(b.name);
        // The flags change after the rights objects were built; a copy taken at construction would
        // fail the checks below.
        super.get()->*b.flag = false;
        ordinary.get()->*b.flag = false;
        EXPECT_TRUE((*superRights.*b.question)());
        EXPECT_FALSE((*ordinaryRights.*b.question)());
        // The device login does not change a base right.
        Model_ServiceLocator::vn_nLoginType = 1;
        EXPECT_FALSE((*ordinaryRights.*b.question)());
        // Back to account login, so that the granted answer below and the next pass do not run in
        // device login.
        Model_ServiceLocator::vn_nLoginType = 0;
        ordinary.get()->*b.flag = true;
        EXPECT_TRUE((*ordinaryRights.*b.question)());
    }
    EXPECT_TRUE(superRights->isSuperUser());
    EXPECT_FALSE(ordinaryRights->isSuperUser());
}

TEST_F(RightsTable, AddingAndDeletingUsersFollowTheServiceLocatorsCurrentUser)
{
    // This object was built for a super user and still refuses, since the question goes to the
    // locator's current user and not to the object's own.
    EXPECT_FALSE(superRights->isPermissionAddUser());
    Model_ServiceLocator::setCurUser(MakeUser(kSuperID, 0).release());
    EXPECT_TRUE(ordinaryRights->isPermissionAddUser());
    EXPECT_TRUE(ordinaryRights->isPermissionDeleteUser());
    // Now the roles are swapped: the super user's object refuses because an ordinary user is
    // current.
    Model_ServiceLocator::setCurUser(MakeUser(kOrdinaryID, 1).release());
    EXPECT_FALSE(superRights->isPermissionAddUser());
    EXPECT_FALSE(superRights->isPermissionDeleteUser());
}

TEST_F(RightsTable, EveryChangeOfUserReplacesTheRightsObjectAndFreesTheOldOne)
{
    Model_ServiceLocator::setCurUser(MakeUser(kOrdinaryID, 1).release());
    // A QPointer turns null when its object is deleted, which lets the test see the old rights
    // object and its row being freed without touching freed memory.
    QPointer<VNCurUserRight> first = Model_ServiceLocator::getCurUserRight();
    ASSERT_FALSE(first.isNull());
    QPointer<VNChannelRight> firstRow = first->searchChannleRight(ch501.get());
    ASSERT_FALSE(firstRow.isNull());
    EXPECT_EQ(ChannelAnswers(*first, ch501.get()), "10101010");

    // The account editor's change takes effect at the next change of user.
    ASSERT_TRUE(Exec(QStringLiteral("UPDATE TChannelRight SET PTZControl = 1 WHERE UserID = ? AND GroupChannelID = 501"),
                     {kOrdinaryID}));
    // The user id is the same as before; a new user object is enough to have the rows read again.
    Model_ServiceLocator::setCurUser(MakeUser(kOrdinaryID, 1).release());
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(firstRow.isNull());
    VNCurUserRight* second = Model_ServiceLocator::getCurUserRight();
    ASSERT_NE(second, nullptr);
    // Only the second digit, PTZ, differs from the first reading: 10101010 became 11101010.
    EXPECT_EQ(ChannelAnswers(*second, ch501.get()), "11101010");

    // The plain pointer cannot tell whether its object still exists, so a guard is taken before
    // the next change of user.
    QPointer<VNCurUserRight> secondGuard = second;
    Model_ServiceLocator::setCurUser(MakeUser(kSuperID, 0).release());
    EXPECT_TRUE(secondGuard.isNull());
    ASSERT_NE(Model_ServiceLocator::getCurUserRight(), nullptr);
    EXPECT_TRUE(Model_ServiceLocator::getCurUserRight()->isSuperUser());
    // Channel 502 has a stored row of eight zeros for this user, so a full grant shows that the
    // row is ignored on this path as well.
    EXPECT_EQ(ChannelAnswers(*Model_ServiceLocator::getCurUserRight(), ch502.get()), "11111111");
}
