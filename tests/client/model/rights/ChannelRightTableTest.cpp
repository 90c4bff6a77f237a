// The channel-right table: reading one user's rows, the queued bulk update and insert, and
// deleting a user's rows.

#include <map>
#include <memory>
#include <string>

#include "DeviceItemTestSupport.h"
#include "RightsTestSupport.h"
#include "VNChannelRight.h"
#include "VNChannelRightTable.h"
#include "VNUser.h"

using namespace rightstest;

namespace {

std::string Flags(const VNChannelRight& r)
{
    std::string out;
    for (bool f : {r.m_bLiveView, r.m_bPTZControl, r.m_bCapture, r.m_bRecord, r.m_bPlayback, r.m_bDownloadRecord,
                   r.m_bRemoteRecord, r.m_bLocalPlayBack}) {
        out += f ? '1' : '0';
    }
    return out;
}

// The map as "channel:flags" per entry, after checking that each entry belongs to the user
// and sits under its own channel.
std::map<quint64, std::string> Described(const VNChannelRightMap& rights, qint64 userId)
{
    std::map<quint64, std::string> out;
    for (auto it = rights.begin(); it != rights.end(); ++it) {
        const VNChannelRight* r = it.value();
        if (r == nullptr) {
            out[it.key()] = "null";
        } else if (r->m_nUserID != userId || quint64(r->m_nGroupChannelID) != it.key() || r->parent() != nullptr) {
            out[it.key()] = "misfiled";
        } else {
            out[it.key()] = Flags(*r);
        }
    }
    return out;
}

std::map<quint64, std::string> Stored(qint64 userId)
{
    std::map<quint64, std::string> out;
    for (const QVariantList& row :
         Select(QStringLiteral("SELECT GroupChannelID, LiveView, PTZControl, Capture, Record, Playback, DownloadRecord, "
                               "RemoteRecord, LocalPlayBack FROM TChannelRight WHERE UserID = ? ORDER BY rowid"),
                {userId})) {
        std::string flags;
        for (int i = 1; i < 9; ++i) {
            flags += row.value(i).toString().toStdString();
        }
        out[row.value(0).toULongLong()] = flags;
    }
    return out;
}

VNChannelRight* Right(qint64 userId, qint64 channelId, const char* flags)
{
    auto* r = new VNChannelRight;
    r->m_nUserID = userId;
    r->m_nGroupChannelID = channelId;
    bool* fields[] = {&r->m_bLiveView, &r->m_bPTZControl, &r->m_bCapture,      &r->m_bRecord,
                      &r->m_bPlayback, &r->m_bDownloadRecord, &r->m_bRemoteRecord, &r->m_bLocalPlayBack};
    for (int i = 0; i < 8; ++i) {
        *fields[i] = flags[i] == '1';
    }
    return r;
}

class ChannelRightTable : public RightsTest
{
};

}  // namespace

TEST_F(ChannelRightTable, ReadsEveryRowOfOneUserIntoOwnObjectsAndTheLaterDuplicateWins)
{
    // One right per row, so that a column read into the wrong field shows.
    const char* const single[] = {"10000000", "01000000", "00100000", "00010000",
                                  "00001000", "00000100", "00000010", "00000001"};
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(InsertRight(7, 100 + i, single[i]));
    }
    ASSERT_TRUE(InsertRight(7, 200, "11111111"));
    ASSERT_TRUE(InsertRight(7, 200, "00000000"));
    ASSERT_TRUE(InsertRight(8, 100, "11111111"));
    // A stored value other than 0 or 1 counts as granted.
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView) VALUES(7, 300, 2)")));

    std::map<quint64, std::string> expected;
    for (int i = 0; i < 8; ++i) {
        expected[quint64(100 + i)] = single[i];
    }
    expected[200] = "00000000";
    expected[300] = "10000000";

    auto user = MakeUser(7, 1);
    VNChannelRightMap rights = VNChannelRightTable().getChannelRights(user.get());
    EXPECT_EQ(Described(rights, 7), expected);
    qDeleteAll(rights);

    EXPECT_TRUE(VNChannelRightTable().getChannelRights(nullptr).isEmpty());
    auto stranger = MakeUser(9, 1);
    EXPECT_TRUE(VNChannelRightTable().getChannelRights(stranger.get()).isEmpty());
}

TEST_F(ChannelRightTable, BulkInsertAndUpdateStoreTheValuesOfTheCallEvenIfTheObjectsGoAtOnce)
{
    ASSERT_TRUE(InsertRight(8, 11, "11111111"));
    VNChannelRightTable table;
    {
        VNChannelRightMap inserts{{11, Right(7, 11, "10100101")}, {12, Right(7, 12, "01011010")}};
        table.InsertChannelRights(inserts);
        qDeleteAll(inserts);
    }
    {
        // The job reads the values copied at the call, not the objects (deleted or changed
        // before it runs).
        VNChannelRightMap updates{{12, Right(7, 12, "11110000")}};
        table.setChannelRights(updates);
        updates[12]->m_bLiveView = false;
        qDeleteAll(updates);
    }
    table.setChannelRights({});
    // The worker runs in queue order: this read waits behind the two jobs.
    EXPECT_EQ(Stored(7), (std::map<quint64, std::string>{{11, "10100101"}, {12, "11110000"}}));
    EXPECT_EQ(Stored(8), (std::map<quint64, std::string>{{11, "11111111"}}));
    // The jobs' ends come back to this thread.
    devitemtest::Drain();
}

TEST_F(ChannelRightTable, DeletingAUsersRowsLeavesTheOthers)
{
    ASSERT_TRUE(InsertRight(7, 11, "11111111"));
    ASSERT_TRUE(InsertRight(7, 12, "11111111"));
    ASSERT_TRUE(InsertRight(8, 11, "10000000"));
    VNChannelRightTable table;
    EXPECT_TRUE(table.deleteUserRights(7));
    EXPECT_TRUE(Stored(7).empty());
    EXPECT_TRUE(table.deleteUserRights(7));
    EXPECT_EQ(Stored(8), (std::map<quint64, std::string>{{11, "10000000"}}));
}
