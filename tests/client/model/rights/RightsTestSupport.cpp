/*
 * Prepares the data behind the rights tests and turns a channel's permissions into text. Right
 * rows go into the database through the shared Exec helper, while users and channel nodes are
 * built in memory only. The two answer functions question a VNCurUserRight and join its replies
 * into one string, so a test can check a whole set in a single comparison.
 */
#include "RightsTestSupport.h"

#include <QVariant>

#include "Model_ServiceLocator.h"
#include "VNCurUserRight.h"
#include "VNUser.h"
#include "vnChannelData.h"

namespace rightstest {

::testing::AssertionResult InsertRight(qint64 userId, qint64 groupChannelId, const char* rights)
{
    const std::string text(rights);
    // The statement has ten placeholders, two IDs and eight flags, so another length would not fit
    // them.
    if (text.size() != 8) {
        return ::testing::AssertionFailure() << "eight rights expected: " << text;
    }
    QVariantList values{userId, groupChannelId};
    for (char c : text) {
        // Only '1' grants: "1x000001" stores LiveView and LocalPlayBack, and the 'x' becomes 0.
        values << int(c == '1');
    }
    if (!Exec(QStringLiteral("INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl, Capture, "
                             "Record, Playback, DownloadRecord, RemoteRecord, LocalPlayBack) "
                             "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              values)) {
        return ::testing::AssertionFailure() << "insert failed";
    }
    return ::testing::AssertionSuccess();
}

std::unique_ptr<VNUser> MakeUser(qint64 id, int type)
{
    auto user = std::make_unique<VNUser>();
    user->m_nID = id;
    user->m_nType = quint8(type);
    user->m_strName = QStringLiteral("user%1").arg(id);
    return user;
}

std::unique_ptr<vnChannelData> MakeChannel(quint64 id, quint64 deviceId, quint64 channelNo)
{
    auto ch = std::make_unique<vnChannelData>(nullptr);
    ch->m_nID = id;
    ch->m_nDeviceID = deviceId;
    ch->m_nChannelNo = channelNo;
    return ch;
}

std::string ChannelAnswers(VNCurUserRight& rights, vnChannelData* channel)
{
    // The array order fixes each digit's place; the local record schedule question stands seventh,
    // where InsertRight puts RemoteRecord.
    const bool answers[] = {rights.isPermissionChannelLiveview(channel),
                            rights.isPermissionChannelPTZCtrl(channel),
                            rights.isPermissionChannelCapture(channel),
                            rights.isPermissionChannelRecord(channel),
                            rights.isPermissionChannelPlayback(channel),
                            rights.isPermissionChannelDownRecord(channel),
                            rights.isPermissionChannelLocalRecordSchedule(channel),
                            rights.isPermissionChannelLocalplayBack(channel)};
    std::string out;
    for (bool a : answers) {
        out += a ? '1' : '0';
    }
    return out;
}

std::string DeviceAnswers(VNCurUserRight& rights, vnChannelData* channel)
{
    // Playback comes before PTZ here, unlike the column order.
    const bool answers[] = {rights.isPermissionChannelLiveview(channel), rights.isPermissionChannelPlayback(channel),
                            rights.isPermissionChannelPTZCtrl(channel), rights.isPermissionChannelDownRecord(channel)};
    std::string out;
    for (bool a : answers) {
        out += a ? '1' : '0';
    }
    return out;
}

void RightsTest::SetUp()
{
    Model_ServiceLocator::setCurUser(nullptr);
    // A fatal failure here makes gtest skip the test body, so no test runs on leftover rows.
    ASSERT_TRUE(Exec(QStringLiteral("DELETE FROM TChannelRight")));
}

void RightsTest::TearDown()
{
    Model_ServiceLocator::setCurUser(nullptr);
    // SetUp leaves the login type alone, so this reset keeps a changed value from the next test.
    Model_ServiceLocator::vn_nLoginType = 0;
}

}  // namespace rightstest
