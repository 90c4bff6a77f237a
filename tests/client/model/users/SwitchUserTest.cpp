// Switching user while logged in: check, confirm, then stamp. A switch refused at the
// confirmation writes nothing and keeps the current user and the live views.

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

#include <memory>

#include "Model_ServiceLocator.h"
#include "PasswordCipher.h"
#include "TreeTestSupport.h"
#include "UsersTestSupport.h"
#include "VNUser.h"
#include "vnAccountTableModel.h"

using namespace userstest;

namespace {

// Drives a model of its own, logged in as the super user, and replaces the confirmation and the
// stopping of previews with hooks that only record channel IDs. The tests then compare those
// records with the stored rows and the current user.
class SwitchUser : public UsersTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(UsersTest::SetUp());
        ASSERT_NE(InsertAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0), 0);
        m_opId = InsertAccount(QStringLiteral("op"), QStringLiteral("secret1"));
        ASSERT_NE(m_opId, 0);
        tree = std::make_unique<treetest::CheckedTree>();
        tree->load({{1, 0, "top"}}, {{11, 1, 5, 0}, {12, 1, 5, 1}, {13, 1, 5, 2}, {14, 1, 5, 3}, {15, 1, 5, 4}});
        model = std::make_unique<vnAccountTableModel>();
        // The hooks are set on the class, not on this model, and they capture the fixture.
        // UsersTest clears them in SetUp() and TearDown(), so none is left pointing at a fixture
        // that is gone.
        vnAccountTableModel::setSwitchConfirm([this](const QList<vnChannelData*>& channels) {
            confirmed << ids(channels);
            return m_answer;
        });
        vnAccountTableModel::setStopPreviews([this](const QList<vnChannelData*>& channels) { stopped << ids(channels); });
        // The last flag marks a switch; it is false here, so this first login asks for no
        // confirmation.
        ASSERT_TRUE(model->userlogin(QStringLiteral("admin"), PasswordCipher::MEncrypt(QStringLiteral("Admin123")),
                                     false, false, false));
        admin = Model_ServiceLocator::getCurUser();
        ASSERT_FALSE(admin.isNull());
    }
    void TearDown() override
    {
        // The model goes first and the tree last, so the channels passed to the hooks exist for as
        // long as the model does.
        model.reset();
        UsersTest::TearDown();
        tree.reset();
    }

    // Channel 11 previewed, 12 lost while previewed, 13 alarm while previewed, 14 online,
    // 15 alarm: only the first three are shown in a live window.
    void preview()
    {
        // The order matters: the first status goes to channel 11, the fourth to 14 and the fifth
        // to 15.
        const int statuses[] = {vnChannelData::kPreviewPlaying, vnChannelData::kPreviewLostWhilePlaying,
                                vnChannelData::kPreviewAlarmPlaying, vnChannelData::kPreviewOnline,
                                vnChannelData::kPreviewAlarm};
        quint64 id = 11;
        for (int status : statuses) {
            // A missing channel ends only this helper, so callers wrap it in
            // ASSERT_NO_FATAL_FAILURE to stop as well.
            vnChannelData* ch = (*tree)->getChForID(id++);
            ASSERT_NE(ch, nullptr);
            ch->m_nPreviewStatus = status;
        }
    }

    // Copies the IDs out, so the records can be compared later without touching the channel
    // objects.
    static QList<quint64> ids(const QList<vnChannelData*>& channels)
    {
        QList<quint64> out;
        for (const vnChannelData* ch : channels) {
            out << ch->m_nID;
        }
        return out;
    }

    // Passes true as the last flag, which makes this login a switch. It returns false when the
    // confirmation is refused, even though name and password are right.
    bool switchToOp() { return model->userlogin(QStringLiteral("op"), PasswordCipher::MEncrypt("secret1"), true, true, true); }

    qint64 m_opId = 0;
    bool m_answer = true;
    QList<quint64> confirmed;
    QList<quint64> stopped;
    // A QPointer turns null when its object is destroyed, so the tests can tell whether the former
    // user still exists without reading a stale pointer.
    QPointer<VNUser> admin;
    std::unique_ptr<treetest::CheckedTree> tree;
    std::unique_ptr<vnAccountTableModel> model;
};

