// What every check role shares: which indexes and roles setData takes, and what data()
// answers per role and node.

#include "CheckTestSupport.h"

using namespace checktest;

using CheckFrame = CheckTree;

namespace {
// An index as the model would make it, also for rows and columns index() refuses.
struct IndexMaker : vnTreeModel
{
    // createIndex is protected in QAbstractItemModel, so a test cannot call it from outside. This
    // helper reaches it through a derived class and gives the index whatever row, column and node
    // pointer the test names.
    static QModelIndex make(const QAbstractItemModel& model, int row, int column, void* node)
    {
        using Make = QModelIndex (QAbstractItemModel::*)(int, int, void*) const;
        // Naming the function through IndexMaker satisfies the access check, yet the pointer's
        // type belongs to QAbstractItemModel, so it can be called on any model without a cast. The
        // alias also picks the void* overload.
        const Make create = &IndexMaker::createIndex;
        return (model.*create)(row, column, node);
    }
};
}  // namespace

// Each case offers Checked to channel 20, which starts unchecked, so a tick that slipped through
// would show in the fields, the list or the announced rows below.
TEST_F(CheckFrame, SetDataRefusesWhatIsNoCheckOfThisModel)
{
    // An index of this model carries the same row, column and node pointer as the valid one, so
    // only its model() tells the two apart.
    vnTreeModel other;
    const QModelIndex channel = index(20);
    struct Case {
        const char* what;
        QModelIndex index;
        int role;
    } const cases[] = {
        {"column 1", IndexMaker::make(*tree, channel.row(), 1, node(20)), vnItemData::kRoleRightsCheck},
        {"column 1, remote playback", IndexMaker::make(*tree, channel.row(), 1, node(20)),
         vnItemData::kRoleRemotePbCheck},
        {"invalid index", QModelIndex(), vnItemData::kRoleRightsCheck},
        {"index of another model", IndexMaker::make(other, channel.row(), 0, node(20)),
         vnItemData::kRoleRightsCheck},
        {"display role", channel, Qt::DisplayRole},
        {"edit role", channel, Qt::EditRole},
        {"icon role 360", channel, vnItemData::kRolePreviewIcon},
        {"icon role 364", channel, vnItemData::kRoleGroupOnlineIcon},
        {"role 375", channel, vnItemData::kRoleRepeatVisitorsCheck + 1},
        {"column 1, schedule", IndexMaker::make(*tree, channel.row(), 1, node(20)),
         vnItemData::kRoleLocalRecordCheck},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(tree->setData(c.index, Qt::Checked, c.role)) << c.what;
    }
    EXPECT_EQ(node(20)->m_nRightsCheck, Qt::Unchecked);
    EXPECT_EQ(node(20)->m_nRemotePbCheck, Qt::Unchecked);
    EXPECT_EQ(node(20)->m_nLocalRecordCheck, Qt::Unchecked);
    EXPECT_TRUE(tree->m_pbCheckList.isEmpty());
    EXPECT_TRUE(changedRows().isEmpty());
}

TEST_F(CheckFrame, DataAnswersTheStateOrHidesTheBox)
{
    // Every node holds state 1 in every page, so a shown state is told from a hidden box.
    for (vnItemData* n : {node(kTop), node(kGroupB), node(40)}) {
        // The fields are written directly because a tick would spread to other nodes. State 1 is
        // Qt::PartiallyChecked, which neither an untouched box (0) nor a full tick (2) would give.
        n->m_nRemotePbCheck = n->m_nLocalPbCheck = n->m_nPicPbCheck = 1;
        n->m_nAttendanceCheck = n->m_nRepeatVisitorsCheck = 1;
        n->m_nFaceCheck = n->m_nHVCheck = n->m_nLogSearchCheck = 1;
        n->m_nRightsCheck = n->m_nAlarmConfigCheck = n->m_nLocalRecordCheck = 1;
    }
    const QString s = QStringLiteral("1"), box = QStringLiteral("UnShowCheckBox"), none = QStringLiteral("-");
    struct Case {
        int role;
        QString top, group, channel;
    } const cases[] = {
        {359, box, box, s}, {366, box, box, s}, {369, box, box, s},
        {361, box, s, s},   {362, box, s, s},   {370, box, s, s},
        {371, box, s, s},   {372, box, s, s},   {374, box, s, s},
        {363, s, s, s},     {365, s, s, s},     {373, none, none, none},
        {364, none, none, none},
    };
    auto text = [&](quint64 id, int role) {
        // Keeps three answers apart: a state, the text that hides the box, and no value at all.
        // Role 361, for example, must give the hiding text for Top and "1" for group B and channel
        // 40.
        const QVariant v = shown(id, role);
        return v.isValid() ? v.toString() : none;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QStringList({text(kTop, c.role), text(kGroupB, c.role), text(40, c.role)}),
                  QStringList({c.top, c.group, c.channel}))
            << c.role;
    }
    // The text comparison above would also accept the string "1", so the type is checked on its
    // own.
    EXPECT_EQ(shown(40, vnItemData::kRoleRightsCheck).type(), QVariant::Int);
    EXPECT_FALSE(tree->data(IndexMaker::make(*tree, index(40).row(), 1, node(40)),
                            vnItemData::kRoleRightsCheck).isValid());
}
