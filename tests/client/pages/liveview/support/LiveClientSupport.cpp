/*
 * Starts the client inside a test, waits until its live page is usable, and offers helpers that
 * act on the page and inspect it. runClient() runs the body inside the client's event loop once
 * ready() has seen the login and the page, and passes it the page's parts in a Live. The process
 * can hold one client run, tracked by g_ran, so runChild() starts this same program again for a
 * single test and watches it until it ends. setArguments() has to be called first, because both
 * ways use the stored command line.
 */
#include "LiveClientSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QOpenGLWidget>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "DeviceIteminfo.h"
#include "GlAvailable.h"
#include "MainWindow.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "PreviewDevList.h"
#include "PreviewTree.h"
#include "PreviewVideo.h"
#include "PreviewVideoFrame.h"
#include "VNEquipmentModel.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VNViewFrame.h"
#include "VNViewScreen.h"
#include "VideoScreen.h"
#include "VNWindBase.h"
#include "VideoViewProbe.h"
#include "Widget_Popup.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

namespace liveview_client {

namespace {
int g_argc = 0;
char** g_argv = nullptr;
// Set by both runClient() and runClientAtStart() before the client starts, so even a failed start
// uses up the process's one run.
bool g_ran = false;
}  // namespace

void setArguments(int argc, char** argv)
{
    // Keeps the pointer, not a copy, so argv has to stay valid for the whole run, as main()'s
    // does.
    g_argc = argc;
    g_argv = argv;
}

DeviceIteminfo* device()
{
    // With a login type other than 0 the client is logged in to a single device, which has its own
    // accessor. Otherwise the first row of the device model counts, so tests see the first device
    // alone. Null when there is none yet.
    if (Model_ServiceLocator::vn_nLoginType != 0) return Model_ServiceLocator::getDevForDevLogin();
    VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
    return devices != nullptr ? devices->getDeviceByRow(0) : nullptr;
}

// The device's channels in channel order.
QList<vnChannelData*> channels()
{
    QList<vnChannelData*> out;
    DeviceIteminfo* dev = device();
    if (dev == nullptr) return out;
    if (Model_ServiceLocator::vn_nLoginType != 0) {
        out = dev->m_channels;
    } else {
        Model_ServiceLocator::getGroupModel()->getChsForDev(dev->ID, out, -1);
    }
    // Sorted because callers use the channel number as the index into this list, as openedCell()
    // does.
    std::sort(out.begin(), out.end(), [](vnChannelData* a, vnChannelData* b) { return a->m_nChannelNo < b->m_nChannelNo; });
    return out;
}

VNPreview* livePage()
{
    MainWindow* window = Model_ServiceLocator::m_hMainWnd;
    return window != nullptr ? window->findChild<VNPreview*>() : nullptr;
}

std::vector<std::string> openings(devsim::CDevSim& sim)
{
    std::vector<std::string> out;
    for (const auto& opening : sim.Openings()) out.push_back(opening.Text());
    return out;
}

// Waits for the device's login and the live page with its channels online.
::testing::AssertionResult ready(int channelCount)
{
    // Looks up the device and its channels afresh on every poll, since both can appear or change
    // while the login runs. The size check also matters because all_of() is true for an empty
    // list.
    if (!liveclient::WaitUntil([channelCount] {
            DeviceIteminfo* dev = device();
            const QList<vnChannelData*> chs = channels();
            return dev != nullptr && dev->m_connState == DeviceIteminfo::kConnLoggedIn && chs.size() == channelCount &&
                   std::all_of(chs.begin(), chs.end(), [](vnChannelData* ch) {
                       // A device login opens every channel at once: online channels may play.
                       return ch->m_nPreviewStatus == vnChannelData::kPreviewOnline ||
                              ch->m_nPreviewStatus == vnChannelData::kPreviewPlaying;
                   });
        }, kLoginWaitMs)) {
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        // Adds the state at the time of the failure, so the log shows whether the connection or a
        // single channel held things up.
        failure << "the device did not log in with " << channelCount << " online channels:";
        if (DeviceIteminfo* dev = device()) failure << " connection state " << dev->m_connState;
        for (vnChannelData* ch : channels()) failure << " channel " << ch->m_nChannelNo << " status " << ch->m_nPreviewStatus;
        return failure;
    }
    // The page may not have been created yet at this point, so it is opened here, and the wait
    // after that covers its creation and showing.
    if (livePage() == nullptr) Model_ServiceLocator::m_hMainWnd->openSubWindow(0, true);
    if (!liveclient::WaitUntil([] { return livePage() != nullptr && livePage()->isVisible(); }, kPictureWaitMs)) {
        return ::testing::AssertionFailure() << "no live page";
    }
    return ::testing::AssertionSuccess();
}

// The row of a channel in the page's tree, expanded and scrolled into view.
QRect treeRect(PreviewTree* tree, vnChannelData* ch)
{
    // The steps depend on their order: a row under a collapsed parent has no rectangle, and
    // visualRect() is relative to the viewport, so it has to be asked after scrolling. The
    // channel's index belongs to the source model and must be mapped through the page's proxy
    // before the tree can use it. Needs a live page, so call it after ready().
    VNPreview* page = livePage();
    tree->expandAll();
    const QModelIndex source = Model_ServiceLocator::getGroupModel()->indexFromObject(ch);
    const QModelIndex index = page->m_pGroupProxy->mapFromSource(source);
    tree->scrollTo(index);
    return tree->visualRect(index);
}

void doubleClick(PreviewTree* tree, vnChannelData* ch)
{
    const QPoint at = treeRect(tree, ch).center();
    // A real double click: the first click selects, the second press is the double click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

bool paints(PreviewVideoFrame* cell)
{
    return cell->isVisible() && vntest::ShowsThePattern(cell->m_pVideo->m_pVideoWidget);
}

bool waitPaints(PreviewVideoFrame* cell)
{
    return liveclient::WaitUntil([cell] { return paints(cell); }, kPictureWaitMs);
}

// Whether a cell shows its own empty fill rgb(18, 27, 35) and no player view.
bool showsEmptyFill(PreviewVideoFrame* cell)
{
    VideoScreen* surface = cell->m_pVideo->m_pVideoWidget;
    // isHidden() asks whether the view itself was hidden, so a view counts as present even while a
    // parent is not on screen. A player view rules out the empty fill before any pixel is read.
    for (QOpenGLWidget* view : surface->findChildren<QOpenGLWidget*>()) {
        if (!view->isHidden()) return false;
    }
    // grab() renders the surface itself, so windows lying over it do not matter. One pixel in the
    // middle is compared exactly; a surface without size gives a null image and thus false.
    const QImage image = surface->grab().toImage();
    return !image.isNull() && image.pixelColor(image.width() / 2, image.height() / 2) == QColor(18, 27, 35);
}

QImage iconImage(const QIcon& icon)
{
    // A fixed size makes the images of two icons comparable pixel by pixel.
    return icon.pixmap(QSize(21, 21)).toImage();
}

QString lastToast()
{
    Widget_Popup* popup = Msg()->popup();
    return popup == nullptr ? QString() : popup->text();
}

QStringList databaseRows(const QString& folder, const QString& sql, bool write)
{
    QString file;
    QDirIterator it(folder, {QStringLiteral("vnclient.db")}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext()) file = it.next();
    QStringList out;
    // A unique connection name keeps this connection apart from the default one and from others
    // open in the process.
    const QString name = QUuid::createUuid().toString();
    {
        // The inner scope destroys the query and the database handle before removeDatabase(),
        // which warns and leaves queries unusable when a connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Read-only unless the caller asks to write, so looking at the data cannot change it under
        // the running client.
        if (!write) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (file.isEmpty() || !db.open()) {
            ADD_FAILURE() << "no client database under " << folder.toStdString();
            return out;
        }
        QSqlQuery query(db);
        if (!query.exec(sql)) ADD_FAILURE() << sql.toStdString();
        while (query.next()) {
            QStringList columns;
            // Each row becomes one string with its columns joined by '|', such as "1|Gate|0". A
            // NULL column turns into an empty text and cannot be told from one.
            for (int i = 0; i < query.record().count(); ++i) columns << query.value(i).toString();
            out << columns.join('|');
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// Plays a drag as the widget would receive it, first the enter and then the drop, with the same
// data and position. The frame's geometry is in its parent's coordinates. `window` must be a valid
// index into m_frames.
void dropOnViewWindow(VNViewScreen* grid, const QByteArray& payload, int window)
{
    QMimeData data;
    data.setData(QLatin1String(PreviewTree::kDragFormat), payload);
    const QPoint at = grid->m_frames.at(window)->geometry().center();
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    // event() is public in QObject but protected in widget classes, so the cast makes the call
    // possible; being virtual, it still reaches the grid's own handler.
    static_cast<QObject*>(grid)->event(&enter);
    QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(grid)->event(&drop);
}

vnChannelData* onvifCameraChannel()
{
    vnChannelData* found = nullptr;
    liveclient::WaitUntil(
        [&] {
            VNEquipmentModel* devices = Model_ServiceLocator::getDevicesModel();
            // The model is read again on each poll and may be null at first. A device counts once
            // it is logged in, has factory type 3 and exactly one channel, and that channel has
            // status 1.
            for (int row = 0; devices != nullptr && row < devices->rowCount(); ++row) {
                DeviceIteminfo* dev = devices->getDeviceByRow(row);
                if (dev == nullptr || dev->FactoryType != 3 || dev->m_connState != DeviceIteminfo::kConnLoggedIn) {
                    continue;
                }
                QList<vnChannelData*> chs;
                Model_ServiceLocator::getGroupModel()->getChsForDev(dev->ID, chs, -1);
                if (chs.size() == 1 && chs.front()->m_nPreviewStatus == 1) {
                    found = chs.front();
                }
            }
            return found != nullptr;
        },
        kLoginWaitMs);
    return found;
}


PreviewVideoFrame* openedCell(Live& live, uint32_t channel)
{
    vnChannelData* ch = live.channels.value(int(channel));
    const auto find = [&]() -> PreviewVideoFrame* {
        for (PreviewVideoFrame* cell : live.grid->m_videos) {
            if (ch != nullptr && cell->m_pChannel == ch) return cell;
        }
        return nullptr;
    };
    // A device login may have opened the channel already, so the row is double-clicked only when
    // no cell holds it. The list's rows are taken to be in channel order, and an index without a
    // row is skipped.
    if (find() == nullptr && live.list->item(int(channel)) != nullptr) {
        const QRect row = live.list->visualItemRect(live.list->item(int(channel)));
        QTest::mouseDClick(live.list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    }
    PreviewVideoFrame* cell = nullptr;
    // The cell is looked up on every poll, as it gets the channel some time after the double
    // click. Null is returned both when that never happens and when the cell does not paint in
    // time.
    if (!liveclient::WaitUntil([&] { return (cell = find()) != nullptr; }, kPictureWaitMs)) return nullptr;
    return waitPaints(cell) ? cell : nullptr;
}

// Runs the client once in this process, up to its live page with the device's four channels
// online; the body's failures are the test's.
void runClient(const std::function<void(Live&)>& body, liveclient::Options options)
{
    liveclient::Run run(options);
    QString error;
    // ASSERT_TRUE returns from this function on failure, so the client is not started with an
    // unprepared run.
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, body);
}

void runClient(liveclient::Run& run, const std::function<void(Live&)>& body)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no X display";
    if (g_ran) GTEST_SKIP() << "one client run per process: run the tests one by one (ctest does)";
    g_ran = true;
    // The lambda runs inside the client, so a skip or failed assertion in it leaves the lambda
    // alone. The client still shuts down in its normal way and the exit status is checked
    // afterwards.
    const int status = run.run(g_argc, g_argv, [&] {
        if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
        ASSERT_TRUE(ready(int(run.channelCount())));
        VNPreview* page = livePage();
        auto* tree = page->findChild<PreviewTree*>(QStringLiteral("m_pGroupTree"));
        ASSERT_NE(tree, nullptr);
        // A device login lists the device's channels in place of the tree (a camera's page
        // shows neither).
        auto* list = page->findChild<PreviewDevList*>(QStringLiteral("m_pListCh"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(tree->isVisible(), Model_ServiceLocator::vn_nLoginType == 0);
        // The channel list is a snapshot taken here, in channel order; channels that come or go
        // during the body do not alter it.
        Live live{run, page, page->m_pVideoScreen, tree, list, channels()};
        body(live);
    });
    EXPECT_EQ(status, 0);
}

void runClientAtStart(liveclient::Run& run, const std::function<void()>& body)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no X display";
    if (g_ran) GTEST_SKIP() << "one client run per process: run the tests one by one (ctest does)";
    g_ran = true;
    // Does not wait for ready(), so the body starts without a logged-in device or a live page
    // being guaranteed and has to wait for whatever it needs.
    const int status = run.run(g_argc, g_argv, [&] {
        if (!vntest::GlAvailable()) GTEST_SKIP() << "no OpenGL 3.2 core context on this display";
        body();
    });
    EXPECT_EQ(status, 0);
}

namespace {

// A child runs one client start, which takes seconds to a minute on a loaded machine; one that
// has not ended by then hangs (in its test or on its way out after it) and is killed, so that
// the hang costs minutes and not the rest of the run.
constexpr int kChildLimitMs = 180000;

// The line the test program prints once its tests have run.
bool endsTheTests(const std::string& line)
{
    // gtest prints the same prefix before and after its tests. "[==========] Running 1 test from 1
    // test suite." is refused, while "[==========] 1 test from 1 test suite ran. (12 ms total)" is
    // accepted. rfind() with position 0 tests for the prefix alone.
    return line.rfind("[==========] ", 0) == 0 && line.find(" ran.") != std::string::npos;
}

// The threads of a process by name and the kernel function each waits in, for the report of a
// child that did not end.
std::string threadStates(pid_t pid)
{
    std::string out;
    QDirIterator it(QStringLiteral("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString task = it.next();
        const auto read = [&task](const char* name) {
            QFile file(task + QLatin1Char('/') + QLatin1String(name));
            // A thread can end while the folder is being walked, so an unreadable file gives an
            // empty text instead of an error.
            return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toStdString() : std::string();
        };
        out += "\n  " + it.fileName().toStdString() + " " + read("comm") + " in " + read("wchan");
    }
    return out;
}

// Passes the child's output on to this process's and notes when the child's tests have run.
class ChildOutput
{
public:
    // Takes over the descriptor and closes it in the destructor, which covers every return of
    // runChild() after this object is made.
    explicit ChildOutput(int fd) : m_fd(fd) {}
    ~ChildOutput() { close(m_fd); }
    int fd() const { return m_fd; }
    // Reads what is there; false at the end of the output.
    bool read()
    {
        char buffer[4096];
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        // An interrupted read counts as "more to come", while end of output and other errors end
        // the reading. The call blocks when nothing is there, so callers that must not wait poll
        // first.
        if (got <= 0) return got < 0 && errno == EINTR;
        std::fwrite(buffer, 1, std::size_t(got), stdout);
        std::fflush(stdout);
        // A line can be split over two reads, so its unfinished part stays in m_line until the
        // newline arrives. Without that, the closing gtest line could be missed at a buffer
        // border.
        for (ssize_t i = 0; i < got; ++i) {
            if (buffer[i] != '\n') {
                m_line += buffer[i];
                continue;
            }
            if (endsTheTests(m_line)) m_testsEnded = std::chrono::steady_clock::now();
            m_line.clear();
        }
        return true;
    }
    // What is left once the child has ended (a process it started may hold the pipe open).
    void drain()
    {
        pollfd ready{m_fd, POLLIN, 0};
        // The zero timeout ends this as soon as nothing is waiting. Reading to the end of the pipe
        // instead could block for as long as another process holds its write end.
        while (poll(&ready, 1, 0) > 0 && read()) {
        }
    }
    bool testsEnded() const { return m_testsEnded.has_value(); }
    long long secondsSinceTheTests() const
    {
        // Valid only after testsEnded() has returned true, as the time is empty before that.
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - *m_testsEnded)
            .count();
    }

private:
    int m_fd;
    std::string m_line;
    std::optional<std::chrono::steady_clock::time_point> m_testsEnded;
};

}  // namespace

int runChild(const std::string& test, const std::vector<std::string>& environment)
{
    // argv and envp hold pointers into the strings of args and entries, so those vectors must not
    // change or go away before posix_spawn() has returned.
    std::vector<std::string> args = {g_argv[0], "--gtest_filter=" + test};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The caller's entries come before the inherited ones. glibc's getenv() returns the first
    // match, so a variable given here overrides the one of the same name from this process.
    std::vector<std::string> entries = environment;
    for (char** e = environ; *e != nullptr; ++e) entries.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    // The child's output comes through a pipe, so that this process sees when its tests ended.
    int pipeEnds[2];
    // O_CLOEXEC keeps both pipe ends out of the child's program; dup2 then gives it a copy of the
    // write end as stdout, which does stay open.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // Empties this process's buffer first, so its earlier output appears before the child's.
    std::fflush(stdout);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, g_argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // This process has to give up its own write end, otherwise the pipe would never report its end
    // even after the child is gone.
    close(pipeEnds[1]);
    ChildOutput output(pipeEnds[0]);
    if (spawned != 0) {
        ADD_FAILURE() << "the child for " << test << " did not start: " << std::strerror(spawned);
        return -1;
    }

    // A pidfd becomes readable when the process ends, so one poll() can wait for the child's end
    // and its output together.
    const int ended = int(syscall(SYS_pidfd_open, pid, 0));
    if (ended < 0) {
        // Without a handle on the child its end is not seen: its output is passed on to the end.
        ADD_FAILURE() << "cannot watch the child for " << test << ": " << std::strerror(errno);
        while (output.read()) {
        }
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildLimitMs);
    bool reading = true;
    // Assumed until the pidfd reports the child's end. Reaching the deadline or a failing poll()
    // leaves it true, and the child is then killed.
    bool hung = ended >= 0;
    while (ended >= 0) {
        // The remaining time is worked out anew on each round, so a child that keeps printing
        // cannot extend its limit.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd watched[2] = {{ended, POLLIN, 0}, {output.fd(), POLLIN, 0}};
        // Once the output has ended, the pipe is left out of the poll; its hang-up would otherwise
        // be reported at once every time and the loop would spin.
        const int ready = poll(watched, reading ? 2 : 1, int(left.count()));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        if (watched[0].revents != 0) {
            hung = false;
            break;
        }
        if (reading && watched[1].revents != 0) reading = output.read();
    }
    if (hung) {
        // Read before the kill, since the thread entries in /proc tell nothing useful once the
        // process is dead.
        const std::string threads = threadStates(pid);
        kill(pid, SIGKILL);
        if (output.testsEnded()) {
            ADD_FAILURE() << "the child for " << test << " did not end after its test: its tests ran "
                          << output.secondsSinceTheTests() << " s ago and it was killed " << kChildLimitMs / 1000
                          << " s after its start; its threads:" << threads;
        } else {
            ADD_FAILURE() << "the child for " << test << " did not finish its test within " << kChildLimitMs / 1000
                          << " s and was killed; its threads:" << threads;
        }
    }
    int status = 0;
    pid_t reaped;
    // The child is waited for in every case, killed or not, so that it does not remain as a
    // zombie; a signal merely interrupts the wait.
    do {
        reaped = waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    if (ended >= 0) close(ended);
    // Fetches what the child wrote just before it ended, because the loop above stops at the
    // child's end without reading the pipe again.
    output.drain();
    // The result is the child's exit code, and -1 stands for a child that hung, could not be
    // waited for or was ended by a signal.
    if (reaped != pid || hung) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void shot(QWidget* widget, const char* name)
{
    // Does nothing unless VN_SHOTS names a folder, so tests can call it at any point. Pending
    // events are handled first so that outstanding repaints show, and the picture covers the whole
    // window, not just the widget.
    const char* folder = std::getenv("VN_SHOTS");
    if (folder == nullptr || *folder == '\0' || widget == nullptr) return;
    QApplication::processEvents();
    widget->window()->grab().save(QStringLiteral("%1/%2.png").arg(QString::fromLocal8Bit(folder), QLatin1String(name)));
}

}  // namespace liveview_client
