// The recording channel table: state texts, the header check box, the operator's start and
// the engine's state reports; the schedule tab's table shows the same states.
#include <gtest/gtest.h>

#include <QMutexLocker>
#include <QSignalSpy>

#include <memory>
#include <vector>

#include "LocalRecOperatModel.h"
#include "LocalRecShowModel.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"

namespace {

// Channels given to the model for one test and taken out again at its end.
struct Rows {
    // The rows are owned here while the shared model is handed plain pointers, so the channels
    // must stay alive until the destructor has taken them out of the model.
    std::vector<std::unique_ptr<vnChannelData>> channels;
    // The channel's fields are filled before the model sees it. State 10 is the default for a row
    // that waits; a test that needs a running row passes 0 instead.
    vnChannelData* add(quint64 id, int checked, bool started, int state = 10)
    {
        channels.push_back(std::make_unique<vnChannelData>());
        vnChannelData* ch = channels.back().get();
        ch->m_nID = id;
        ch->m_localRecCheckState = checked;
        ch->m_localRecStarted = started;
        LocalRecOperatModel::getLocalReModel()->insertNewRow(ch, state);
        return ch;
    }
    ~Rows()
    {
        // This body runs before the channels member is destroyed, so each row leaves the model
        // while its channel still exists. The model is one object for all tests, and the record
        // folder is cleared with the rows so that a later test does not start with "/rec".
        LocalRecOperatModel* model = LocalRecOperatModel::getLocalReModel();
        QMutexLocker lock(&model->m_mutex);
        for (auto& ch : channels) model->removeitem(ch.get());
        model->m_recordDir.clear();
    }
};

}  // namespace

TEST(ChannelModel, StateTexts)
{
    // States 0 and 2 to 12 have a text of their own; 1, 13 and -1 check that an unused number
    // inside the range and numbers on both sides of it end in the same fallback, 1096.
    const std::pair<int, int> cases[] = {{0, 1110}, {2, 1091}, {3, 1111}, {4, 1093}, {5, 1094}, {6, 1095},
                                         {7, 1440}, {8, 1112}, {9, 1113}, {10, 1109}, {11, 1114}, {12, 1167},
                                         {1, 1096}, {13, 1096}, {-1, 1096}};
    for (const auto& c : cases) EXPECT_EQ(LocalRecOperatModel::stateTextId(c.first), c.second) << c.first;
}

TEST(ChannelModel, HeaderCheckStateFollowsTheRows)
{
    LocalRecOperatModel* model = LocalRecOperatModel::getLocalReModel();
    QSignalSpy header(model, &LocalRecOperatModel::checkStateToHeaderView);
    Rows rows;
    model->analyseDataChange();
    EXPECT_EQ(header.takeLast().at(0).toInt(), 0) << "empty table";
    EXPECT_EQ(model->getRecordChs(), 0);
    rows.add(1, 2, false);
    vnChannelData* second = rows.add(2, 0, false);
    model->analyseDataChange();
    // The header value is 0 for no checked row, 1 for some and 2 for all; here one of two rows is
    // checked. takeLast also removes the signal it reads, so the next check cannot pass on an old
    // one.
    EXPECT_EQ(header.takeLast().at(0).toInt(), 1);
    // Checking a cell writes through to the channel itself and makes the model send a new header
    // value without another analyseDataChange call: both rows are now checked, so it is 2.
    ASSERT_TRUE(model->setData(model->index(1, 0), 2, Qt::CheckStateRole));
    EXPECT_EQ(second->m_localRecCheckState, 2);
    EXPECT_EQ(header.takeLast().at(0).toInt(), 2);
    EXPECT_FALSE(model->setData(model->index(1, 3), 0, Qt::DisplayRole));
    // This is the way back from the header: its value is written into the rows.
    model->onCheckStateChange(0);
    EXPECT_EQ(second->m_localRecCheckState, 0);
}

