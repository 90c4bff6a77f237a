// The rows every new channel gets: five default alarm-linkage rows and full rights for each
// user of the published users list, on a job's connection or in a queued job of their own.

#include <QSqlQuery>

#include "CoreTestSupport.h"
#include "DataBaseWrap.h"
#include "TablesTestSupport.h"
#include "VNChannelAlarmConfigTable.h"
#include "VNChannelRightTable.h"
#include "vnChannelData.h"
#include "vnDataBase.h"

using namespace tabletest;

namespace {

class NewChannelRowsTest : public TablesTest
{
};

// Channels 11 and 12 and one without ID (no row to refer to): rows for the two only.
TEST_F(NewChannelRowsTest, RowsForEveryListedUserAndStoredChannel)
{
    auto chans = MakeChannels(QStringLiteral("d"), 3);
    chans[1]->m_nID = 11;
    chans[2]->m_nID = 12;
    const QString full = QStringLiteral("LiveView + PTZControl + Capture + Record + Playback + DownloadRecord + "
                                        "RemoteRecord + LocalPlayBack = 8");

    // Nobody published yet: no right rows.
    VNChannelRightTable::InsertForAddChannels(Raw(chans), nullptr);
    VNChannelRightTable::setUsersListIds({4, 5});
    // Queued: the users and IDs are those of the call.
    VNChannelRightTable::InsertForAddChannels(Raw(chans), nullptr);
    VNChannelRightTable::setUsersListIds({6});
    chans[1]->m_nID = 99;
    EXPECT_TRUE(coretest::waitUntil([] { return Count("TChannelRight") == 4; }, 10000));
    EXPECT_EQ(Count("TChannelRight", "UserID IN (4, 5) AND GroupChannelID IN (11, 12) AND " + full), 4);

    bool one = false, none = true, alarms = false;
    DataBaseWrap::getDbWrap()->sendSqlexec([&](QSqlQuery*, bool) {
        vnDataBase db;
        one = VNChannelRightTable::InsertForAddChannel(*chans[2], &db);
        none = VNChannelRightTable::InsertForAddChannel(*chans[0], &db);
        alarms = VNChannelAlarmConfigTable::addAlarmConfig(&db, Raw(chans));
    });
    EXPECT_TRUE(one);
    EXPECT_FALSE(none) << "a channel without ID gets no row";
    EXPECT_EQ(Count("TChannelRight", "UserID = 6 AND GroupChannelID = 12 AND " + full), 1);
    EXPECT_EQ(Count("TChannelRight"), 5);
    EXPECT_TRUE(alarms);
    EXPECT_EQ(Count("TChannelAlarmConfig"), 10);
    EXPECT_EQ(Count("TChannelAlarmConfig", "ChannelID = 0"), 0);
}

}  // namespace
