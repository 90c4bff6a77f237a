// The page's clip button over real windows and timeline, and the time-slice download dialog
// over a facade that records the download sessions it is asked for: which clips a second
// click builds, which refusals keep the clip selection, how the sessions' reports move the
// bars and end the download, and what a stop leaves.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>

#include <functional>

#include "ClipRangeTyping.h"
#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "DownloadFacade.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PageFixture.h"
#include "QDevDataEvent.h"
#include "SSToolButton.h"
#include "VNAppSettings.h"
#include "VNLocalDiskInfo.h"
#include "Widget_Playback_DownloadRecord_Cut.h"
#include "Widget_Popup.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Playback_Video.h"
#include "XmlLanguage.h"
#include "devBase.h"

using namespace pbtest;
using pagetest::LastToast;
using pagetest::MarkToasts;

namespace {

// Drives the clip button and the download dialog without a network: the fixture's downloads object
// logs the starts and stops it is asked for, and the tests play the device by sending status
// events to the dialog. ClipDownload goes through the page, where a first click enters clip
// selection and a second builds the clips and opens a modal dialog. That second click doesn't
// return until the dialog closes, so whatever inspects or closes the dialog must be queued before
// it. CutDialog skips the page's button and fills the dialog with clips directly. The logs run on
// through a whole test, so tests with several downloads count from an offset or clear them.
class ClipDownload : public DownloadFixture
{
protected:
    SSToolButton* clipButton() { return page->findChild<SSToolButton*>(QStringLiteral("m_pBtnClipVideo")); }
    // Runs f on the next modal download dialog, then closes it; counts the dialogs seen.
    void onDialog(std::function<void(Widget_Playback_DownloadRecord_Cut*)> f)
    {
        // The zero timer fires in the modal dialog's own event loop, while the click that opened
        // it is still on the stack. That is why f is kept by value and why this is called before
        // the click.
        QTimer::singleShot(0, [this, f] {
            auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
            // A failed assertion leaves just this lambda, not the test; the dialogs counter then
            // stays as it was and the test's own checks show it.
            ASSERT_NE(frame, nullptr);
            ++dialogs;
            f(frame->findChild<Widget_Playback_DownloadRecord_Cut*>());
            // Closing the frame ends the modal loop, so the click under test can return.
            frame->closeDialog();
        });
    }
    // A guard against a dialog that should not open: closes it so the test goes on.
    void closeAnyDialog()
    {
        QTimer::singleShot(0, [this] {
            if (auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget())) {
                ++dialogs;
                frame->closeDialog();
            }
        });
    }
    // A four-row search of channels 0 to 3 where the given channels have files 08:00-08:10.
    void searchWithRecords(std::initializer_list<int> recorded)
    {
        for (int i : recorded) recordToday(i, 1);
        // The day is marked for all four channels, those without files too, so the rows differ in
        // their files alone.
        for (int i = 0; i < 4; ++i) log.monthDays[i] = {QDate::currentDate().day()};
        searchChannels(4);
    }
    // Clip selection of 08:02-08:07 on every row.
    void selectClip()
    {
        clipButton()->click();
        ASSERT_TRUE(page->isClipSelecting());
        // Called for what it sets, not for its result: 125 reaches down over all four rows, and
        // those with files then appear as bits in GetCutCheckCount.
        page->timeline()->getVideoClipFillRectCount(125);
        setClipTexts(QTime(8, 2, 0), QTime(8, 7, 0));
    }
    void setClipTexts(QTime start, QTime end);

    // Dialogs met by either helper, so a test can tell one that opened wrongly from none at all.
    int dialogs = 0;
};

void ClipDownload::setClipTexts(QTime start, QTime end)
{
    pbclip::typeClipRange(page->timeline(), start, end);
}

TEST_F(ClipDownload, FirstClickEntersClipSelectionOnlyForAWindowWithFiles)
{
    clipButton()->click();
    EXPECT_FALSE(page->isClipSelecting()) << "no search yet";
    searchWithRecords({0, 2});
    clipButton()->click();
    EXPECT_TRUE(page->isClipSelecting());
    EXPECT_TRUE(page->timeline()->isVideoClipModel());
    EXPECT_EQ(clipButton()->toolTip(), LoadStringFromID(224));
    EXPECT_FALSE(page->timeline()->videoClipStartTime().isEmpty());
}

