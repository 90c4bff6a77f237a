// Ticks of the playback pages: the window limit with its toast, lists that count channels,
// which ticks tell the page, and picture playback's one device at a time.

#include "CheckTestSupport.h"

#include "XmlLanguage.h"

using namespace checktest;

namespace {
constexpr int kRemote = vnItemData::kRoleRemotePbCheck;
// Shares its state and its list with kRemote. The tests below tell the two apart by the signal to
// the page.
constexpr int kWindow = vnItemData::kRolePbWindowCheck;
constexpr int kLocal = vnItemData::kRoleLocalPbCheck;
constexpr int kPicture = vnItemData::kRolePicPbCheck;
constexpr int kLogSearch = vnItemData::kRoleLogSearchCheck;
constexpr int kLimitTextId = 285;
}  // namespace

using PlaybackChecks = CheckTree;

// Channels 20 to 35 take all 16 windows, which leaves channel 36 as the first one too many.
TEST_F(PlaybackChecks, TheTickBeyondTheWindowsIsRefusedWithAToast)
{
    // The roles run on one tree, and kRemote and kWindow fill the same list, so each round must
    // end with everything unticked or the next would start with windows already taken.
    for (int role : {kRemote, kWindow, kLocal}) {
        SCOPED_TRACE(role);
        for (quint64 id = kFirstA; id < kFirstA + kWindows; ++id) {
            ASSERT_TRUE(tick(id, Qt::Checked, role)) << id;
        }
        // Overwrites the popup's text, so a limit message from an earlier round cannot satisfy the
        // check that follows.
        markToast();
        EXPECT_FALSE(tick(kLastA, Qt::Checked, role));
        EXPECT_EQ(toastText(), LoadStringFromID(kLimitTextId));
        EXPECT_EQ(state(kLastA, role), Qt::Unchecked);
        EXPECT_EQ(listOf(role)->size(), kWindows);

        // A listed channel ticked again takes no second window.
        markToast();
        // Channel 23 is already listed while all windows are taken. The limit must therefore let a
        // listed channel pass, and the list stays at 16.
        EXPECT_TRUE(tick(kFirstA + 3, Qt::Checked, role));
        EXPECT_EQ(listOf(role)->size(), kWindows);

        // Unticking channel 20 frees one window, and channel 36, refused before, now takes it and
        // joins the end of the list.
        ASSERT_TRUE(tick(kFirstA, Qt::Unchecked, role));
        EXPECT_TRUE(tick(kLastA, Qt::Checked, role));
        EXPECT_EQ(state(kLastA, role), Qt::Checked);
        EXPECT_EQ(listed(role).last(), kLastA);
        EXPECT_NE(toastText(), LoadStringFromID(kLimitTextId));

        // Channel 20 is already unticked here; unticking it again still has to answer true.
        for (quint64 id = kFirstA; id <= kLastA; ++id) {
            ASSERT_TRUE(tick(id, Qt::Unchecked, role));
        }
        EXPECT_TRUE(listOf(role)->isEmpty());
    }
}

// The list holds a channel once however often it is ticked. After 41, 20, 20 it reads 41, 20, and
// a single untick of 20 leaves 41 alone.
TEST_F(PlaybackChecks, TickTwiceUntickOnceLeavesNoEntry)
{
    for (int role : {kRemote, kWindow, kLocal, kLogSearch}) {
        SCOPED_TRACE(role);
        // Channel 41 goes first so that the expected list shows the order of the ticks and not the
        // order of the IDs.
        ASSERT_TRUE(tick(41, Qt::Checked, role));
        ASSERT_TRUE(tick(20, Qt::Checked, role));
        ASSERT_TRUE(tick(20, Qt::Checked, role));
        EXPECT_EQ(listed(role), (QList<quint64>{41, 20}));
        ASSERT_TRUE(tick(20, Qt::Unchecked, role));
        EXPECT_EQ(listed(role), QList<quint64>{41});
        EXPECT_EQ(state(20, role), Qt::Unchecked);
        // Empties the list for the next role, which may share it.
        ASSERT_TRUE(tick(41, Qt::Unchecked, role));
    }
}

// Both roles change the same state, but a tick by kWindow stays quiet towards the page while its
// row is still announced to the views.
TEST_F(PlaybackChecks, OnlyThePageTickTellsThePage)
{
    QSignalSpy told(tree.model.get(), &vnTreeModel::SendCkBoxChangeToPB);
    ASSERT_TRUE(tick(20, Qt::Checked, kWindow));
    ASSERT_TRUE(tick(20, Qt::Unchecked, kWindow));
    EXPECT_EQ(told.count(), 0);
    EXPECT_EQ(changedRows(), (QStringList{"#20", "#20"}));

    ASSERT_TRUE(tick(21, Qt::Checked, kRemote));
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.at(0).at(0).value<vnChannelData*>(), tree->getChForID(21));
    EXPECT_EQ(shown(21, kRemote), QVariant(int(Qt::Checked)));
}