// The confirmation hook sees the three live channels, but its refusal must come before any effect.
// Whole row images are compared, so a changed login time or counter in either account would show.
TEST_F(SwitchUser, RefusedAtTheConfirmationWritesNothing)
{
    ASSERT_NO_FATAL_FAILURE(preview());
    m_answer = false;
    QSignalSpy changed(model.get(), &vnAccountTableModel::curUserChangeSingal);
    const QStringList before = AllRowImages();

    EXPECT_FALSE(switchToOp());

    EXPECT_EQ(confirmed, (QList<quint64>{11, 12, 13}));
    EXPECT_TRUE(stopped.isEmpty());
    EXPECT_EQ(AllRowImages(), before);
    EXPECT_EQ(Model_ServiceLocator::getCurUser(), admin.data());
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(changed.count(), 0);
}

// Once confirmed, the stop hook gets the same three channels the question named. The former user
// object is destroyed in the switch, so no pointer to it may be kept across the call.
TEST_F(SwitchUser, ConfirmedStopsTheLiveViewsThenStampsAndAnnounces)
{
    ASSERT_NO_FATAL_FAILURE(preview());
    QSignalSpy changed(model.get(), &vnAccountTableModel::curUserChangeSingal);

    ASSERT_TRUE(switchToOp());

    EXPECT_EQ(stopped, (QList<quint64>{11, 12, 13}));
    // The account was inserted without a login count, so one successful switch must bring it to
    // exactly 1.
    EXPECT_EQ(Column(m_opId, "LoginTimes").toLongLong(), 1);
    ASSERT_NE(Model_ServiceLocator::getCurUser(), nullptr);
    EXPECT_EQ(Model_ServiceLocator::getCurUser()->m_strName, QStringLiteral("op"));
    EXPECT_TRUE(admin.isNull());
    // The super user saw both accounts; after the switch to an ordinary user the list holds one
    // row.
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(changed.count(), 1);
}

// The question needs both a real change of user and a channel in preview, while the announcement
// needs only the change made with the switch flag. Logging in as "op" without that flag changes
// the user silently.
TEST_F(SwitchUser, WhichLoginsAskAndAnnounce)
{
    struct Case {
        const char* what;
        bool previewing;
        const char* name;
        const char* password;
        bool switching;
        bool asks;
        bool announces;
    } cases[] = {
        {"switch with nothing previewed", false, "op", "secret1", true, false, true},
        {"same user again while switching", true, "admin", "Admin123", true, false, false},
        {"login without the switch flag", true, "op", "secret1", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Returns to "admin" first, since the previous case may have left "op" as the current
        // user.
        ASSERT_TRUE(model->userlogin("admin", PasswordCipher::MEncrypt("Admin123"), false, false, false));
        // Undoes the statuses that preview() set in an earlier case, so only cases that ask for it
        // have live channels.
        for (quint64 id = 11; id <= 15; ++id) {
            (*tree)->getChForID(id)->m_nPreviewStatus = vnChannelData::kPreviewOnline;
        }
        if (c.previewing) {
            ASSERT_NO_FATAL_FAILURE(preview());
        }
        // Cleared after the login as "admin", and the spy is created after it too, so only the
        // login under test is counted.
        confirmed.clear();
        QSignalSpy changed(model.get(), &vnAccountTableModel::curUserChangeSingal);
        ASSERT_TRUE(model->userlogin(c.name, PasswordCipher::MEncrypt(c.password), false, false, c.switching));
        EXPECT_EQ(!confirmed.isEmpty(), c.asks);
        EXPECT_EQ(changed.count(), c.announces ? 1 : 0);
        EXPECT_EQ(Model_ServiceLocator::getCurUser()->m_strName, QString::fromLatin1(c.name));
        EXPECT_TRUE(stopped.isEmpty());
    }
}

}  // namespace
