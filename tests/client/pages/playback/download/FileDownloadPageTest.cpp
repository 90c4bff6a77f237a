// The page's download button and the record-file download dialog over real windows and
// timeline and a facade that records the download sessions by file: which files a run
// fetches and in which order, how each session's reports move its row, which reports are
// ignored, when a run gives up, what a stop leaves, and the checks before a run starts.

#include <gtest/gtest.h>

#include <QTest>

#include <QTableView>

#include <QHeaderView>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <memory>

#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "FileDialogRunnerScope.h"
#include "DownloadFacade.h"
#include "FileSearch.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PageFixture.h"
#include "QDevDataEvent.h"
#include "VNAppSettings.h"
#include "VNLocalDiskInfo.h"
#include "VNPBDownloadFileModel.h"
#include "Widget_Popup.h"
#include "Widget_Playback_DownloadRecord_File.h"
#include "Widget_Playback_TimeCtrl.h"
#include "Widget_Playback_Video.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"

using namespace pbtest;
using pagetest::LastToast;
using pagetest::MarkToasts;
using Dialog = Widget_Playback_DownloadRecord_File;
using Model = VNPBDownloadFileModel;

namespace {

// One MiB in bytes, as an unsigned 32-bit value. The sizes the tests build from it, up to 901 of
// them, stay below 2^32; 4096 of them would wrap to 0.
constexpr quint32 kPageMiB = 1u << 20;

// Channel 0 holds three files of 1 MiB, 08:00, 09:00 and 10:00, with the device's file
// indexes 10, 11 and 12; window 0 shows them and is selected.
class FileDownload : public DownloadFixture
{
protected:
    // The month's days and the day's file answers are put in place before searchChannels, because
    // the search is what turns them into the timeline's records. A fatal failure in SetUp makes
    // gtest skip the test body, so the tests can index rows 0 to 2 without checking the size
    // again.
    void SetUp() override
    {
        DownloadFixture::SetUp();
        Model_ServiceLocator::getSettings()->fileRecordType.setValue(2);
        log.monthDays[0] = {QDate::currentDate().day()};
        log.dayAnswers[0] = QStringList{fileAnswer(today("08:00:00"), today("08:10:00"), 1, 10),
                                        fileAnswer(today("09:00:00"), today("09:10:00"), 1, 11),
                                        fileAnswer(today("10:00:00"), today("10:10:00"), 1, 12)};
        searchChannels(1);
        ASSERT_EQ(files()->size(), 3);
        // The download button works on the selected window, so the page test needs this selection.
        // Tests that go through open() name channel 0 themselves.
        window(0)->setSelected(true);
    }
    // This is a pointer to the timeline's own list, not a copy. The dialog gets the same pointer
    // and writes states and progress into the list, so state() sees what the dialog did, and a
    // size changed here is what the dialog reads next.
    QList<_recfile_info_t>* files() { return page->timeline()->getAllRecFiles(0); }
    int state(int row) { return files()->at(row).nDownloadState; }
    // The dialog has no parent, so the unique_ptr alone owns it. Letting it go out of scope counts
    // as closing it: an open session is stopped and the rows' states are cleared, which lets a
    // loop open a new dialog on the same files.
    std::unique_ptr<Dialog> open()
    {
        auto dialog = std::make_unique<Dialog>(nullptr);
        dialog->SetChannelInfo(ch(0), files());
        return dialog;
    }
    // The value 2 is Qt::Checked. Rows are checked one by one in the order given, and that order
    // matters, because a run fetches the files in it.
    static void check(Dialog* dialog, std::initializer_list<int> rows)
    {
        for (int row : rows) {
            dialog->model()->setData(dialog->model()->index(row, 0), 2, Model::kCheckRole);
        }
    }
    static QVariant cell(Dialog* dialog, int row, int column, int role)
    {
        return dialog->model()->index(row, column).data(role);
    }
    // A report of the given session (by start order), as the facade posts it.
    void report(Dialog* dialog, size_t session, const char* json)
    {
        // The user pointer recorded when the session started tells the dialog which session the
        // report belongs to, so a report can be sent for a session that is long over. sendEvent
        // delivers before it returns, so the caller can check the outcome on the next line without
        // running an event loop.
        QDevDataEvent event(QEvent::Type(Dialog::kStatusEvent), json, downloads.users.at(session));
        QApplication::sendEvent(dialog, &event);
    }
};

TEST_F(FileDownload, TheDownloadButtonOpensTheDialogOnTheSelectedWindowsFiles)
{
    // A row count cannot be -1, so if the timer's function never reaches the dialog, the check for
    // 3 rows fails instead of passing on a leftover value.
    int rows = -1;
    QString title;
    // The click handler does not return until the dialog is closed, so everything that looks
    // inside has to be queued beforehand. The zero timer fires in the modal dialog's own event
    // loop, reads what is needed into the outer variables and closes the frame, which lets the
    // handler return.
    QTimer::singleShot(0, [&] {
        auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        ASSERT_NE(frame, nullptr);
        auto* dialog = frame->findChild<Dialog*>();
        ASSERT_NE(dialog, nullptr);
        rows = dialog->model()->rowCount();
        title = dialog->titleLabel()->text();
        check(dialog, {1});
        frame->closeDialog();
    });
    page->onBtnDownloadClicked();
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(title, ch(0)->itemName());
    EXPECT_EQ(state(1), 0) << "closing the dialog clears the window's states";
}

TEST_F(FileDownload, CheckedFilesDownloadOneAfterAnotherInCheckingOrder)
{
    auto dialog = open();
    check(dialog.get(), {2, 0, 1});
    // Three files of 1 MiB each add up to 3.00M, whatever the order of checking.
    EXPECT_EQ(dialog->selectSizeLabel()->text(), QStringLiteral("3.00M"));
    dialog->downloadFile();
    EXPECT_TRUE(dialog->isRunning());
    EXPECT_TRUE(dialog->stopButton()->isEnabled());
    EXPECT_FALSE(dialog->downloadButton()->isEnabled());
    EXPECT_FALSE(dialog->folderButton()->isEnabled());
    EXPECT_FALSE(dialog->folderEdit()->isEnabled());
    // The same order as the checks above. With k = 0 the row is 2, so the first request must carry
    // the device index 12, then come 10 and 11.
    const int order[] = {2, 0, 1};
    QStringList names;
    for (size_t k = 0; k < 3; ++k) {
        const int row = order[k];
        SCOPED_TRACE(row);
        // downloadFile only begins the run; the timer's slot opens the sessions, and the test
        // calls it by hand. The first call opens the session for this row, and the second finds it
        // open and must not start another.
        dialog->timeOut();
        dialog->timeOut();
        ASSERT_EQ(downloads.starts.size(), k + 1) << "one session at a time";
        const QJsonObject& request = downloads.starts[k];
        EXPECT_TRUE(downloads.byFile[k]);
        // QJsonObject returns its keys sorted, so the expected list is in alphabetical order.
        // Comparing the whole list also catches an extra key.
        EXPECT_EQ(request.keys(), (QStringList{"file name", "index"}));
        EXPECT_EQ(request.value("index").toInt(), 10 + row);
        const QString name = request.value("file name").toString();
        EXPECT_TRUE(name.startsWith(folder.path()) && name.endsWith(".mp4")) << name.toStdString();
        names << name;
        report(dialog.get(), k, R"({"status":"download percent","percent":40})");
        EXPECT_EQ(state(row), Model::kStateDownloading);
        EXPECT_EQ(cell(dialog.get(), row, 4, Model::kProgressRole), QVariant(40));
        // This report carries a percent of 0, yet the row must go to 100: the status decides, not
        // the number beside it. The session stays open, so there is no new stop until the close
        // report arrives.
        report(dialog.get(), k, R"({"status":"download ok","percent":0})");
        EXPECT_EQ(cell(dialog.get(), row, 4, Model::kProgressRole), QVariant(100));
        EXPECT_EQ(state(row), Model::kStateDownloading) << "whole, but not finished before the close";
        EXPECT_EQ(downloads.stops.size(), k);
        report(dialog.get(), k, R"({"status":"download close","percent":0})");
        EXPECT_EQ(state(row), Model::kStateFinished);
        EXPECT_EQ(cell(dialog.get(), row, 4, Qt::DisplayRole).toString(), LoadStringFromID(838));
        EXPECT_EQ(cell(dialog.get(), row, 5, Model::kPathRole).toString(), name);
        EXPECT_EQ(cell(dialog.get(), row, 5, Qt::ToolTipRole).toString(), name) << "the whole path";
        // The stop count grows by one with the close report, and the handle shows that the session
        // just ended is the one stopped.
        ASSERT_EQ(downloads.stops.size(), k + 1);
        EXPECT_EQ(downloads.stops[k], downloads.handles[k]);
        // After rows 2 and 0 another file is waiting, so the run goes on between sessions. The
        // last close ends it at once, without a further timer call.
        EXPECT_EQ(dialog->isRunning(), k < 2);
    }
    // removeDuplicates returns how many entries it took out, so 0 means the three files got three
    // different names.
    EXPECT_EQ(names.removeDuplicates(), 0);
    EXPECT_TRUE(dialog->downloadButton()->isEnabled());
    EXPECT_FALSE(dialog->stopButton()->isEnabled());
    // The marker separates old toasts from new ones, so the text read below must come from the
    // second call. The rows are still checked but already finished, and that has its own message.
    MarkToasts();
    dialog->downloadFile();
    EXPECT_EQ(LastToast(), LoadStringFromID(995));
}

TEST_F(FileDownload, LateMalformedAndOutOfOrderReportsChangeNothing)
{
    auto dialog = open();
    check(dialog.get(), {0, 1});
    dialog->downloadFile();
    // The run has begun but no session is open yet, and the report carries a null user. It must
    // not be taken for the end of row 0, which the next timer call still has to start.
    QDevDataEvent early(QEvent::Type(Dialog::kStatusEvent), R"({"status":"download close"})", nullptr);
    QApplication::sendEvent(dialog.get(), &early);
    dialog->timeOut();
    ASSERT_EQ(downloads.starts.size(), 1u);
    report(dialog.get(), 0, R"({"status":"download percent","percent":30})");
    // Statuses are matched with their exact case, so "Download OK" and "Unknown error" are unknown
    // words. A percent must be a number in range: 4294967296 is 2^32 and would become 0 if cut to
    // 32 bits, -5 is below the range, and "50" is a string.
    const char* ignored[] = {
        "not json",
        "{}",
        "[1,2]",
        R"({"percent":90})",
        R"({"status":5,"percent":90})",
        R"({"status":"Download OK"})",
        R"({"status":"download percent","percent":4294967296})",
        R"({"status":"download percent","percent":-5})",
        R"({"status":"download percent","percent":"50"})",
        R"({"status":"Unknown error"})",
    };
    for (const char* json : ignored) {
        report(dialog.get(), 0, json);
        EXPECT_EQ(state(0), Model::kStateDownloading) << json;
        EXPECT_EQ(files()->at(0).nDownloadProgress, 30) << json;
        // The timer is run after every bad report, so one that wrongly ended the session would
        // show up as a second start.
        dialog->timeOut();
    }
    EXPECT_EQ(downloads.starts.size(), 1u) << "nothing starts before the close";
    report(dialog.get(), 0, R"({"status":"download ok"})");
    // A percent that arrives after the whole file was reported must not pull the row back from 100
    // to 20.
    report(dialog.get(), 0, R"({"status":"download percent","percent":20})");
    EXPECT_EQ(files()->at(0).nDownloadProgress, 100) << "the file was already whole";
    report(dialog.get(), 0, R"({"status":"download close"})");
    dialog->timeOut();
    ASSERT_EQ(downloads.starts.size(), 2u);
    // The first session's reports come late, while the second is open.
    report(dialog.get(), 0, R"({"status":"download percent","percent":10})");
    // Session 0's user no longer matches the open session, so its close must not finish row 1. Row
    // 1 is still waiting although its session is open, because a row turns to downloading with its
    // first percent report, not with the start.
    report(dialog.get(), 0, R"({"status":"download close"})");
    EXPECT_EQ(state(0), Model::kStateFinished);
    EXPECT_EQ(state(1), Model::kStateWaiting);
    EXPECT_TRUE(dialog->isDownloading());
}

// A session that reports a refusal, a file it could not write, or a transfer that died sends
// nothing more: its row ends as failed with a failure toast, and the next row starts.
TEST_F(FileDownload, ASessionThatFailsEndsItsRowAsFailedAndTheNextRowStarts)
{
    // The failures share one message, 1453, except for the file that could not be written, which
    // has 1454. Both texts have a place for the file's name.
    const struct {
        const char* status;
        int text;
    } cases[] = {
        {"unknown error", 1453},        {"storage record file err", 1454}, {"no file", 1453},
        {"device playback", 1453},      {"hdd format", 1453},             {"not enough bandwidth", 1453},
        {"no authority", 1453},         {"modify hdd", 1453},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // A new dialog per case starts from cleared states, as the one before was destroyed at the
        // end of its turn. The recorded sessions are not cleared, so the indexes below count from
        // the number of starts so far.
        auto dialog = open();
        check(dialog.get(), {0, 1});
        dialog->downloadFile();
        const size_t first = downloads.starts.size();
        dialog->timeOut();
        ASSERT_EQ(downloads.starts.size(), first + 1);
        report(dialog.get(), first, R"({"status":"download percent","percent":1})");
        MarkToasts();
        // The pieces join to a report such as {"status":"no file"}. The temporary string lives
        // until the end of the full expression, and the report is handled within it, so the
        // pointer stays valid long enough.
        report(dialog.get(), first, (std::string(R"({"status":")") + c.status + R"("})").c_str());
        EXPECT_EQ(state(0), Model::kStateFailed);
        EXPECT_EQ(cell(dialog.get(), 0, 4, Qt::DisplayRole).toString(), LoadStringFromID(1452));
        EXPECT_EQ(LastToast(), LoadStringFromID(c.text).arg(cell(dialog.get(), 0, 1, Qt::DisplayRole).toString()));
        EXPECT_EQ(Msg()->popup()->titleBar()->getStyleIndex(), Model_MsgHelper::kTitleStyleFailure);
        ASSERT_FALSE(downloads.stops.empty());
        EXPECT_EQ(downloads.stops.back(), downloads.handles[first]) << "the failed session is closed";
        // The two questions differ here: no session is open any more, but row 1 is still waiting,
        // so the run itself goes on and the next timer call starts it.
        EXPECT_FALSE(dialog->isDownloading());
        EXPECT_TRUE(dialog->isRunning());
        // A late close of the failed session finishes nothing.
        report(dialog.get(), first, R"({"status":"download close"})");
        EXPECT_EQ(state(0), Model::kStateFailed);
        dialog->timeOut();
        ASSERT_EQ(downloads.starts.size(), first + 2);
        EXPECT_EQ(downloads.starts.back().value("index").toInt(), 11);
        // The close alone finishes the row; no percent or ok report has to come before it.
        report(dialog.get(), first + 1, R"({"status":"download close"})");
        EXPECT_EQ(state(1), Model::kStateFinished);
        EXPECT_FALSE(dialog->isRunning());
        EXPECT_TRUE(dialog->downloadButton()->isEnabled());
    }
    // The next run fetches the failed file again.
    auto dialog = open();
    check(dialog.get(), {0});
    dialog->downloadFile();
    const size_t before = downloads.starts.size();
    dialog->timeOut();
    ASSERT_EQ(downloads.starts.size(), before + 1);
    report(dialog.get(), before, R"({"status":"no file"})");
    EXPECT_EQ(state(0), Model::kStateFailed);
    EXPECT_FALSE(dialog->isRunning()) << "no row is left waiting";
    // The dialog is the same and the row is still checked. A failed row counts as not yet
    // downloaded, so a new run is allowed and asks for index 10 again.
    dialog->downloadFile();
    dialog->timeOut();
    ASSERT_EQ(downloads.starts.size(), before + 2);
    EXPECT_EQ(downloads.starts.back().value("index").toInt(), 10);
}

TEST_F(FileDownload, TwoRefusedStartsInARowEndTheRunWithTheRowWaiting)
{
    auto dialog = open();
    check(dialog.get(), {0, 1});
    // The facade still records a refused start, so the size of starts counts attempts, not
    // sessions that opened.
    downloads.refuse = true;
    dialog->downloadFile();
    dialog->timeOut();
    EXPECT_EQ(downloads.starts.size(), 1u);
    EXPECT_TRUE(dialog->isRunning()) << "one refusal is tried again";
    dialog->timeOut();
    EXPECT_EQ(downloads.starts.size(), 2u);
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_TRUE(dialog->downloadButton()->isEnabled());
    EXPECT_FALSE(dialog->stopButton()->isEnabled());
    // No session opened for row 0, so it is not marked as failed. Both rows stay waiting and can
    // be fetched by the next run.
    EXPECT_EQ(state(0), Model::kStateWaiting);
    EXPECT_EQ(state(1), Model::kStateWaiting);
    // The run is over, so a timer call that still comes in must not make a third attempt.
    dialog->timeOut();
    EXPECT_EQ(downloads.starts.size(), 2u);

    downloads.refuse = false;
    dialog->downloadFile();
    dialog->timeOut();
    ASSERT_EQ(downloads.starts.size(), 3u);
    EXPECT_EQ(downloads.starts[2].value("index").toInt(), 10);
    EXPECT_TRUE(dialog->isDownloading());
}

TEST_F(FileDownload, AFileThatCannotBeNamedIsNotRequested)
{
    // A plain file where the download kind's folder would go: no name can be made.
    QFile blocker(folder.path() + "/Download Record");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // Closing leaves an empty file on the disk, and its name is what blocks the folder.
    blocker.close();
    auto dialog = open();
    check(dialog.get(), {0});
    dialog->downloadFile();
    // Unlike a refused start, a missing name is not tried again: after one timer call the run is
    // over, nothing was requested and the row is left waiting rather than failed.
    dialog->timeOut();
    EXPECT_TRUE(downloads.starts.empty());
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_EQ(state(0), Model::kStateWaiting);
}

TEST_F(FileDownload, AStopPutsTheOpenRowBackToWaitingAndTheNextRunFetchesItAgain)
{
    auto dialog = open();
    check(dialog.get(), {0, 1});
    dialog->downloadFile();
    dialog->timeOut();
    report(dialog.get(), 0, R"({"status":"download percent","percent":40})");
    dialog->stopButton()->click();
    ASSERT_EQ(downloads.stops.size(), 1u);
    EXPECT_EQ(downloads.stops[0], downloads.handles[0]);
    EXPECT_EQ(state(0), Model::kStateWaiting);
    EXPECT_EQ(files()->at(0).nDownloadProgress, 0);
    // A waiting row gives no progress value at all, rather than a 0 that could be drawn as an
    // empty bar.
    EXPECT_FALSE(cell(dialog.get(), 0, 4, Model::kProgressRole).isValid());
    EXPECT_FALSE(dialog->isRunning());
    EXPECT_TRUE(dialog->downloadButton()->isEnabled());

    dialog->downloadFile();
    dialog->timeOut();
    ASSERT_EQ(downloads.starts.size(), 2u);
    // The whole requests are compared, so both the index and the file name must repeat. The
    // stopped download therefore goes to the same path as before.
    EXPECT_EQ(downloads.starts[1], downloads.starts[0]) << "the same file under the same name";
    report(dialog.get(), 1, R"({"status":"download ok"})");
    report(dialog.get(), 1, R"({"status":"download close"})");
    // Stopped between two files: the finished one stays finished.
    dialog->stopDownload();
    EXPECT_EQ(state(0), Model::kStateFinished);
    EXPECT_EQ(state(1), Model::kStateWaiting);
    // One stop came from the button and one from the close report. Stopping between files has no
    // open session to close and adds none.
    EXPECT_EQ(downloads.stops.size(), 2u);

    dialog->downloadFile();
    dialog->timeOut();
    ASSERT_EQ(downloads.starts.size(), 3u);
    EXPECT_EQ(downloads.starts[2].value("index").toInt(), 11);
    // Destroying the dialog with session 2 open must close that session, since nothing else would
    // do so afterwards.
    dialog.reset();
    ASSERT_EQ(downloads.stops.size(), 3u) << "closing stops the open session";
    EXPECT_EQ(downloads.stops[2], downloads.handles[2]);
    EXPECT_TRUE(Model_ServiceLocator::getPlaybackVideoPath().isEmpty());
}

TEST_F(FileDownload, RefusalsBeforeARunStarts)
{
    // 500 MiB checked in all.
    const quint32 sizes[] = {200 * kPageMiB, 200 * kPageMiB, 100 * kPageMiB};
    // The sizes are changed in the shared list before a dialog opens. 200 + 200 + 100 MiB make the
    // 500 MiB that the free space figures in the table are set against.
    for (int i = 0; i < 3; ++i) (*files())[i].fileInfo.size = sizes[i];
    // The folder: 0 there, 1 missing, 2 under a file (it cannot be made: refused with why).
    struct Case {
        const char* what;
        bool checked;
        bool finished;
        int folderKind;
        quint64 freeMiB;
        int toast;
    } const cases[] = {
        {"nothing checked", false, false, 0, 100000, 994},
        {"every checked file downloaded", true, true, 0, 100000, 995},
        {"no folder", true, false, 1, 100000, 1168},
        {"a file where the folder should be", true, false, 2, 100000, FileSearch::kFolderRefusedTextId},
        {"10 MiB above the checked size", true, false, 0, 510, 1169},
        {"unmeasurable free space", true, false, 0, 0, 1169},
        {"enough room", true, false, 0, 511, 0},
    };
    {
        // The inner scope closes the file but leaves it on the disk. A path below it, /file/video,
        // then cannot be created, and the system's reason is ENOTDIR.
        QFile blocker(folder.path() + "/file");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The free space and the folder setting are set before open(), because the dialog takes
        // its folder from the settings and shows the space as soon as it is made.
        freeMiB = c.freeMiB;
        const QString path = folder.path() + (c.folderKind == 0 ? "" : c.folderKind == 1 ? "/missing" : "/file/video");
        Model_ServiceLocator::getSettings()->fileVideo.setValue(path);
        auto dialog = open();
        if (c.checked) check(dialog.get(), {0, 1, 2});
        // The finished state is set through the model without a download. With no checked row left
        // to fetch, the run must be refused.
        for (int i = 0; i < 3 && c.finished; ++i) dialog->model()->updateDownloadState(i, 0, Model::kStateFinished);
        MarkToasts();
        dialog->downloadFile();
        // A run needs more than 10 MiB beyond the checked size: with 500 MiB checked, 510 free is
        // refused and 511 is enough. A free space of 0 is refused with the same message.
        EXPECT_EQ(dialog->isRunning(), c.toast == 0);
        // The marker's own text is expected when the run may start, which shows that no toast was
        // raised at all.
        const QString expected = c.toast == 0 ? QStringLiteral("marker toast")
                                 : c.folderKind == 2 ? FileSearch::folderProblemText(c.toast, path, ENOTDIR)
                                                     : LoadStringFromID(c.toast);
        EXPECT_EQ(LastToast(), expected);
    }
}

TEST_F(FileDownload, SizesAndTheHeaderBox)
{
    const struct {
        quint64 free;
        const char* text;
    } frees[] = {{1000, "1000M"}, {1001, "00G"}, {2560, "02G"}, {5, "05M"}};
    // Up to 1000 the figure stays in M, and from 1001 it is shown in whole G, rounded down and
    // padded to two digits. 1001 / 1024 is 0.98 and gives 00G; 2560 / 1024 is 2.5 and gives 02G.
    for (const auto& f : frees) {
        freeMiB = f.free;
        auto dialog = open();
        EXPECT_EQ(dialog->freeSizeLabel()->text(), QString::fromLatin1(f.text));
        EXPECT_FALSE(dialog->freeLabel()->isHidden());
    }
    freeMiB = 0;
    // A free space of 0 means it could not be measured, so the figure is hidden rather than shown
    // as nothing free.
    EXPECT_TRUE(open()->freeSizeLabel()->isHidden());

    auto dialog = open();
    (*files())[0].fileInfo.size = 900 * kPageMiB;
    check(dialog.get(), {0});
    EXPECT_EQ(dialog->selectSizeLabel()->text(), QStringLiteral("900.00M"));
    EXPECT_EQ(dialog->headerCheckBox()->checkState(), Qt::PartiallyChecked);
    (*files())[0].fileInfo.size = 901 * kPageMiB;
    // The size was changed behind the model's back, so the total has to be asked for again. 901 /
    // 1024 is 0.8799, shown as 0.88G, while 900 was still shown in M.
    dialog->model()->updateHeaderView();
    EXPECT_EQ(dialog->selectSizeLabel()->text(), QStringLiteral("0.88G"));
    // Sizes near 2^32 add up without wrapping.
    for (int i = 0; i < 3; ++i) (*files())[i].fileInfo.size = 0xFFFFFFFFu;
    // One row was checked, so this click goes from partial to checked and takes in all three rows.
    // Three times 2^32 - 1 bytes is just under 12 GiB; a 32-bit sum would wrap and show about 4.
    dialog->headerCheckBox()->click();
    EXPECT_EQ(dialog->headerCheckBox()->checkState(), Qt::Checked);
    EXPECT_EQ(dialog->model()->getChkFileLs(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(dialog->selectSizeLabel()->text(), QStringLiteral("12.00G"));
    dialog->headerCheckBox()->click();
    EXPECT_EQ(dialog->headerCheckBox()->checkState(), Qt::Unchecked);
    EXPECT_TRUE(dialog->model()->getChkFileLs().isEmpty());
    EXPECT_EQ(dialog->selectSizeLabel()->text(), QStringLiteral("0.00M"));
    dialog->headerCheckBox()->click();
    EXPECT_EQ(dialog->headerCheckBox()->checkState(), Qt::Checked) << "the partial state is passed over";
}

// At the dialog's smallest size the path column, which shows where each finished download
// went, is wide enough for its heading and the start and end of a path, inside the table.
TEST_F(FileDownload, ThePathColumnHasRoomAtTheSmallestSize)
{
    auto dialog = open();
    dialog->resize(dialog->minimumSize());
    dialog->show();
    // The columns get their real widths only once the window is shown and laid out, so measuring
    // earlier would read values that still change.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    // The table is found by its object name, so the spelling here has to match the one the dialog
    // gives it.
    auto* table = dialog->findChild<QTableView*>(QStringLiteral("tableWiew"));
    ASSERT_NE(table, nullptr);
    QHeaderView* header = table->horizontalHeader();
    const int path = Model::kColumnPath;
    // The last column takes what the others leave once the header has followed the new size.
    const auto pathEnd = [&] { return header->sectionViewportPosition(path) + header->sectionSize(path); };
    // The event loop runs until the column's right edge, its left position plus its width, lies
    // within the viewport, for at most 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pathEnd() <= table->viewport()->width(); }, 5000))
        << pathEnd() << " past " << table->viewport()->width();
    EXPECT_GE(header->sectionSize(path), 100);
}

TEST_F(FileDownload, AChosenFolderTakesTheDownloads)
{
    const QString chosen = folder.path() + "/chosen";
    ASSERT_TRUE(QDir().mkpath(chosen));
    QString startedIn;
    bool folderMode = false;
    QString pick;
    // This function stands in for running the file dialog. It notes the folder and mode the dialog
    // was set up with, then answers like a user: an empty pick cancels, any other is selected and
    // accepted. The pick is captured by reference, so setting it later changes the next answer.
    FileDialogRunnerScope scope([&](QFileDialog& d, const VNFileDialog&) {
        startedIn = d.directory().absolutePath();
        folderMode = d.fileMode() == QFileDialog::Directory;
        if (pick.isEmpty()) return int(QDialog::Rejected);
        d.selectFile(pick);
        return int(QDialog::Accepted);
    });
    auto dialog = open();
    EXPECT_EQ(dialog->freeSizeLabel()->text(), QStringLiteral("97G"));
    // The space changes while the dialog is open, so the label can show 02G only if choosing a
    // folder measures again.
    freeMiB = 2560;
    dialog->folderButton()->click();
    EXPECT_TRUE(folderMode);
    EXPECT_EQ(startedIn, QDir(folder.path()).absolutePath());
    EXPECT_EQ(dialog->directory(), folder.path()) << "nothing chosen";
    pick = chosen;
    dialog->folderButton()->click();
    EXPECT_EQ(dialog->directory(), chosen);
    EXPECT_EQ(dialog->folderEdit()->text(), chosen);
    EXPECT_EQ(dialog->freeSizeLabel()->text(), QStringLiteral("02G")) << "measured again";
    check(dialog.get(), {0});
    dialog->downloadFile();
    dialog->timeOut();
    ASSERT_EQ(downloads.starts.size(), 1u);
    // The slash after the folder's name makes sure the file lies inside it, not in a neighbour
    // whose name merely begins the same way.
    EXPECT_TRUE(downloads.starts[0].value("file name").toString().startsWith(chosen + "/"));
}

}  // namespace
