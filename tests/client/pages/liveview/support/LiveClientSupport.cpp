#include "LiveClientSupport.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QOpenGLWidget>
#include <QTest>

#include <algorithm>
#include <cstdlib>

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
bool g_ran = false;
}  // namespace

void setArguments(int argc, char** argv)
{
    g_argc = argc;
    g_argv = argv;
}

DeviceIteminfo* device()
{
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
        failure << "the device did not log in with " << channelCount << " online channels:";
        if (DeviceIteminfo* dev = device()) failure << " connection state " << dev->m_connState;
        for (vnChannelData* ch : channels()) failure << " channel " << ch->m_nChannelNo << " status " << ch->m_nPreviewStatus;
        return failure;
    }
    if (livePage() == nullptr) Model_ServiceLocator::m_hMainWnd->openSubWindow(0, true);
    if (!liveclient::WaitUntil([] { return livePage() != nullptr && livePage()->isVisible(); }, kPictureWaitMs)) {
        return ::testing::AssertionFailure() << "no live page";
    }
    return ::testing::AssertionSuccess();
}

// The row of a channel in the page's tree, expanded and scrolled into view.
QRect treeRect(PreviewTree* tree, vnChannelData* ch)
{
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
    for (QOpenGLWidget* view : surface->findChildren<QOpenGLWidget*>()) {
        if (!view->isHidden()) return false;
    }
    const QImage image = surface->grab().toImage();
    return !image.isNull() && image.pixelColor(image.width() / 2, image.height() / 2) == QColor(18, 27, 35);
}

QImage iconImage(const QIcon& icon)
{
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
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!write) db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (file.isEmpty() || !db.open()) {
            ADD_FAILURE() << "no client database under " << folder.toStdString();
            return out;
        }
        QSqlQuery query(db);
        if (!query.exec(sql)) ADD_FAILURE() << sql.toStdString();
        while (query.next()) {
            QStringList columns;
            for (int i = 0; i < query.record().count(); ++i) columns << query.value(i).toString();
            out << columns.join('|');
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

void dropOnViewWindow(VNViewScreen* grid, const QByteArray& payload, int window)
{
    QMimeData data;
    data.setData(QLatin1String(PreviewTree::kDragFormat), payload);
    const QPoint at = grid->m_frames.at(window)->geometry().center();
    QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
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
    if (find() == nullptr && live.list->item(int(channel)) != nullptr) {
        const QRect row = live.list->visualItemRect(live.list->item(int(channel)));
        QTest::mouseDClick(live.list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    }
    PreviewVideoFrame* cell = nullptr;
    if (!liveclient::WaitUntil([&] { return (cell = find()) != nullptr; }, kPictureWaitMs)) return nullptr;
    return waitPaints(cell) ? cell : nullptr;
}

// Runs the client once in this process, up to its live page with the device's four channels
// online; the body's failures are the test's.
void runClient(const std::function<void(Live&)>& body, liveclient::Options options)
{
    liveclient::Run run(options);
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    runClient(run, body);
}

void runClient(liveclient::Run& run, const std::function<void(Live&)>& body)
{
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no X display";
    if (g_ran) GTEST_SKIP() << "one client run per process: run the tests one by one (ctest does)";
    g_ran = true;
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
        Live live{run, page, page->m_pVideoScreen, tree, list, channels()};
        body(live);
    });
    EXPECT_EQ(status, 0);
}

int runChild(const std::string& test, const std::vector<std::string>& environment)
{
    std::vector<std::string> args = {g_argv[0], "--gtest_filter=" + test};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> entries = environment;
    for (char** e = environ; *e != nullptr; ++e) entries.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, g_argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void shot(QWidget* widget, const char* name)
{
    const char* folder = std::getenv("VN_SHOTS");
    if (folder == nullptr || *folder == '\0' || widget == nullptr) return;
    QApplication::processEvents();
    widget->window()->grab().save(QStringLiteral("%1/%2.png").arg(QString::fromLocal8Bit(folder), QLatin1String(name)));
}

}  // namespace liveview_client
