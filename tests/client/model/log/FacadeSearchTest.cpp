// Searches through the facade: which are refused, that a receiver gone before the answer
// gets nothing, and that names and texts read back as they were stored.

#include <gtest/gtest.h>

#include <QDateTime>

#include <memory>

#include "LogFacadeTestSupport.h"
#include "Model_ServiceLocator.h"
#include "VNLog.h"
#include "VNOperationLog.h"
#include "VNSystemLog.h"
#include "VNUser.h"
#include "vnChannelData.h"

namespace {

using logtest::LogFacadeTest;
using logtest::LogReceiver;

// The range is wide enough to include entries stamped with the current time, so a missing record
// cannot be blamed on the time filter.
const QDateTime kStart(QDate(2000, 1, 1), QTime(0, 0, 0));
const QDateTime kEnd(QDate(2100, 1, 1), QTime(0, 0, 0));

// A refusal must show in two ways: getLogs returns false, and the shared receiver gets no event
// from it later.
TEST_F(LogFacadeTest, RefusedSearchesPostNothing)
{
    LogReceiver receiver;
    VNUser filter;
    filter.m_nID = m_userId;
    struct Case {
        const char* name;
        bool withUser;
        bool loggedIn;
        // A position in the type list of the kind, not a log type. The system list has 8 entries,
        // 0 to 7, so 8 is the first index past its end.
        int typeIndex;
        // 0 searches alarms, 1 operations and 2 system entries; 3 and -1 lie just outside.
        int kind;
        bool withReceiver;
    };
    const Case cases[] = {
        {"no account filter and nobody logged in", false, false, 0, 2, true},
        {"unknown kind", true, true, 0, 3, true},
        {"negative kind", true, true, 0, -1, true},
        {"type index past the list", true, true, 8, 2, true},
        {"negative type index", true, true, -1, 0, true},
        {"no receiver", true, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        if (!c.loggedIn) {
            Model_ServiceLocator::setCurUser(nullptr);
        }
        EXPECT_FALSE(VNLog::getLogs(c.withUser ? &filter : nullptr, {}, c.typeIndex, kStart, kEnd, c.kind,
                                    c.withReceiver ? &receiver : nullptr))
            << c.name;
        // Logs the user in again so that the following cases fail for their own reason and not for
        // a missing user.
        if (!c.loggedIn) {
            logtest::SetCurrentUser(m_userId, VNUser::kTypeOrdinary, kUserName);
        }
    }
    // Searches answer in order: once this one arrived, none of the refused would.
    ASSERT_TRUE(VNLog::getLogs(&filter, {}, 0, kStart, kEnd, 2, &receiver));
    ASSERT_TRUE(receiver.waitFor(1));
    // Delivers whatever is still queued for this thread, so a late second answer would be counted
    // before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(receiver.events, 1);
    // With an account filter a search needs nobody logged in.
    Model_ServiceLocator::setCurUser(nullptr);
    EXPECT_TRUE(VNLog::getLogs(&filter, {}, 0, kStart, kEnd, 2, &receiver));
    // The receiver keeps counting across searches, so this answer is event number 2.
    EXPECT_TRUE(receiver.waitFor(2));
}

// Leaves one entry to be found, then drops a receiver for each of the three kinds while its search
// is still open.
TEST_F(LogFacadeTest, AReceiverGoneBeforeTheAnswerGetsNothing)
{
    VNLog::UserLogin();
    ASSERT_TRUE(logtest::WaitRows(QStringLiteral("TSystemLog"), 1, logtest::kRowWaitMs));
    VNUser filter;
    filter.m_nID = m_userId;
    for (int kind = 0; kind < 3; ++kind) {
        auto gone = std::make_unique<LogReceiver>();
        ASSERT_TRUE(VNLog::getLogs(&filter, {}, 0, kStart, kEnd, kind, gone.get()));
        // No event is processed between the search and this deletion, so the answer cannot have
        // been delivered yet.
        gone.reset();
    }
    LogReceiver after;
    ASSERT_TRUE(VNLog::getLogs(&filter, {}, 0, kStart, kEnd, 2, &after));
    ASSERT_TRUE(after.waitFor(1));
    // The single record is the UserLogin entry from above. This search was queued last, so its
    // arrival shows the three abandoned ones did no harm on the way.
    ASSERT_EQ(after.logs.size(), 1);
}

TEST_F(LogFacadeTest, NamesAndTextsReadBackAsStored)
{
    vnChannelData channel(nullptr);
    channel.m_nID = 12;
    channel.m_nGroupID = 3;
    channel.m_nDeviceID = 41;
    channel.m_strName = QStringLiteral("IP2 'yard' %1");
    const QString account = QStringLiteral("it's 100% \"%2\"");
    VNLog::UserLogin();
    VNLog::AddUserAccountOperation(account);
    VNLog::StartNetworkPreviewOperation(&channel);
    // The entries go to two tables, so each table needs its own wait before it is searched.
    ASSERT_TRUE(logtest::WaitRows(QStringLiteral("TSystemLog"), 2, logtest::kRowWaitMs));
    ASSERT_TRUE(logtest::WaitRows(QStringLiteral("TOperationLog"), 1, logtest::kRowWaitMs));

    // No account filter: the ordinary user's own rows.
    LogReceiver system;
    ASSERT_TRUE(VNLog::getLogs(nullptr, {}, 0, kStart, kEnd, 2, &system));
    ASSERT_TRUE(system.waitFor(1));
    ASSERT_EQ(system.logs.size(), 2);
    for (VNLogBaseClass* r : system.logs) {
        EXPECT_EQ(r->UserName, kUserName);
    }
    const VNSystemLog* accountEntry = nullptr;
    // Looks the account entry up by type instead of by position, so the test does not depend on
    // the order in which records are delivered.
    for (VNLogBaseClass* r : system.logs) {
        const auto* entry = qobject_cast<VNSystemLog*>(r);
        if (entry != nullptr && entry->LogType == VNSystemLog::SysUserAccount) {
            accountEntry = entry;
        }
    }
    ASSERT_NE(accountEntry, nullptr);
    // Only the end is compared, because the words before the colon come from the language texts.
    EXPECT_TRUE(accountEntry->Comment.endsWith(QStringLiteral(": ") + account)) << accountEntry->Comment.toStdString();

    LogReceiver operations;
    // Index 0 of the operation list is the key for all kinds, followed by 1, 2, 3 and so on, so
    // index 5 holds type 5.
    const int previewIndex = 5;  // OpPreview in the operation list
    ASSERT_TRUE(VNLog::getLogs(nullptr, {&channel}, previewIndex, kStart, kEnd, 1, &operations));
    ASSERT_TRUE(operations.waitFor(1));
    ASSERT_EQ(operations.logs.size(), 1);
    // The record still belongs to the receiver, so this pointer is valid just as long as
    // operations lives.
    const auto* preview = qobject_cast<VNOperationLog*>(operations.logs.at(0));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->UserName, kUserName);
    EXPECT_EQ(preview->ChannelName, channel.m_strName);
    EXPECT_EQ(preview->GroupChannelID, 12);
    EXPECT_EQ(preview->LogType, VNOperationLog::OpPreview);
    EXPECT_EQ(preview->Content, quint32(VNOperationLog::MannerStart));
}

}  // namespace