// The slot reads the model while the signal is being sent. The tick of 22 is heard with add true
// while the state still reads 0, and the untick with add false while it reads 2, so a listener has
// to go by add.
TEST_F(PlaybackChecks, LocalPlaybackSignalSeesTheFormerState)
{
    QStringList heard;
    QObject::connect(tree.model.get(), &vnTreeModel::localPbMonthSearchReq,
                     [&](vnChannelData* ch, bool add) {
                         heard << QStringLiteral("%1 %2 reads %3")
                                      .arg(ch->m_nID)
                                      .arg(add)
                                      .arg(tree->data(tree->getModelIndex(ch), kLocal).toInt());
                     });
    ASSERT_TRUE(tick(22, Qt::Checked, kLocal));
    ASSERT_TRUE(tick(22, Qt::Unchecked, kLocal));
    EXPECT_EQ(heard, (QStringList{"22 1 reads 0", "22 0 reads 2"}));
    EXPECT_EQ(shown(22, kLocal), QVariant(int(Qt::Unchecked)));
}

TEST_F(PlaybackChecks, PictureTickUnticksOtherDevicesSilently)
{
    // The fields are set directly because ticks through the model would untick each other's
    // devices.
    for (quint64 id : {40, 41, 50, 60}) {
        node(id)->m_nPicPbCheck = Qt::Checked;
    }
    node(21)->m_nPicPbCheck = Qt::Checked;
    QSignalSpy refresh(tree.model.get(), &vnTreeModel::UpdataImagePlayView);
    ASSERT_TRUE(tick(20, Qt::Checked, kPicture));
    // One tick sends one refresh, however many channels of other devices it unticked. No row is
    // announced, so this signal is what tells of the change.
    EXPECT_EQ(refresh.count(), 1);
    EXPECT_TRUE(changedRows().isEmpty());
    QList<int> states;
    for (quint64 id : {20, 21, 40, 41, 50, 60}) {
        states << state(id, kPicture);
    }
    // Channels 20 and 21 belong to device 100 and stay ticked. The channels of device 200, the
    // nested 50 among them, and the one of the unknown device lose their ticks.
    EXPECT_EQ(states, (QList<int>{2, 2, 0, 0, 0, 0}));

    // A channel without a device, or a group, cannot be ticked here.
    EXPECT_FALSE(tick(60, Qt::Checked, kPicture));
    EXPECT_FALSE(tick(kGroupB, Qt::Checked, kPicture));
    EXPECT_EQ(state(60, kPicture), Qt::Unchecked);
    EXPECT_EQ(refresh.count(), 1);
}

// The picture search asks the first ticked channel's device and every ticked channel's
// number, both in ascending channel ID order whatever order the ticks came in.
TEST_F(PlaybackChecks, PictureSearchTakesTheTickedDeviceAndChannelNumbers)
{
    EXPECT_EQ(tree->getSelPicDev(), nullptr);
    // The number put in beforehand shows that getPicChNoList appends to the list it is given and
    // does not clear it.
    QList<int> none{7};
    tree->getPicChNoList(none);
    EXPECT_EQ(none, QList<int>{7});

    node(60)->m_nPicPbCheck = Qt::Checked;  // a channel whose device is not in the list
    EXPECT_EQ(tree->getSelPicDev(), nullptr);
    node(60)->m_nPicPbCheck = Qt::Unchecked;

    for (quint64 id : {50, 41}) {
        node(id)->m_nPicPbCheck = Qt::Checked;
    }
    // Channel 40 has number 0 and the lowest ID of device 200, but a partial check does not count
    // as ticked. The numbers appended are therefore 1 for channel 41 and 2 for channel 50.
    node(40)->m_nPicPbCheck = Qt::PartiallyChecked;
    EXPECT_EQ(tree->getSelPicDev(), devB);
    QList<int> numbers{9};
    tree->getPicChNoList(numbers);
    EXPECT_EQ(numbers, (QList<int>{9, 1, 2}));

    // Channel 22 is set last yet has the lowest ID, so the answer moves to device 100.
    node(22)->m_nPicPbCheck = Qt::Checked;
    EXPECT_EQ(tree->getSelPicDev(), devA);
}