TEST(ChannelModel, StartMarksCheckedRowsThatDoNotRunYet)
{
    LocalRecOperatModel* model = LocalRecOperatModel::getLocalReModel();
    Rows rows;
    vnChannelData* a = rows.add(1, 2, false);
    // This row is checked but already runs with state 0, so the start must leave its state alone
    // instead of setting it to 12 like the waiting rows.
    vnChannelData* b = rows.add(2, 2, true, 0);
    vnChannelData* c = rows.add(3, 2, false);
    vnChannelData* off = rows.add(4, 0, false);
    model->StartCheckedRecord(QStringLiteral("/rec"));
    EXPECT_EQ(model->m_recordDir, QStringLiteral("/rec"));
    EXPECT_EQ(model->m_recordStatus.value(a), 12);
    EXPECT_EQ(model->m_recordStatus.value(b), 0);
    EXPECT_EQ(model->m_recordStatus.value(c), 12);
    EXPECT_EQ(model->m_recordStatus.value(off), 10);
    EXPECT_TRUE(a->m_localRecStarted && b->m_localRecStarted && c->m_localRecStarted);
    EXPECT_FALSE(off->m_localRecStarted);
    EXPECT_EQ(model->getRecordChs(), 3);

    // An engine report for a scheduled channel that is not a row adds it; a second one changes
    // its state. A report for a channel out of every schedule (one queued before its row was
    // removed) adds nothing.
    Rows more;
    // The channel is put into the list without add, so it is owned but not yet a row. The
    // destructor of more still removes it from the model after the engine's report has made it
    // one.
    more.channels.push_back(std::make_unique<vnChannelData>());
    vnChannelData* fresh = more.channels.back().get();
    fresh->m_nID = 9;
    fresh->m_nLocalRecordStrategy = -1;
    model->localRecordStatusChanegeRes(fresh, 4);
    // With strategy -1 the report is dropped and the four rows stay; with strategy 1 the same
    // report makes a fifth.
    EXPECT_EQ(model->rowCount(), 4);
    fresh->m_nLocalRecordStrategy = 1;
    model->localRecordStatusChanegeRes(fresh, 4);
    EXPECT_EQ(model->rowCount(), 5);
    model->localRecordStatusChanegeRes(fresh, 0);
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->m_recordStatus.value(fresh), 0);
}

TEST(ChannelModel, TheScheduleTableShowsEachChannelsStateAndFollowsIt)
{
    LocalRecOperatModel* model = LocalRecOperatModel::getLocalReModel();
    LocalRecShowModel* shown = LocalRecShowModel::getRecShowModel();
    const int column = LocalRecShowModel::kStateColumn;
    ASSERT_EQ(shown->columnCount(), column + 1);
    EXPECT_EQ(shown->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), LoadStringFromID(1084));

    Rows rows;
    vnChannelData* waiting = rows.add(1, 2, false);
    vnChannelData* recording = rows.add(2, 2, true, 0);
    shown->InsertRecChnInfo(waiting);
    shown->InsertRecChnInfo(recording);
    // Both tables are filled in the same order, so row 0 is the waiting channel and row 1 the
    // recording one.
    const auto stateOf = [&](int row) { return shown->index(row, column).data().toString(); };
    EXPECT_EQ(stateOf(0), LoadStringFromID(LocalRecOperatModel::stateTextId(10)));
    EXPECT_EQ(stateOf(1), LoadStringFromID(LocalRecOperatModel::stateTextId(0)));

    // The operator's start and the engine's report reach the schedule table too.
    QSignalSpy changes(shown, &QAbstractItemModel::dataChanged);
    model->StartCheckedRecord(QStringLiteral("/rec"));
    EXPECT_EQ(stateOf(0), LoadStringFromID(LocalRecOperatModel::stateTextId(12)));
    model->localRecordStatusChanegeRes(waiting, 0);
    EXPECT_EQ(stateOf(0), LoadStringFromID(LocalRecOperatModel::stateTextId(0)));
    EXPECT_GE(changes.count(), 2);
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last().at(0).toModelIndex().column(), column);

    // Rows takes its channels out of the operator's table alone. The schedule table is a shared
    // object as well and would keep pointers to freed channels, so they are removed here while
    // they still live.
    shown->removeitem(waiting);
    shown->removeitem(recording);
}