TEST_F(ClipDownload, FourRowClipOfRowsZeroAndTwoGivesTwoClipsOfTheSameSpan)
{
    searchWithRecords({0, 2});
    selectClip();
    // One bit for each row: row 0 gives 1 and row 2 gives 4, together 0x5.
    ASSERT_EQ(page->timeline()->GetCutCheckCount(), 0x5);
    QVector<VNDownload_Cut> seen;
    // The clips are copied out because the dialog is closed before the click returns.
    onDialog([&seen](Widget_Playback_DownloadRecord_Cut* dialog) { seen = dialog->cuts(); });
    clipButton()->click();
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(seen.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Clip i belongs to window 2 * i, so clip 1 must name window 2: the window's number is
        // kept, not the clip's place in the list.
        EXPECT_EQ(seen[i].nWndIndex, 2 * i);
        EXPECT_EQ(seen[i].pChannel, ch(2 * i));
        EXPECT_EQ(Model_ServiceLocator::getQDateTime(seen[i].startTime), QDateTime(QDate::currentDate(), QTime(8, 2)));
        EXPECT_EQ(Model_ServiceLocator::getQDateTime(seen[i].endTime), QDateTime(QDate::currentDate(), QTime(8, 7)));
        // The same pointer, not an equal list: a clip refers to the timeline's own files, so the
        // timeline has to outlive it.
        EXPECT_EQ(seen[i].pRecFiles, page->timeline()->getAllRecFiles(2 * i));
    }
    // Closing the dialog without downloading anything still ends clip selection.
    EXPECT_FALSE(page->isClipSelecting());
    EXPECT_FALSE(page->timeline()->isVideoClipModel());
    EXPECT_EQ(clipButton()->toolTip(), LoadStringFromID(41));
}