TEST_F(PlaybackChecks, APageDeletingTheChannelInItsSlotLeavesNothingBehind)
{
    // The slot deletes the channel while setData is still running for it, so setData must not
    // reach for the node once this signal has been sent.
    QObject::connect(tree.model.get(), &vnTreeModel::localPbMonthSearchReq, [&](vnChannelData* ch, bool add) {
        if (!add) tree->delChild(ch, true);
    });
    ASSERT_TRUE(tick(23, Qt::Checked, kLocal));
    EXPECT_TRUE(tick(23, Qt::Unchecked, kLocal));
    EXPECT_EQ(tree->getChForID(23), nullptr);
    EXPECT_TRUE(tree->m_localPbCheckList.isEmpty());
}

TEST_F(PlaybackChecks, ThePageResetsItsTicksSilently)
{
    // Channels 20 and 41 belong to different devices, which remote playback allows together.
    for (quint64 id : {20, 41}) {
        ASSERT_TRUE(tick(id, Qt::Checked, kRemote));
    }
    for (quint64 id : {41, 22}) {
        ASSERT_TRUE(tick(id, Qt::Checked, kLocal));
    }
    // Written directly, since picture ticks through the model could not hold devices 100 and 200
    // at once.
    for (quint64 id : {21, 40, 50}) {
        node(id)->m_nPicPbCheck = Qt::Checked;
    }
    EXPECT_EQ(tree->getPlaybackCheckLs(), (QList<vnChannelData*>{tree->getChForID(20), tree->getChForID(41)}));
    EXPECT_EQ(tree->getLocalPlaybackCheckLs(), (QList<vnChannelData*>{tree->getChForID(41), tree->getChForID(22)}));
    clearChanged();
    // The spies start after the ticks, so they count only what the resets send.
    QSignalSpy told(tree.model.get(), &vnTreeModel::SendCkBoxChangeToPB);
    QSignalSpy toldLocal(tree.model.get(), &vnTreeModel::localPbMonthSearchReq);

    tree->resetPlaybackCheckLs();
    tree->resetImagePlaybackCheckLs();
    tree->resetLocalPlaybackCheckLs();

    EXPECT_TRUE(tree->getPlaybackCheckLs().isEmpty());
    EXPECT_TRUE(tree->getLocalPlaybackCheckLs().isEmpty());
    for (quint64 id : {20, 21, 22, 40, 41, 50}) {
        EXPECT_EQ(state(id, kRemote), Qt::Unchecked) << id;
        EXPECT_EQ(state(id, kPicture), Qt::Unchecked) << id;
        EXPECT_EQ(state(id, kLocal), Qt::Unchecked) << id;
    }
    EXPECT_EQ(told.count(), 0);
    EXPECT_EQ(toldLocal.count(), 0);
    EXPECT_TRUE(changedRows().isEmpty());
}

// removePbCkChannel matches device and channel number together. A number of -1 takes any channel
// of the device: with 20, 40, 41, 21 listed, device 200 loses 40, its first entry, and keeps 41.
TEST_F(PlaybackChecks, AWindowLettingItsChannelGoTakesOneEntryOfThatChannel)
{
    // Channels 20 (device 100, number 0), 40 (device 200, number 0), 41 (device 200, number 1)
    // and 21 (device 100, number 1) ticked in this order.
    struct Case
    {
        int deviceID;
        int chNo;
        QList<quint64> left;
    } cases[] = {
        {int(kDevB), 0, {20, 41, 21}},      // not device 100's channel 0, though it comes first
        {int(kDevA), 1, {20, 40, 41}},
        {int(kDevB), -1, {20, 41, 21}},     // one entry of the device per call
        {int(kUnknownDev), 0, {20, 40, 41, 21}},
        {int(kDevA), 5, {20, 40, 41, 21}},  // the device's channel 5 is not listed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.deviceID).arg(c.chNo).toStdString());
        for (quint64 id : {20, 40, 41, 21}) {
            ASSERT_TRUE(tick(id, Qt::Checked, kRemote));
        }
        QSignalSpy told(tree.model.get(), &vnTreeModel::SendCkBoxChangeToPB);
        tree->removePbCkChannel(c.deviceID, c.chNo);
        EXPECT_EQ(listed(kRemote), c.left);
        // Only the list entry goes. Channel 40 keeps its checked state even in the cases that take
        // it off the list.
        EXPECT_EQ(state(40, kRemote), Qt::Checked);
        EXPECT_EQ(told.count(), 0);
        // Empties the list so that the next case can build the same order again with its own four
        // ticks.
        tree->resetPlaybackCheckLs();
    }
}
