// A day's files reach a local play window through the record index: the day search fills the
// window's list, the repair completes the file whose row has no times, and the files are
// drawn into the window's timeline row. A repair pass still running when the list is reset,
// searched again or the window goes is stopped and waited for first (its worker writes into
// the entries).

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "LocalRecordFixture.h"
#include "LocalVideoTestSupport.h"
#include "RecordIndexTestSupport.h"
#include "VNLocalRecordFileInfo.h"
#include "VNLocalRecordFileInfoTable.h"
#include "Widget_LocalPlayback_TimeCtrl.h"
#include "Widget_LocalPlayback_Video.h"
#include "vnChannelData.h"

using namespace lpvtest;

namespace {

const QColor kFileGreen(0, 255, 0);
const QColor kEmptyBar(199, 214, 222);

class LocalVideoSearch : public indextest::IndexTest {
protected:
    void SetUp() override
    {
        indextest::IndexTest::SetUp();
        w = std::make_unique<World>();
    }
    void TearDown() override
    {
        w.reset();
        indextest::IndexTest::TearDown();
    }

    // The day's rows stored in the record index of the database worker.
    void StoreRows()
    {
        QString error;
        ASSERT_TRUE(localrecfixture::WriteDay(tabletest::DbFile(), w->folder.path() + "/video", &error))
            << error.toStdString();
    }

    // The page's search of one channel into a window: channel, day, the index's rows, then the
    // reset request; true once the window reported its repair done.
    bool Search(Widget_LocalPlayback_Video* window, int channel)
    {
        const QDateTime begin(FileDay(), QTime(0, 0, 0));
        const QDateTime end(FileDay(), QTime(23, 59, 59));
        window->resetRecordFileLs();
        window->setCurChannel(w->channels[channel].get());
        window->setSearchTimeInterval(begin, end);
        VNLocalRecordFileInfoTable table;
        if (!table.searchRecByDay(localrecfixture::ChannelId(channel), begin, end, &answers, window->recordFiles()) ||
            !answers.waitFor(++asked)) {
            return false;
        }
        QSignalSpy finished(window, &Widget_LocalPlayback_Video::repairFileFinish);
        window->resetTimeCtrlBarRespone();
        return Pump([&] { return finished.count() > 0; });
    }

    QColor RowColour(int row, int hour, int minute)
    {
        const QPoint at(120 + w->timeline->ChangeTimeToPos(hour, minute, 0), 30 + 25 * row + 10);
        return w->timeline->grab().toImage().pixelColor(at);
    }

    std::unique_ptr<World> w;
    indextest::SearchReceiver answers;
    int asked = 0;
};

TEST_F(LocalVideoSearch, TheDaysFilesAreRepairedAndDrawnIntoTheWindowsRow)
{
    StoreRows();
    std::unique_ptr<Widget_LocalPlayback_Video> second = w->makeWindow(1);
    MarkToasts();
    const QString marker = LastToast();
    ASSERT_TRUE(Search(w->window.get(), 0));
    ASSERT_TRUE(Search(second.get(), 1));

    const QList<VNLocalRecordFileInfo*>& files = w->window->recordFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[1]->bComplete) << "the row without times was repaired from the file";
    EXPECT_EQ(files[1]->StartTime.toString(QStringLiteral("hh:mm:ss")), QStringLiteral("08:10:00"));
    EXPECT_EQ(files[1]->EndTime.toString(QStringLiteral("hh:mm:ss")), QStringLiteral("08:20:00"));
    EXPECT_EQ(w->window->getRecFileCount(), 2);
    EXPECT_EQ(second->getRecFileCount(), 1);
    EXPECT_EQ(w->timeline->GetWndRecFileNum(0), 2);
    for (int row : {0, 1}) {
        EXPECT_EQ(RowColour(row, 8, 5), kFileGreen) << row;
        EXPECT_EQ(RowColour(row, 9, 0), kEmptyBar) << row;
    }
    EXPECT_EQ(RowColour(0, 8, 15), kFileGreen) << "the repaired file";
    EXPECT_EQ(LastToast(), marker) << "no toast";
}

// Many unfinished entries keep the repair busy; each step below lands while it runs. The
// sanitizer reports a worker that still writes into an entry the step freed.
TEST_F(LocalVideoSearch, ARunningRepairIsStoppedBeforeTheListIsTouched)
{
    const QList<localrecfixture::Row> rows = localrecfixture::Rows(w->indexFile, 0);
    ASSERT_FALSE(rows.isEmpty());
    const auto fill = [&](Widget_LocalPlayback_Video* window) {
        window->setCurChannel(w->channels[0].get());
        window->setSearchTimeInterval(QDateTime(FileDay(), QTime(0, 0)), QDateTime(FileDay(), QTime(23, 59, 59)));
        for (int i = 0; i < 400; ++i) {
            auto* file = new VNLocalRecordFileInfo;
            file->filePath = rows[i % rows.size()].path;
            window->recordFiles().append(file);
        }
        window->resetTimeCtrlBarRespone();
    };
    Widget_LocalPlayback_Video* window = w->window.get();
    QSignalSpy finished(window, &Widget_LocalPlayback_Video::repairFileFinish);

    fill(window);
    window->resetRecordFileLs();
    EXPECT_TRUE(window->recordFiles().isEmpty());

    fill(window);
    window->play(false);
    EXPECT_EQ(window->session(), nullptr) << "nothing was complete when the repair stopped";

    fill(window);
    // A new search of the same window: its interval and list are the worker's until it stops.
    window->resetRecordFileLs();
    fill(window);
    w->window.reset();
    Pump([] { return false; }, 300);
    EXPECT_EQ(finished.count(), 0) << "no stopped pass reports its end";
}

}  // namespace
