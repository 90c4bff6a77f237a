// The group and group-channel tables: waiting, queued and on-connection forms, their
// results and events, copies taken at the call, the loads and the rows they must survive.

#include <QSqlQuery>
#include <QThread>

#include <utility>

#include "CoreTestSupport.h"
#include "DataBaseWrap.h"
#include "QDataBaseEvent.h"
#include "TablesTestSupport.h"
#include "vnChannelData.h"
#include "vnDataBase.h"
#include "vnGroupData.h"
#include "vngroupChTable.h"
#include "vngroupTable.h"

using namespace tabletest;

namespace {

// Runs fn inside a job on the database thread with the thread's connection.
template <typename Fn>
void OnConnection(Fn fn)
{
    DataBaseWrap::getDbWrap()->sendSqlexec([&](QSqlQuery*, bool) {
        vnDataBase db;
        fn(&db);
    });
}

// Runs load(map, receiver) and waits for its event, operation 3 of type; ok gets its flag.
template <typename Map, typename Load>
Map WaitForLoad(Map map, int type, bool* ok, Load load)
{
    EventLog log;
    load(map, &log);
    *ok = false;
    if (!log.waitFor(1)) {
        ADD_FAILURE() << "no event of type " << type;
        return map;
    }
    EXPECT_EQ(log.events.at(0).type, type);
    EXPECT_EQ(log.events.at(0).operation, 3);
    *ok = log.events.at(0).ok;
    return map;
}

QMap<quint64, vnGroupData*> LoadGroups(quint64 id, bool* ok, QMap<quint64, vnGroupData*> start = {})
{
    return WaitForLoad(std::move(start), 1031, ok,
                       [id](QMap<quint64, vnGroupData*>& map, EventLog* log) { vngroupTable().getGroup(map, log, id); });
}

QMap<quint64, vnChannelData*> LoadChannels(quint64 id, bool* ok)
{
    return WaitForLoad(QMap<quint64, vnChannelData*>(), 1032, ok, [id](QMap<quint64, vnChannelData*>& map, EventLog* log) {
        vngroupChTable().getChannel(map, log, id);
    });
}

template <typename Map>
void DeleteAll(Map& map)
{
    qDeleteAll(map);
    map.clear();
}

class GroupTablesTest : public TablesTest
{
};

// Groups written by the waiting forms load back whole, the sub-tree load follows the
// parents, and names keep quotes, placeholders and zero characters.
TEST_F(GroupTablesTest, GroupsRoundTripAndSubTree)
{
    auto b = MakeGroup(QStringLiteral("b"));
    auto a = MakeGroup(QStringLiteral("a 'q' %1 %2"));
    ASSERT_TRUE(vngroupTable().addGroup(*b));
    ASSERT_TRUE(vngroupTable().addGroup(*a));
    auto c = MakeGroup(QString::fromUtf16(u"c\0%1'", 5), b->m_nID);
    ASSERT_TRUE(vngroupTable().addGroup(*c));
    EXPECT_NE(b->m_nID, a->m_nID);

    a->m_strName = QStringLiteral("renamed '%1'");
    a->m_nParentID = b->m_nID;
    EXPECT_TRUE(vngroupTable().modGroup(*a));

    bool ok = false;
    auto all = LoadGroups(0, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(all.size(), 4);
    for (vnGroupData* g : {b.get(), a.get(), c.get()}) {
        ASSERT_TRUE(all.contains(g->m_nID));
        EXPECT_EQ(all[g->m_nID]->m_strName, g->m_strName);
        EXPECT_EQ(all[g->m_nID]->m_nParentID, g->m_nParentID);
        EXPECT_EQ(all[g->m_nID]->parent(), nullptr);
        EXPECT_EQ(all[g->m_nID]->thread(), QThread::currentThread());
    }
    EXPECT_EQ(all[c->m_nID]->m_strName.size(), 5);
    DeleteAll(all);

    auto sub = LoadGroups(b->m_nID, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(sub.keys(), QList<quint64>({b->m_nID, a->m_nID, c->m_nID}));
    DeleteAll(sub);
}

// Rows that no client wrote: a repeated ID (the first row is kept), a self parent, a
// two-group cycle and an unknown parent all load as rows; an ID the caller's map holds
// keeps the caller's node.
TEST_F(GroupTablesTest, OddGroupRowsLoadAsRows)
{
    SwapTable("TGroup", "CREATE TABLE TGroup(ID INTEGER, Name TEXT, parentID INTEGER, Path TEXT)");
    ASSERT_TRUE(Exec("INSERT INTO TGroup(ID, Name, parentID) VALUES (1,'root',0), (5,'first',1), (5,'second',1), "
                     "(8,'self',8), (9,'x',10), (10,'y',9), (11,'orphan',999)"));
    vnGroupData mine(nullptr);
    mine.m_strName = QStringLiteral("mine");
    bool ok = false;
    auto map = LoadGroups(0, &ok, {{1, &mine}});
    EXPECT_TRUE(ok);
    ASSERT_EQ(map.keys(), QList<quint64>({1, 5, 8, 9, 10, 11}));
    EXPECT_EQ(map[1], &mine);
    EXPECT_EQ(map[5]->m_strName, "first");
    EXPECT_EQ(map[8]->m_nParentID, 8u);
    EXPECT_EQ(map[9]->m_nParentID, 10u);
    map.remove(1);
    DeleteAll(map);
    EXPECT_EQ(Count("TGroup"), 7) << "nothing stored is lost";
}

TEST_F(GroupTablesTest, ChannelsRoundTripWithOddRows)
{
    auto chans = MakeChannels(QStringLiteral("dev 'x' %1"), 2);
    chans[0]->m_nGroupID = 1;
    chans[0]->m_nDeviceID = 77;
    chans[0]->m_nStreamType = 2;
    chans[0]->m_nBallType = -5;
    ASSERT_TRUE(vngroupChTable().addChannel(*chans[0]));
    ASSERT_TRUE(vngroupChTable().addChannel(*chans[1]));
    chans[1]->m_strName = QString::fromUtf16(u"n\0'%2", 5);
    chans[1]->m_nChannelNo = 7;
    EXPECT_TRUE(vngroupChTable().modChannel(*chans[1]));

    bool ok = false;
    auto all = LoadChannels(0, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(all.size(), 2);
    for (const auto& ch : chans) {
        const vnChannelData* l = all.value(ch->m_nID);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->m_strName, ch->m_strName);
        EXPECT_EQ(l->m_nGroupID, ch->m_nGroupID);
        EXPECT_EQ(l->m_nDeviceID, ch->m_nDeviceID);
        EXPECT_EQ(l->m_nChannelNo, ch->m_nChannelNo);
        EXPECT_EQ(l->m_nStreamType, ch->m_nStreamType);
        EXPECT_EQ(l->m_nBallType, ch->m_nBallType);
        EXPECT_EQ(l->parent(), nullptr);
    }
    DeleteAll(all);
    auto one = LoadChannels(chans[1]->m_nID, &ok);
    EXPECT_EQ(one.keys(), QList<quint64>({chans[1]->m_nID}));
    DeleteAll(one);

    // Repeated IDs, unknown groups and devices, a huge channel number.
    SwapTable("TGroupChannel", "CREATE TABLE TGroupChannel(ID INTEGER, Name TEXT, GroupID INTEGER, "
                               "DeviceID INTEGER, NO INTEGER, StreamType INTEGER, Reserve2 INTEGER)");
    ASSERT_TRUE(Exec("INSERT INTO TGroupChannel VALUES (3,'first',999,888,1099511627776,0,0), "
                     "(3,'second',1,1,0,0,0), (4,'x',0,0,0,0,0)"));
    auto odd = LoadChannels(0, &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(odd.keys(), QList<quint64>({3, 4}));
    EXPECT_EQ(odd[3]->m_strName, "first");
    EXPECT_EQ(odd[3]->m_nChannelNo, 1099511627776ull);
    EXPECT_EQ(odd[3]->m_nGroupID, 999u);
    DeleteAll(odd);
}

// On a connection: every node gets the two IDs whatever its insert's outcome; a failing
// insert leaves the others stored and answers false; deletes answer false without a
// connection or when one failed.
TEST_F(GroupTablesTest, OnConnectionFormsReportEveryFailure)
{
    ASSERT_TRUE(Exec("CREATE TRIGGER test_refuse BEFORE INSERT ON TGroupChannel WHEN NEW.Name = 'bad' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto chans = MakeChannels(QStringLiteral("d"), 3);
    chans[1]->m_strName = QStringLiteral("bad");
    bool result = true;
    OnConnection([&](vnDataBase* db) { result = vngroupChTable().addChannels(21, 31, db, Raw(chans)); });
    EXPECT_FALSE(result);
    for (const auto& ch : chans) {
        EXPECT_EQ(ch->m_nDeviceID, 21u);
        EXPECT_EQ(ch->m_nGroupID, 31u);
    }
    EXPECT_NE(chans[0]->m_nID, 0u);
    EXPECT_EQ(chans[1]->m_nID, 0u);
    EXPECT_NE(chans[2]->m_nID, 0u);
    EXPECT_EQ(Count("TGroupChannel"), 2);
    OnConnection([&](vnDataBase* db) { result = vngroupChTable().addChannels(21, 31, db, {}); });
    EXPECT_TRUE(result) << "an empty list";

    ASSERT_TRUE(Exec(QStringLiteral("CREATE TRIGGER test_keep BEFORE DELETE ON TGroupChannel WHEN OLD.ID = %1 "
                                    "BEGIN SELECT RAISE(ABORT, 'kept'); END")
                         .arg(chans[0]->m_nID)));
    ASSERT_TRUE(Exec("INSERT INTO TGroup(ID, Name, parentID) VALUES (40, 'g', 1), (41, 'g', 1)"));
    ASSERT_TRUE(Exec("CREATE TRIGGER test_keepg BEFORE DELETE ON TGroup WHEN OLD.ID = 40 "
                     "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    struct Case {
        const char* what;
        bool withDb;
        bool groups;
        QList<quint64> ids;
        bool expected;
    };
    const Case cases[] = {
        {"channels without connection", false, false, {chans[2]->m_nID}, false},
        {"groups without connection", false, true, {41}, false},
        {"channels, one kept", true, false, {chans[0]->m_nID, chans[2]->m_nID}, false},
        {"groups, one kept", true, true, {40, 41}, false},
        {"nothing to delete", true, true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = Count("TGroupChannel") + Count("TGroup");
        OnConnection([&](vnDataBase* db) {
            vnDataBase* use = c.withDb ? db : nullptr;
            result = c.groups ? vngroupTable().delGroups(c.ids, use) : vngroupChTable().delChannels(c.ids, use, nullptr);
        });
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(Count("TGroupChannel") + Count("TGroup"), before - (c.withDb && !c.ids.isEmpty() ? 1 : 0));
    }
}

// The queued list jobs: one event each after the commit, texts with the first channel's
// group, new IDs in the nodes by then, and what the nodes held at the call stored.
TEST_F(GroupTablesTest, QueuedListJobsStoreTheirCopiesAndAnswerAfterTheCommit)
{
    auto chans = MakeChannels(QStringLiteral("q"), 3);
    for (const auto& ch : chans) ch->m_nGroupID = 1;
    chans[0]->m_nGroupID = 42;
    EventLog log;
    bool idsAtEvent = false;
    qint64 committedAtEvent = -1;
    log.onEvent = [&](const QDataBaseEvent& e) {
        if (e.operation() == 4) {
            idsAtEvent = chans[0]->m_nID != 0 && chans[2]->m_nID != 0;
            committedAtEvent = CommittedCount("TGroupChannel");
        }
    };
    vngroupChTable().addChannels(Raw(chans), &log);
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_EQ(log.events[0].type, 1032);
    EXPECT_EQ(log.events[0].operation, 4);
    EXPECT_TRUE(log.events[0].ok);
    EXPECT_EQ(log.events[0].text, "42");
    EXPECT_TRUE(idsAtEvent);
    EXPECT_EQ(committedAtEvent, 3);

    vngroupChTable().modChannels(Raw(chans), &log);
    for (const auto& ch : chans) ch->m_strName = QStringLiteral("after the call");
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_EQ(log.events[1].operation, 1);
    EXPECT_TRUE(log.events[1].ok);
    EXPECT_EQ(log.events[1].text, "42");
    EXPECT_EQ(Count("TGroupChannel", "Name = 'after the call'"), 0);

    QList<quint64> ids{chans[0]->m_nID, chans[1]->m_nID};
    vngroupChTable().delChannels(ids, &log);
    ids.clear();
    ASSERT_TRUE(log.waitFor(3));
    EXPECT_EQ(log.events[2].operation, 2);
    EXPECT_TRUE(log.events[2].ok);
    EXPECT_TRUE(log.events[2].text.isEmpty());
    EXPECT_EQ(Count("TGroupChannel"), 1);

    // A node deleted while its job runs is not written to; the others get their IDs.
    auto more = MakeChannels(QStringLiteral("r"), 2);
    vngroupChTable().addChannels(Raw(more), &log);
    more[0].reset();
    ASSERT_TRUE(log.waitFor(4));
    EXPECT_TRUE(log.events[3].ok);
    EXPECT_NE(more[1]->m_nID, 0u);
}

// A queued list add whose one insert is refused stores the others, answers false, and
// leaves the refused node the ID it had.
TEST_F(GroupTablesTest, AQueuedListAddWithARefusedInsertKeepsThatNodesID)
{
    ASSERT_TRUE(Exec("CREATE TRIGGER test_refuse BEFORE INSERT ON TGroupChannel WHEN NEW.Name = 'bad' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto chans = MakeChannels(QStringLiteral("p"), 3);
    chans[1]->m_strName = QStringLiteral("bad");
    chans[1]->m_nID = 77;
    EventLog log;
    vngroupChTable().addChannels(Raw(chans), &log);
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_EQ(log.events[0].operation, 4);
    EXPECT_FALSE(log.events[0].ok);
    EXPECT_NE(chans[0]->m_nID, 0u);
    EXPECT_EQ(chans[1]->m_nID, 77u);
    EXPECT_NE(chans[2]->m_nID, 0u);
    EXPECT_EQ(CommittedCount("TGroupChannel"), 2);
}

// A list job whose statements all fail still ends its transaction and answers false.
TEST_F(GroupTablesTest, AFailingListJobAnswersFalseAndLeavesNoTransactionOpen)
{
    ASSERT_TRUE(Exec("CREATE TRIGGER test_refuse BEFORE UPDATE ON TGroupChannel "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto chans = MakeChannels(QStringLiteral("f"), 2);
    ASSERT_TRUE(vngroupChTable().addChannel(*chans[0]));
    ASSERT_TRUE(vngroupChTable().addChannel(*chans[1]));
    EventLog log;
    vngroupChTable().modChannels(Raw(chans), &log);
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_FALSE(log.events[0].ok);
    EXPECT_FALSE(vngroupChTable().modChannel(*chans[0]));
    auto group = MakeGroup(QStringLiteral("g"));
    ASSERT_TRUE(vngroupTable().addGroup(*group));
    EXPECT_EQ(CommittedCount("TGroup"), 2) << "the next write commits: no transaction was left open";
}

// The waiting inserts answer the statement's outcome; a node keeps an ID it already had.
TEST_F(GroupTablesTest, WaitingFormsAnswerTheStatementsOutcome)
{
    ASSERT_TRUE(Exec("CREATE TRIGGER test_refuse BEFORE INSERT ON TGroup WHEN NEW.Name = 'bad' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    auto bad = MakeGroup(QStringLiteral("bad"));
    bad->m_nID = 77;
    EXPECT_FALSE(vngroupTable().addGroup(*bad));
    EXPECT_EQ(bad->m_nID, 77u);
    bad->m_nID = 0;
    bool result = true;
    OnConnection([&](vnDataBase* db) { result = vngroupTable().addGroup(*bad, db); });
    EXPECT_FALSE(result);
    OnConnection([&](vnDataBase*) { result = vngroupTable().addGroup(*bad, nullptr); });
    EXPECT_FALSE(result);
    auto good = MakeGroup(QStringLiteral("good"));
    ASSERT_TRUE(vngroupTable().addGroup(*good));
    EXPECT_TRUE(vngroupTable().modGroup(*good));
    ASSERT_TRUE(Exec("CREATE TRIGGER test_refuse_update BEFORE UPDATE ON TGroup "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_FALSE(vngroupTable().modGroup(*good));
}

TEST_F(GroupTablesTest, NotifyUIPostsOnlyToAReceiver)
{
    EventLog log;
    vngroupTable::notifyUI(1031, 3, true, nullptr, "x");
    vngroupTable::notifyUI(1032, 4, false, &log, nullptr);
    vngroupTable::notifyUI(1032, 1, true, &log, "12\xc3\xa9");
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_FALSE(log.waitFor(3, 100));
    EXPECT_EQ(log.events[0].type, 1032);
    EXPECT_FALSE(log.events[0].ok);
    EXPECT_TRUE(log.events[0].text.isEmpty());
    EXPECT_EQ(log.events[1].text, QString::fromUtf8("12\xc3\xa9"));
}

}  // namespace

namespace {

// A commit that fails (here a deferred reference to a group that does not exist) gives the
// flag false, leaves the nodes without IDs and leaves no transaction open behind it.
TEST_F(GroupTablesTest, AFailedCommitAnswersFalseAndHandsNothingOver)
{
    SwapTable("TGroupChannel", "CREATE TABLE TGroupChannel(ID INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, "
                               "GroupID INTEGER REFERENCES TGroup(ID) DEFERRABLE INITIALLY DEFERRED, "
                               "DeviceID INTEGER, NO INTEGER, StreamType INTEGER, Reserve2 INTEGER)");
    auto chans = MakeChannels(QStringLiteral("c"), 2);
    for (const auto& ch : chans) ch->m_nGroupID = 999;
    EventLog log;
    vngroupChTable().addChannels(Raw(chans), &log);
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_EQ(log.events[0].operation, 4);
    EXPECT_FALSE(log.events[0].ok);
    EXPECT_EQ(chans[0]->m_nID, 0u);
    EXPECT_EQ(chans[1]->m_nID, 0u);
    EXPECT_EQ(Count("TGroupChannel"), 0);

    for (const auto& ch : chans) ch->m_nGroupID = 1;
    vngroupChTable().addChannels(Raw(chans), &log);
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_TRUE(log.events[1].ok);
    EXPECT_EQ(CommittedCount("TGroupChannel"), 2) << "the next job commits";
}

}  // namespace