// Drags the end handle past the scale's right end, where it has no time.
void dragEndOffTheScale(Widget_Playback_TimeCtrl* line)
{
    // Grabbing paints the line at once at its present size, so the handle's rectangle is read for
    // that size.
    line->grab();
    const QPoint handle = line->videoClipEndRect().center();
    QMouseEvent press(QEvent::MouseButtonPress, handle, line->mapToGlobal(handle), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(line, &press);
    // At 1000 px the scale ends at x = 911 and the clip area at x = 917; y takes in all rows.
    const QPoint off(915, 125);
    // As in a real drag, a move names no button of its own but reports the left one as held; the
    // release below is the reverse.
    QMouseEvent move(QEvent::MouseMove, off, line->mapToGlobal(off), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(line, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, off, line->mapToGlobal(off), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(line, &release);
}

TEST_F(ClipDownload, AnEndWithoutTimeOpensNoDialog)
{
    searchWithRecords({0, 1});
    Widget_Playback_TimeCtrl* line = page->timeline();
    // The drag uses fixed pixel positions that hold for a width of 1000.
    line->resize(1000, line->height());
    clipButton()->click();
    dragEndOffTheScale(line);
    ASSERT_FALSE(line->getCutEndTime().isValid());
    // Rows 0 and 1 are chosen (1 + 2), so the missing end time is what stops the dialog and not an
    // empty choice of rows.
    ASSERT_EQ(line->GetCutCheckCount(), 0x3);
    closeAnyDialog();
    clipButton()->click();
    // If no dialog opened, the guard's timer is still waiting; it runs here, while the fixture it
    // refers to exists.
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(page->isClipSelecting()) << "four rows: the page leaves clip selection";
}

TEST_F(ClipDownload, SingleRowClipIsOfTheMainStreamAndAnEmptySpanIsRefused)
{
    recordToday(0, 1);
    log.monthDays[0] = {QDate::currentDate().day()};
    searchChannels(1);
    Widget_Playback_TimeCtrl* line = page->timeline();
    line->setSearchChlNum(1); // the one-window layout's timeline
    ASSERT_TRUE(line->isSingleRow());
    // Pending layout work is let through before the resize and again after it, since it could put
    // the line back to another width. The assertion below makes sure that 1000 has held.
    QApplication::processEvents();
    line->resize(1000, line->height());
    QApplication::processEvents();
    ASSERT_EQ(line->width(), 1000);
    clipButton()->click();
    dragEndOffTheScale(line);
    MarkToasts();
    closeAnyDialog();
    clipButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(LastToast(), LoadStringFromID(1179));
    // Unlike with four rows, the refusal leaves the selection open, so the second half types a new
    // range without another first click.
    EXPECT_TRUE(page->isClipSelecting());

    // The window is made to play the sub stream, which getChannelstream confirms as "1". The clip
    // must ask for stream 0 all the same.
    window(0)->setStartRecoedInfo(today("08:00:00"), today("08:10:00"), QStringLiteral("sub stream"), 1);
    ASSERT_EQ(page->getChannelstream(0), QStringLiteral("1"));
    setClipTexts(QTime(8, 2, 0), QTime(8, 7, 0));
    QVector<VNDownload_Cut> seen;
    onDialog([&seen](Widget_Playback_DownloadRecord_Cut* dialog) { seen = dialog->cuts(); });
    clipButton()->click();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].nStream, 0);
    EXPECT_LT(Model_ServiceLocator::getQDateTime(seen[0].startTime), Model_ServiceLocator::getQDateTime(seen[0].endTime));
}

TEST_F(ClipDownload, ClipOfAnOnvifChannelIsRefusedAndStaysInClipSelection)
{
    searchWithRecords({0, 2});
    // Changed after the search, so the rows have files and the channel's maker is the one thing
    // left to refuse.
    device->dev->FactoryType = 3;
    selectClip();
    MarkToasts();
    closeAnyDialog();
    clipButton()->click();
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(LastToast(), LoadStringFromID(1170));
    EXPECT_TRUE(page->isClipSelecting());
    EXPECT_TRUE(downloads.starts.empty());
}

TEST_F(ClipDownload, DownloadButtonWithoutFilesSaysSo)
{
    // Window 0 is selected while channel 1 alone has files, so a download finds nothing for the
    // selected window.
    searchWithRecords({1});
    window(0)->setSelected(true);
    MarkToasts();
    page->onBtnDownloadClicked();
    EXPECT_EQ(LastToast(), LoadStringFromID(824));
}

// The dialog on its own, for windows of the page's search.
class CutDialog : public ClipDownload
{
protected:
    void SetUp() override
    {
        // The base fixture has to come first, and the search before the clips: they point into the
        // file lists it fills.
        ClipDownload::SetUp();
        searchWithRecords({0, 2});
        for (int i : {0, 2}) {
            VNDownload_Cut cut;
            cut.nWndIndex = i;
            cut.startTime = Model_ServiceLocator::getDateTime(today("08:02:00"));
            cut.endTime = Model_ServiceLocator::getDateTime(today("08:07:00"));
            cut.pChannel = ch(i);
            cut.pRecFiles = page->timeline()->getAllRecFiles(i);
            cuts.append(cut);
        }
    }
    // Shows no modal frame, so the test keeps control and owns the dialog. All clips are set
    // before InitDownloadWnd lays out the window for them.
    std::unique_ptr<Widget_Playback_DownloadRecord_Cut> open()
    {
        auto dialog = std::make_unique<Widget_Playback_DownloadRecord_Cut>(nullptr);
        for (VNDownload_Cut& cut : cuts) dialog->SetCutInfo(cut);
        dialog->InitDownloadWnd();
        return dialog;
    }
    // The session is an index into the log of the whole test, not of this dialog; the user value
    // logged there tells the dialog which session speaks. The event is handled before sendEvent
    // returns, so effects can be checked right after.
    void report(Widget_Playback_DownloadRecord_Cut* dialog, size_t session, const char* json)
    {
        QDevDataEvent event(QEvent::Type(Widget_Playback_DownloadRecord_Cut::kStatusEvent), json,
                            downloads.users.at(session));
        QApplication::sendEvent(dialog, &event);
    }
    QVector<VNDownload_Cut> cuts;
};

TEST_F(CutDialog, OneSessionByTimePerWindowWithTheSliceAndItsFileName)
{
    auto dialog = open();
    EXPECT_FALSE(dialog->groupBox(0)->isHidden());
    EXPECT_TRUE(dialog->groupBox(1)->isHidden());
    EXPECT_FALSE(dialog->groupBox(2)->isHidden());
    dialog->downloadFile();
    ASSERT_EQ(downloads.starts.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject& request = downloads.starts[i];
        EXPECT_EQ(request.value("begin time").toString(), today("08:02:00"));
        EXPECT_EQ(request.value("end time").toString(), today("08:07:00"));
        // The index is the window's number: the second request carries 2, not 1.
        EXPECT_EQ(request.value("index").toInt(), int(2 * i));
        EXPECT_EQ(request.value("type").toInt(), 1);
        EXPECT_EQ(request.value("streamtype").toInt(), 0);
        const QString name = request.value("file name").toString();
        EXPECT_TRUE(name.startsWith(folder.path())) << name.toStdString();
        EXPECT_EQ(dialog->fileNames().value(int(i)), name);
    }
    EXPECT_EQ(dialog->runningSessions(), 2);
    EXPECT_TRUE(dialog->stopButton()->isEnabled());
    EXPECT_FALSE(dialog->downloadButton()->isEnabled());
}

TEST_F(CutDialog, ReportsMoveOnlyTheirOwnBarAndBothClosesFinish)
{
    auto dialog = open();
    dialog->downloadFile();
    ASSERT_EQ(downloads.users.size(), 2u);
    // Session 1 is the second clip, which belongs to window 2, so bar 2 moves.
    report(dialog.get(), 1, R"({"status":"download percent","percent":40})");
    EXPECT_EQ(dialog->progressBar(2)->value(), 40);
    EXPECT_EQ(dialog->progressBar(0)->value(), 0);
    // Out of order and malformed reports change nothing.
    report(dialog.get(), 0, R"({"status":"download ok"})");
    report(dialog.get(), 0, "not json");
    report(dialog.get(), 0, "{}");
    // 4294967296 is 2^32, one more than 32 bits can hold; such a percentage is ignored like the
    // malformed reports above.
    report(dialog.get(), 0, R"({"status":"download percent","percent":4294967296})");
    EXPECT_EQ(dialog->progressBar(0)->value(), 0);
    report(dialog.get(), 0, R"({"status":"download close"})");
    // A closed session goes on counting until the last one closes. The facade's stops are held
    // back as well and come together at the end.
    EXPECT_EQ(dialog->runningSessions(), 2) << "one of two closed";
    EXPECT_TRUE(downloads.stops.empty());
    report(dialog.get(), 1, R"({"status":"download close"})");
    EXPECT_EQ(dialog->runningSessions(), 0);
    EXPECT_EQ(downloads.stops.size(), 2u);
    EXPECT_EQ(dialog->progressBar(0)->value(), 100);
    EXPECT_EQ(dialog->progressBar(2)->value(), 100);
    EXPECT_TRUE(dialog->pathButton(2)->isEnabled());
    EXPECT_TRUE(dialog->downloadButton()->isEnabled());
    // A report of a session that has ended is ignored.
    report(dialog.get(), 1, R"({"status":"download percent","percent":7})");
    EXPECT_EQ(dialog->progressBar(2)->value(), 100);
}

// A session that reports a refusal, a file it could not write or a transfer that died is
// over: its window reads as failed with a failure toast, and the download ends once the
// other window's session closes.
TEST_F(CutDialog, ASessionThatFailsEndsItsWindowAsFailed)
{
    for (const char* status : {"unknown error", "storage record file err", "no authority", "no file"}) {
        SCOPED_TRACE(status);
        auto dialog = open();
        // Both logs still hold the earlier rounds. With two sessions a round, the third round's
        // are numbers 4 and 5, so everything below counts from these offsets.
        const size_t first = downloads.starts.size();
        const size_t stops = downloads.stops.size();
        dialog->downloadFile();
        ASSERT_EQ(downloads.starts.size(), first + 2);
        report(dialog.get(), first, R"({"status":"download percent","percent":1})");
        MarkToasts();
        report(dialog.get(), first, (std::string(R"({"status":")") + status + R"("})").c_str());
        // A file that couldn't be written has a text of its own; the other three statuses share
        // one.
        const int text = std::string(status) == "storage record file err" ? 1454 : 1453;
        EXPECT_EQ(LastToast(), LoadStringFromID(text).arg(today("08:02:00")));
        EXPECT_EQ(Msg()->popup()->titleBar()->getStyleIndex(), Model_MsgHelper::kTitleStyleFailure);
        // A failed session is stopped at once, while one that closes normally waits for the
        // others.
        ASSERT_EQ(downloads.stops.size(), stops + 1);
        EXPECT_EQ(downloads.stops.back(), downloads.handles[first]) << "the failed session is closed";
        EXPECT_EQ(dialog->progressBar(0)->text(), LoadStringFromID(1452));
        // Nothing later of the failed session counts.
        report(dialog.get(), first, R"({"status":"download close"})");
        // The late close must not count for the failed session a second time, and the download
        // still waits for the other window.
        EXPECT_EQ(dialog->runningSessions(), 2);
        report(dialog.get(), first + 1, R"({"status":"download close"})");
        EXPECT_EQ(dialog->runningSessions(), 0);
        EXPECT_EQ(downloads.stops.size(), stops + 2) << "each session is closed once";
        EXPECT_EQ(dialog->progressBar(0)->text(), LoadStringFromID(1452));
        EXPECT_EQ(dialog->progressBar(2)->value(), 100);
        EXPECT_FALSE(dialog->pathButton(0)->isEnabled());
        EXPECT_TRUE(dialog->pathButton(2)->isEnabled());
        EXPECT_TRUE(dialog->downloadButton()->isEnabled());
    }
}

TEST_F(CutDialog, StopAndClosingStopEverySessionAndClearTheBars)
{
    auto dialog = open();
    dialog->downloadFile();
    report(dialog.get(), 0, R"({"status":"download percent","percent":55})");
    dialog->stopDownload();
    EXPECT_EQ(downloads.stops.size(), 2u);
    EXPECT_EQ(dialog->progressBar(0)->value(), 0);
    EXPECT_FALSE(dialog->pathButton(0)->isEnabled());
    EXPECT_TRUE(dialog->downloadButton()->isEnabled());

    dialog->downloadFile();
    // Two starts from before the stop and two new ones: the same dialog can download again.
    ASSERT_EQ(downloads.starts.size(), 4u);
    EXPECT_EQ(Model_ServiceLocator::getPlaybackVideoPath(), folder.path());
    // Destroyed with two sessions running, the dialog has to stop them itself and clear the
    // playback video path it had set.
    dialog.reset();
    EXPECT_EQ(downloads.stops.size(), 4u);
    EXPECT_TRUE(Model_ServiceLocator::getPlaybackVideoPath().isEmpty());
}

TEST_F(CutDialog, RefusalsBeforeAnySessionStarts)
{
    // The estimate is about 4 of 10 minutes of each file; the files' size is set here.
    for (int i : {0, 2}) (*page->timeline()->getAllRecFiles(i))[0].fileInfo.size = 600u << 20;
    // The clip covers five of the ten minutes of a 600 MiB file, so 300 MiB for each window and
    // 600 for both. With 10 MiB to spare the limit is 610, and free space must be above it: 610 is
    // refused and 611 passes. A toast of 0 stands for a download that starts.
    struct Case {
        const char* what;
        quint64 freeMiB;
        bool folderExists;
        bool groupChecked;
        int toast;
    } const cases[] = {
        {"no window chosen", 100000, true, false, 1180},
        {"no folder", 100000, false, true, 1168},
        {"10 MiB above the estimate", 610, true, true, 1169},
        {"unmeasurable free space", 0, true, true, 1169},
        {"enough room", 611, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Free space and folder are set before the dialog is made, because it already reads the
        // free space while it is set up.
        freeMiB = c.freeMiB;
        Model_ServiceLocator::getSettings()->fileVideo.setValue(c.folderExists ? folder.path()
                                                                               : folder.path() + "/missing");
        auto dialog = open();
        for (int i : {0, 2}) dialog->groupBox(i)->setChecked(c.groupChecked);
        // Cleared each round, so that a refusal can be checked as an empty log.
        downloads.starts.clear();
        MarkToasts();
        dialog->downloadFile();
        if (c.toast == 0) {
            EXPECT_EQ(downloads.starts.size(), 2u);
        } else {
            EXPECT_EQ(LastToast(), LoadStringFromID(c.toast));
            EXPECT_TRUE(downloads.starts.empty());
            // A refused download leaves the button usable for another try.
            EXPECT_TRUE(dialog->downloadButton()->isEnabled());
        }
    }
}

TEST_F(CutDialog, AWindowWithoutAFileNameOrASessionIsPassedOver)
{
    // A plain file where the download folder's kind folder would go: no name can be made.
    QFile blocker(folder.path() + "/Download Record");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto dialog = open();
    dialog->downloadFile();
    EXPECT_TRUE(downloads.starts.empty()) << "a request without a file name was sent";
    EXPECT_EQ(dialog->runningSessions(), 0);
    // With the blocker gone names can be made again, so the second half meets the facade's refusal
    // and nothing else.
    ASSERT_TRUE(QFile::remove(blocker.fileName()));

    downloads.refuse = true;
    dialog->stopDownload();
    dialog->downloadFile();
    // Both windows are tried: the refusal of the first doesn't keep the second from asking. No
    // refused window leaves a file name behind.
    EXPECT_EQ(downloads.starts.size(), 2u);
    EXPECT_EQ(dialog->runningSessions(), 0);
    EXPECT_TRUE(dialog->fileNames().isEmpty());
}

TEST_F(CutDialog, SizeEstimateTakesEachFilesShareOfTheSlice)
{
    const QDate day = QDate::currentDate();
    QList<_recfile_info_t> files;
    const auto file = [&](QTime begin, QTime end, quint32 size) {
        _recfile_info_t rec;
        rec.fileInfo.begin = Model_ServiceLocator::getDateTime(QDateTime(day, begin).toString("yyyy-MM-dd hh:mm:ss"));
        rec.fileInfo.end = Model_ServiceLocator::getDateTime(QDateTime(day, end).toString("yyyy-MM-dd hh:mm:ss"));
        rec.fileInfo.size = size;
        return rec;
    };
    // Holds files by reference, so it works on whatever list was assigned last.
    const auto mb = [&](QTime b, QTime e) {
        return Widget_Playback_DownloadRecord_Cut::getSelectFileSize(&files, QDateTime(day, b), QDateTime(day, e));
    };
    // 600 MiB over one hour is 10 MiB a minute. From 09:45 the file has 15 minutes left, which
    // gives 150, though the slice itself goes on to 11:00.
    files = {file(QTime(9, 0), QTime(10, 0), 600u << 20)};
    EXPECT_DOUBLE_EQ(mb(QTime(9, 45), QTime(11, 0)), 150);
    EXPECT_DOUBLE_EQ(mb(QTime(9, 0), QTime(9, 30)), 600) << "a file beginning at the slice counts whole";
    EXPECT_DOUBLE_EQ(mb(QTime(8, 0), QTime(9, 15)), 150);
    EXPECT_DOUBLE_EQ(mb(QTime(9, 15), QTime(9, 30)), 150);
    EXPECT_DOUBLE_EQ(mb(QTime(10, 30), QTime(11, 0)), 0);
    // Sizes near 2^32 and a file of no length neither overflow nor divide by zero.
    files = {file(QTime(9, 0), QTime(10, 0), 0xFFFFFFFFu), file(QTime(9, 0), QTime(10, 0), 0xFFFFFFFFu),
             file(QTime(9, 30), QTime(9, 30), 0xFFFFFFFFu)};
    // Each file is just under 4096 MiB, and the one without length counts whole, so the sum is
    // about 12288 MiB. Added up as 32-bit bytes it would wrap around.
    EXPECT_NEAR(mb(QTime(8, 0), QTime(11, 0)), 3 * (double(0xFFFFFFFFu) / (1 << 20)), 1e-3);
}

TEST_F(CutDialog, SizesShowInMegabytesUpToOneThousand)
{
    for (int i : {0, 2}) (*page->timeline()->getAllRecFiles(i))[0].fileInfo.size = 0;
    // 1000 is the last value shown in M. 1001 is divided by 1024, giving 0.977 and so "0.98G", and
    // a single digit gets a leading zero.
    const struct {
        quint64 free;
        const char* text;
    } cases[] = {{1000, "1000M"}, {1001, "0.98G"}, {5, "05M"}};
    for (const auto& c : cases) {
        freeMiB = c.free;
        auto dialog = open();
        EXPECT_EQ(dialog->freeSizeLabel()->text(), QString::fromLatin1(c.text));
    }
    auto dialog = open();
    // The selected size changes unit at the same limit as the free space but shows two decimals in
    // megabytes too.
    dialog->InitDownloadTimeAndSize(cuts[0], 1000);
    EXPECT_EQ(dialog->selectSizeLabel()->text(), QStringLiteral("1000.00M"));
    dialog->InitDownloadTimeAndSize(cuts[0], 1001);
    EXPECT_EQ(dialog->selectSizeLabel()->text(), QStringLiteral("0.98G"));
}

TEST_F(CutDialog, OneWindowAloneDownloadsInTheFirstGroup)
{
    // Leaves window 2's clip alone. It moves into group 0, while the title still names its own
    // window, counted from one: 3.
    cuts.removeFirst();
    auto dialog = open();
    EXPECT_FALSE(dialog->groupBox(0)->isHidden());
    EXPECT_TRUE(dialog->groupBox(2)->isHidden());
    EXPECT_EQ(dialog->groupBox(0)->title(), LoadStringFromID(314).arg(3));
    dialog->downloadFile();
    ASSERT_EQ(downloads.users.size(), 1u);
    // The report has to reach bar 0, where the clip is shown, and not the bar of its window
    // number.
    report(dialog.get(), 0, R"({"status":"download percent","percent":30})");
    EXPECT_EQ(dialog->progressBar(0)->value(), 30);
}

} // namespace
