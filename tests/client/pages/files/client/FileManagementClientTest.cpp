// The file-management page in the whole client. The home holds captures and recordings of
// the simulated device's channels 0 and 1 on one day, filed as the client files its own; the
// operator removes channel 1 from the tree, opens the page from the home page and works it
// through its widgets: searches with typed times, reads the grid's pages and tool tips,
// searches the files of deleted channels, deletes, saves as (converting through the logged-in
// device's facade), opens pictures and recordings and reveals a file whose name holds a
// quote and a semicolon. Needs an X display with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSlider>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <csignal>
#include <cstdlib>

#include <sys/resource.h>

#include "Dialog_Base.h"
#include "Dialog_TitleBar.h"
#include "DeviceIteminfo.h"
#include "FileRevealer.h"
#include "FileSearch.h"
#include "LiveClientSupport.h"
#include "MainWindow.h"
#include "MediaTools.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "TitleBar.h"
#include "VNFileDialog.h"
#include "VNPictureView.h"
#include "WaitingDialog.h"
#include "VnTreeView.h"
#include "Widget_FileManagement.h"
#include "Widget_FileSearch_Paging.h"
#include "Widget_FileSearch_Picture.h"
#include "Widget_FileSearch_Video.h"
#include "Widget_Menu_OpenPicture.h"
#include "Widget_Menu_OpenVideo.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"
#include "QtPrinters.h"

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}
inline void PrintTo(const QDateTime& time, std::ostream* os)
{
    *os << time.toString(Qt::ISODate).toStdString();
}
inline void PrintTo(const QColor& colour, std::ostream* os)
{
    *os << colour.name().toStdString();
}

namespace {

using namespace liveview_client;

constexpr int kWaitMs = 20000;
const QDate kDay(2024, 7, 10);
const char kDayText[] = "20240710";

// Interface strings the page shows.
constexpr int kPictureTab = 638;
constexpr int kVideoTab = 306;
constexpr int kNoTarget = 485;
constexpr int kEndBeforeStart = 641;
constexpr int kNothingFound = 644;
constexpr int kRemoved = 636;
constexpr int kNotConverted = 634;
constexpr int kConverted = 1791;
constexpr int kDeviceNotLoggedIn = 1793;
constexpr int kFileNameLine = 794;
constexpr int kViewerTitle = 168;
constexpr int kShowInFolder = 1166;

// The grid's cells: 186 x 137 with 9 pixels before and between them.
constexpr int kMargin = 9;
const QSize kThumb(186, 137);

// Channel 0's recordings in the window 08:00:00-18:00:00, in name order; one a second
// before it, and one inside that never got going (a byte short of the smallest listed).
const QStringList kListedRecordings{"080000", "090000", "100000", "110000", "120000", "130000", "140000",
                                    "150000", "160000", "170000", "173000", "175959", "180000"};
const char kEarlyRecording[] = "075959";
const char kStuntedRecording[] = "123000";
const QStringList kDeletedChannelRecordings{"090000", "100000"};

std::vector<std::string> recordFileOptions()
{
    std::vector<std::string> out;
    QStringList times = kListedRecordings;
    times << QLatin1String(kEarlyRecording) << QLatin1String(kStuntedRecording);
    for (const QString& t : times) {
        const QString time = t.left(2) + ':' + t.mid(2, 2) + ':' + t.mid(4, 2);
        out.push_back(QStringLiteral("0,%1,%2,10,mp4,playback").arg(kDayText, time).toStdString());
    }
    for (const QString& t : kDeletedChannelRecordings) {
        const QString time = t.left(2) + ':' + t.mid(2, 2) + ':' + t.mid(4, 2);
        out.push_back(QStringLiteral("1,%1,%2,10,mp4,playback").arg(kDayText, time).toStdString());
    }
    return out;
}

std::vector<std::string> captureOptions()
{
    return {"0,20240710,08:00:00,jpg,1280x720", "0,20240710,09:00:00,png,640x480,playback",
            "0,20240710,10:00:00,bmp,352x288,local", "0,20240710,11:00:00,jpg,320x240,alarm",
            "1,20240710,09:30:00,jpg,640x480"};
}

// The path vn_client_home gave a file of channel tree id `id` named `IP<n>_<device>`.
QString homeFile(const QString& root, const char* folder, quint64 id, int kindIndex, const QString& channelName,
                 const QString& hhmmss, const char* suffix)
{
    return QStringLiteral("%1/%2/%3/%4_%5_%6_%3%7.%8")
        .arg(root, QLatin1String(folder), QLatin1String(kDayText))
        .arg(id)
        .arg(kindIndex)
        .arg(channelName, hhmmss, QLatin1String(suffix));
}

void click(QWidget* widget, QPoint at = QPoint(), Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(widget, button, modifiers, at.isNull() ? widget->rect().center() : at);
    QApplication::processEvents();
}

Widget_FileManagement* shownPage()
{
    return liveclient::WaitForShown<Widget_FileManagement>(kWaitMs);
}

// Marks the toast, so that a step can tell it showed one of its own.
void markToast()
{
    *Msg() << ToastKind::Notice << QStringLiteral("marker toast");
}

bool toastShows(int textId)
{
    return liveclient::WaitUntil([&] { return lastToast() == LoadStringFromID(textId); }, 5000);
}

// Types a date-time into an edit as the operator does: the cursor goes to each section in
// turn, as a click there puts it, and the section's text is typed over it.
void typeTime(QDateTimeEdit* edit, const QDateTime& value)
{
    edit->setFocus();
    const QStringList formats = edit->displayFormat().split(QRegularExpression(QStringLiteral("[^A-Za-z]+")),
                                                             Qt::SkipEmptyParts);
    ASSERT_EQ(formats.size(), edit->sectionCount()) << edit->displayFormat().toStdString();
    for (int i = 0; i < edit->sectionCount(); ++i) {
        edit->setCurrentSectionIndex(i);
        edit->setSelectedSection(edit->sectionAt(i));
        QTest::keyClicks(edit, edit->locale().toString(value, formats[i]));
    }
    QApplication::processEvents();
    ASSERT_EQ(edit->dateTime(), value);
}

// One search panel as the operator sees it.
struct Panel {
    QWidget* panel = nullptr;
    QComboBox* searchIn = nullptr;
    QComboBox* type = nullptr;
    QDateTimeEdit* start = nullptr;
    QDateTimeEdit* end = nullptr;
    QAbstractButton* search = nullptr;
    VNPictureView* grid = nullptr;
    QLabel* pages = nullptr;
    QSpinBox* page = nullptr;

    static Panel of(QWidget* panel)
    {
        Panel p;
        p.panel = panel;
        p.searchIn = panel->findChild<QComboBox*>(QStringLiteral("m_pComSearch"));
        p.type = panel->findChild<QComboBox*>(QStringLiteral("m_pComSearchType"));
        p.start = panel->findChild<QDateTimeEdit*>(QStringLiteral("m_pDateTimeEditStart"));
        p.end = panel->findChild<QDateTimeEdit*>(QStringLiteral("m_pDateTimeEditEnd"));
        p.search = panel->findChild<QAbstractButton*>(QStringLiteral("tablebtn"));
        p.grid = panel->findChild<VNPictureView*>(QStringLiteral("m_pPictureView"));
        if (auto* paging = panel->findChild<Widget_FileSearch_Paging*>(QStringLiteral("m_pPaging"))) {
            p.pages = paging->findChild<QLabel*>(QStringLiteral("label"));
            p.page = paging->findChild<QSpinBox*>(QStringLiteral("spinBox"));
        }
        return p;
    }
    bool complete() const { return searchIn && type && start && end && search && grid && pages && page; }

    int columns() const { return (grid->width() - kMargin) / (kMargin + kThumb.width()); }
    int cellsPerPage() const { return columns() * ((grid->height() - kMargin) / (kMargin + kThumb.height())); }
    QRect cell(int i) const
    {
        const int column = i % columns(), row = i / columns();
        return QRect(QPoint(kMargin + column * (kMargin + kThumb.width()), kMargin + row * (kMargin + kThumb.height())),
                     kThumb);
    }

    // The tool tip the grid shows over cell i, empty when it shows none.
    QString toolTip(int i) const
    {
        QToolTip::hideText();
        QApplication::processEvents();
        const QPoint at = cell(i).center();
        QHelpEvent help(QEvent::ToolTip, at, grid->mapToGlobal(at));
        // Over a cell the grid shows the tip and takes the event; elsewhere it passes it on.
        const bool shown = QApplication::sendEvent(grid, &help) && help.isAccepted();
        return shown ? QToolTip::text() : QString();
    }
    // The file named in a tool tip: the line after string 794.
    static QString fileOf(const QString& tip)
    {
        for (const QString& line : tip.split(QLatin1Char('\n'))) {
            if (line.startsWith(LoadStringFromID(kFileNameLine))) return line.mid(LoadStringFromID(kFileNameLine).size());
        }
        return QString();
    }
    // The files of the shown page, read off the cells' tool tips.
    QStringList shownFiles() const
    {
        QStringList files;
        for (int i = 0; i < cellsPerPage(); ++i) {
            const QString name = fileOf(toolTip(i));
            if (name.isEmpty()) break;
            files << name;
        }
        return files;
    }
    // Turns to page n (from 1) by typing it into the page box.
    void turnTo(int n) const
    {
        page->setFocus();
        QTest::keyClick(page, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(page, QString::number(n));
        QApplication::processEvents();
    }
    // Every file the grid holds, page by page.
    QStringList allFiles() const
    {
        QStringList files;
        const int count = page->maximum();
        for (int n = 1; n <= std::max(count, 1); ++n) {
            if (count > 1) turnTo(n);
            files << shownFiles();
        }
        if (count > 1) turnTo(1);
        return files;
    }
    // Runs a search with the typed window; returns when the waiting dialog has closed.
    void searchWindow(const QDateTime& from, const QDateTime& to) const
    {
        typeTime(start, from);
        typeTime(end, to);
        click(search);
    }
};

// Selects cells: the first by a click, the others with Ctrl.
void selectCells(const Panel& p, std::initializer_list<int> cells)
{
    bool first = true;
    for (int i : cells) {
        click(p.grid, p.cell(i).center(), first ? Qt::NoModifier : Qt::ControlModifier);
        first = false;
    }
}

// The file-dialog answer of the next save-as: a path, or none (cancelled).
void answerFileDialogs(const QString& path)
{
    VNFileDialog::setRunner([path](QFileDialog& dialog, const VNFileDialog&) {
        if (path.isEmpty()) return int(QDialog::Rejected);
        dialog.selectFile(path);
        return int(QDialog::Accepted);
    });
}

// Counts the waiting dialogs shown while it lives.
class ShowWatch : public QObject
{
public:
    ShowWatch() { qApp->installEventFilter(this); }
    ~ShowWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<WaitingDialog*>(watched) != nullptr) ++shown;
        return false;
    }
    int shown = 0;
};

// Clicks the close button of a dialog frame's title bar.
void closeFrame(Dialog_Base* frame)
{
    QAbstractButton* close = nullptr;
    for (auto* button : frame->getDialogTitle()->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && (close == nullptr || button->x() > close->x())) close = button;
    }
    ASSERT_NE(close, nullptr);
    click(close);
}

QImage cellImage(const Panel& p, int i)
{
    return p.grid->grab(p.cell(i)).toImage();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FileManagementClient, TheOperatorSearchesDeletesSavesOpensAndRevealsFiles)
{
    liveclient::Options options;
    options.recordFiles = recordFileOptions();
    options.captures = captureOptions();
    runClient(
        [&](Live& live) {
            const QString appFolder = live.run.folder();
            const QString videoRoot = appFolder + QStringLiteral("/video");
            const QString pictureRoot = appFolder + QStringLiteral("/picture");
            vnChannelData* first = live.channels.at(0);
            vnChannelData* second = live.channels.at(1);
            const quint64 firstId = first->m_nID;
            const quint64 secondId = second->m_nID;
            // The names the channels had when the home wrote the files (the client renames
            // them after the device's login; the files keep theirs).
            const QString firstName = QStringLiteral("IP1_127.0.0.1_%1").arg(live.run.port());
            const QString secondName = QStringLiteral("IP2_127.0.0.1_%1").arg(live.run.port());
            const auto recording = [&](const QString& hhmmss) {
                return homeFile(videoRoot, "Manual Record", firstId, 3, firstName, hhmmss, "mp4");
            };
            const auto picture = [&](const char* hhmmss, int kind, const char* suffix) {
                return homeFile(pictureRoot, kind == 7 ? "Alarm Capture" : "Manual Capture", firstId, kind, firstName,
                                QLatin1String(hhmmss), suffix);
            };
            ASSERT_TRUE(QFileInfo::exists(recording(QLatin1String(kEarlyRecording))))
                << recording(QLatin1String(kEarlyRecording)).toStdString();

            // Before the test: a recording that never got going, and channel 1 no longer in
            // the tree (its files stay on disk).
            ASSERT_TRUE(QFile::resize(recording(QLatin1String(kStuntedRecording)), FileSearch::kSmallestRecordFile - 1));
            Model_ServiceLocator::getGroupModel()->delChannels({secondId}, nullptr);
            // A capture whose name holds a quote and a semicolon, as a renamed copy.
            const QString oddName = QString::number(firstId) + QStringLiteral("_0_it\"s; touch revealed-ran; _") +
                                    QLatin1String(kDayText) + QStringLiteral("120000.jpg");
            const QString oddPicture = QFileInfo(picture("080000", 0, "jpg")).absolutePath() + QLatin1Char('/') + oddName;
            ASSERT_TRUE(QFile::copy(picture("080000", 0, "jpg"), oddPicture));

            // Step 1: the operator opens the page from the home page's tile.
            QString why;
            ASSERT_TRUE(liveclient::clickHomeTile("m_pBtnFileManege", &why)) << why.toStdString();
            Widget_FileManagement* page = shownPage();
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->objectName(), QStringLiteral("File_Management"));
            auto* tree = page->findChild<VnTreeView*>();
            ASSERT_NE(tree, nullptr);
            EXPECT_TRUE(tree->isVisible());
            auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
            ASSERT_NE(tabs, nullptr);
            ASSERT_EQ(tabs->count(), 2);
            EXPECT_EQ(tabs->tabText(0), LoadStringFromID(kPictureTab));
            EXPECT_EQ(tabs->tabText(1), LoadStringFromID(kVideoTab));
            auto* deleteButton = page->findChild<QAbstractButton*>(QStringLiteral("m_pDeleteBtn"));
            auto* saveButton = page->findChild<QAbstractButton*>(QStringLiteral("m_pSaveAsBtn"));
            ASSERT_NE(deleteButton, nullptr);
            ASSERT_NE(saveButton, nullptr);
            for (QAbstractButton* button : {deleteButton, saveButton}) {
                EXPECT_TRUE(button->isVisible());
                EXPECT_GE(button->width(), 32);
                EXPECT_GE(button->height(), 32);
            }
            MainWindow* window = Model_ServiceLocator::m_hMainWnd;
            const Panel pictures = Panel::of(tabs->widget(0));
            const Panel videos = Panel::of(tabs->widget(1));
            ASSERT_TRUE(pictures.complete() && videos.complete());

            shot(window, "01-page");

            // Step 2: the video tab refuses a search without a target, then one whose end
            // comes before its start.
            click(tabs->tabBar(), tabs->tabBar()->tabRect(1).center());
            ASSERT_TRUE(videos.panel->isVisible());
            const QDateTime from(kDay, QTime(8, 0, 0));
            const QDateTime to(kDay, QTime(18, 0, 0));
            markToast();
            click(videos.search);
            EXPECT_TRUE(toastShows(kNoTarget)) << lastToast().toStdString();
            tree->expandAll();
            auto* proxy = qobject_cast<QSortFilterProxyModel*>(tree->model());
            ASSERT_NE(proxy, nullptr);
            const QModelIndex firstRow = proxy->mapFromSource(Model_ServiceLocator::getGroupModel()->indexFromObject(first));
            ASSERT_TRUE(firstRow.isValid());
            tree->scrollTo(firstRow);
            click(tree->viewport(), tree->visualRect(firstRow).center());
            markToast();
            videos.searchWindow(to, from);
            EXPECT_TRUE(toastShows(kEndBeforeStart)) << lastToast().toStdString();

            // Step 3: channel 0 from 08:00:00 to 18:00:00 lists exactly the recordings of the
            // window big enough to have got going, a page at a time.
            videos.searchWindow(from, to);
            const int cells = videos.cellsPerPage();
            ASSERT_GT(cells, 0);
            const int pageCount = (kListedRecordings.size() + cells - 1) / cells;
            EXPECT_EQ(videos.pages->text(), QStringLiteral("1/%1").arg(pageCount));
            // The window at its smallest holds two rows of four.
            EXPECT_EQ(cells, 8) << "the grid of " << videos.grid->width() << " x " << videos.grid->height();
            QStringList expected;
            for (const QString& t : kListedRecordings) expected << QFileInfo(recording(t)).fileName();
            EXPECT_EQ(videos.allFiles(), expected);
            // Each cell shows its cover (channel 0's colour) with the play mark in its middle.
            const int shownCells = std::min(cells, int(kListedRecordings.size()));
            EXPECT_TRUE(liveclient::WaitUntil(
                [&] { return videos.grid->property("thumbnailsShown").toInt() == shownCells; }, kWaitMs));
            shot(window, "02-videos");
            const QColor cover = QImage(FileSearch::getRecordSnapName(recording(kListedRecordings[0]), false))
                                     .pixelColor(40, 200);
            for (int i = 0; i < shownCells; ++i) {
                SCOPED_TRACE(i);
                const QImage image = cellImage(videos, i);
                EXPECT_LT(std::abs(image.pixelColor(20, 110).hue() - cover.hue()), 8);
                EXPECT_NE(image.pixelColor(kThumb.width() / 2, kThumb.height() / 2), image.pixelColor(20, 110));
            }
            // The tool tip describes the file.
            const QString firstTip = videos.toolTip(0);
            EXPECT_EQ(firstTip.split(QLatin1Char('\n')),
                      (QStringList{QStringLiteral("Type: Playback recording"), QStringLiteral("Time: 2024-07-10 08:00:00"),
                                   QStringLiteral("Folder: ") + QFileInfo(recording(kListedRecordings[0])).absolutePath(),
                                   LoadStringFromID(kFileNameLine) + expected[0]}));

            // Step 4: deleted channels: channel 1's recordings, the tree out of use; a window
            // with nothing tells so.
            click(videos.searchIn);
            QTest::keyClick(videos.searchIn, Qt::Key_Down);
            QTest::keyClick(videos.searchIn, Qt::Key_Return);
            ASSERT_EQ(videos.searchIn->currentIndex(), 1);
            EXPECT_FALSE(tree->isEnabled());
            videos.searchWindow(from, to);
            QStringList deleted;
            for (const QString& t : kDeletedChannelRecordings) {
                deleted << QFileInfo(homeFile(videoRoot, "Manual Record", secondId, 3, secondName, t, "mp4")).fileName();
            }
            EXPECT_EQ(videos.allFiles(), deleted);
            markToast();
            videos.searchWindow(from.addDays(1), to.addDays(1));
            EXPECT_TRUE(toastShows(kNothingFound)) << lastToast().toStdString();
            EXPECT_TRUE(videos.shownFiles().isEmpty());
            QTest::keyClick(videos.searchIn, Qt::Key_Up);
            ASSERT_EQ(videos.searchIn->currentIndex(), 0);
            EXPECT_TRUE(tree->isEnabled());

            // Step 5: two recordings deleted with their covers; their cells go.
            videos.searchWindow(from, to);
            ASSERT_EQ(videos.shownFiles().mid(0, 3), expected.mid(0, 3));
            selectCells(videos, {0, 1});
            markToast();
            click(deleteButton);
            EXPECT_TRUE(toastShows(kRemoved)) << lastToast().toStdString();
            for (const QString& t : kListedRecordings.mid(0, 2)) {
                EXPECT_FALSE(QFileInfo::exists(recording(t)));
                EXPECT_FALSE(QFileInfo::exists(FileSearch::getRecordSnapName(recording(t), false)));
            }
            EXPECT_TRUE(QFileInfo::exists(FileSearch::getRecordSnapName(recording(kListedRecordings[2]), false)));
            EXPECT_EQ(videos.allFiles(), expected.mid(2));
            EXPECT_EQ(videos.pages->text(), QStringLiteral("1/%1").arg((expected.size() - 2 + cells - 1) / cells));

            // Step 6: one recording saved as AVI converts through the device's facade.
            QTemporaryDir target;
            ASSERT_TRUE(target.isValid());
            const QString avi = target.filePath(QStringLiteral("saved.avi"));
            selectCells(videos, {0});
            answerFileDialogs(avi);
            // The conversion's progress holds the waiting dialog up until it ends.
            ShowWatch waiting;
            click(saveButton);
            // It ends with a message that says so and names the target.
            const QString ended = LoadStringFromID(kConverted).arg(QDir::toNativeSeparators(avi));
            ASSERT_TRUE(liveclient::WaitUntil([&] { return lastToast() == ended; }, kWaitMs)) << lastToast().toStdString();
            EXPECT_EQ(waiting.shown, 1);
            const auto probe = vn::testmedia::ProbeStream(avi.toStdString(), "v:0");
            EXPECT_EQ(probe.count("codec_name") ? probe.at("codec_name") : std::string(), "h264");
            EXPECT_EQ(vn::testmedia::DecodeErrors(avi.toStdString()), "");

            // Step 7: a double click plays a recording in the record-file player.
            Dialog_Base* player = MainWindow::localPlayer();
            ASSERT_NE(player, nullptr);
            QTest::mouseDClick(videos.grid, Qt::LeftButton, Qt::NoModifier, videos.cell(1).center());
            ASSERT_TRUE(liveclient::WaitUntil([&] { return player->isVisible(); }, kWaitMs));
            auto* content = qobject_cast<Widget_Menu_OpenVideo*>(player->getMainWidget());
            ASSERT_NE(content, nullptr);
            auto* progress = content->findChild<QLabel*>(QStringLiteral("label"));
            auto* slider = content->findChild<QSlider*>(QStringLiteral("videoSlider"));
            ASSERT_TRUE(progress != nullptr && slider != nullptr);
            ASSERT_TRUE(liveclient::WaitUntil([&] { return content->session() != nullptr; }, kWaitMs));
            ASSERT_TRUE(liveclient::WaitUntil([&] { return progress->text().startsWith(QStringLiteral("00:00:0")); }, kWaitMs))
                << progress->text().toStdString();
            const QString shownProgress = progress->text();
            EXPECT_TRUE(liveclient::WaitUntil([&] { return progress->text() != shownProgress; }, kWaitMs));
            EXPECT_TRUE(slider->isEnabled());
            shot(player, "03-player");
            closeFrame(player);
            ASSERT_TRUE(liveclient::WaitUntil([&] { return !player->isVisible() && content->session() == nullptr; }, kWaitMs));

            // Step 8: the picture tab; a double click shows a picture at 800 x 600.
            click(tabs->tabBar(), tabs->tabBar()->tabRect(0).center());
            ASSERT_TRUE(pictures.panel->isVisible());
            pictures.searchWindow(from, to);
            const QStringList shownPictures = pictures.allFiles();
            const QStringList expectedPictures{QFileInfo(picture("080000", 0, "jpg")).fileName(),
                                               QFileInfo(picture("090000", 2, "png")).fileName(),
                                               QFileInfo(picture("100000", 11, "bmp")).fileName(), oddName,
                                               QFileInfo(picture("110000", 7, "jpg")).fileName()};
            EXPECT_EQ(QSet<QString>(shownPictures.begin(), shownPictures.end()),
                      QSet<QString>(expectedPictures.begin(), expectedPictures.end()));
            shot(window, "04-pictures");
            const int firstPicture = shownPictures.indexOf(expectedPictures[0]);
            ASSERT_GE(firstPicture, 0);
            bool viewerShown = false;
            QTimer::singleShot(0, [&] {
                liveclient::WaitUntil(
                    [&] {
                        for (QWidget* top : QApplication::topLevelWidgets()) {
                            auto* frame = qobject_cast<Dialog_Base*>(top);
                            if (frame == nullptr || !frame->isVisible()) continue;
                            auto* viewer = qobject_cast<Widget_Menu_OpenPicture*>(frame->getMainWidget());
                            if (viewer == nullptr) continue;
                            viewerShown = true;
                            EXPECT_EQ(frame->windowTitle(), LoadStringFromID(kViewerTitle));
                            EXPECT_EQ(viewer->currentPath(), picture("080000", 0, "jpg"));
                            auto* shown = viewer->findChild<QLabel*>(QStringLiteral("showPictureLabel"));
                            EXPECT_TRUE(shown != nullptr &&
                                        shown->pixmap(Qt::ReturnByValue).size() == QSize(800, 600));
                            shot(frame, "05-viewer");
                            frame->reject();
                            return true;
                        }
                        return false;
                    },
                    kWaitMs);
            });
            QTest::mouseDClick(pictures.grid, Qt::LeftButton, Qt::NoModifier, pictures.cell(firstPicture).center());
            EXPECT_TRUE(viewerShown);

            // Step 9: three pictures saved into a folder; a file already there stays as it was
            // and is named.
            const QString folder = target.filePath(QStringLiteral("pictures"));
            ASSERT_TRUE(QDir().mkpath(folder));
            {
                QFile kept(folder + QLatin1Char('/') + expectedPictures[1]);
                ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
                kept.write("kept");
            }
            const int a = shownPictures.indexOf(expectedPictures[0]), b = shownPictures.indexOf(expectedPictures[1]),
                      c = shownPictures.indexOf(expectedPictures[2]);
            ASSERT_TRUE(a >= 0 && b >= 0 && c >= 0);
            selectCells(pictures, {a, b, c});
            answerFileDialogs(folder);
            markToast();
            click(saveButton);
            ASSERT_TRUE(liveclient::WaitUntil([&] { return lastToast() != QStringLiteral("marker toast"); }, kWaitMs));
            EXPECT_TRUE(lastToast().contains(expectedPictures[1])) << lastToast().toStdString();
            EXPECT_EQ(contents(folder + QLatin1Char('/') + expectedPictures[0]), contents(picture("080000", 0, "jpg")));
            EXPECT_EQ(contents(folder + QLatin1Char('/') + expectedPictures[2]), contents(picture("100000", 11, "bmp")));
            EXPECT_EQ(contents(folder + QLatin1Char('/') + expectedPictures[1]), QByteArray("kept"));

            // Step 10: "show in folder" reveals the file with the quote and the semicolon and
            // runs nothing.
            QStringList revealed;
            int foldersOpened = 0;
            FileRevealer::setShowItemsCall([&](const QStringList& uris) {
                revealed << uris;
                return true;
            });
            FileRevealer::setFolderOpener([&](const QUrl&) {
                ++foldersOpened;
                return true;
            });
            const int odd = shownPictures.indexOf(oddName);
            ASSERT_GE(odd, 0);
            bool menuUsed = false;
            QTimer::singleShot(0, [&] {
                liveclient::WaitUntil(
                    [&] {
                        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                        if (menu == nullptr) return false;
                        for (QAction* action : menu->actions()) {
                            if (action->text() != LoadStringFromID(kShowInFolder)) continue;
                            menuUsed = true;
                            click(menu, menu->actionGeometry(action).center());
                            return true;
                        }
                        return false;
                    },
                    kWaitMs);
            });
            click(pictures.grid, pictures.cell(odd).center(), Qt::NoModifier, Qt::RightButton);
            EXPECT_TRUE(liveclient::WaitUntil([&] { return menuUsed && !revealed.isEmpty(); }, kWaitMs));
            ASSERT_EQ(revealed.size(), 1);
            EXPECT_EQ(QUrl(revealed[0]).toLocalFile(), oddPicture);
            EXPECT_EQ(foldersOpened, 0);
            EXPECT_FALSE(QFileInfo::exists(QStringLiteral("revealed-ran")));
            EXPECT_FALSE(QFileInfo::exists(appFolder + QStringLiteral("/revealed-ran")));
            FileRevealer::setShowItemsCall(nullptr);
            FileRevealer::setFolderOpener(nullptr);

            // Step 11: with the device logged out nothing converts.
            device()->logout();
            click(tabs->tabBar(), tabs->tabBar()->tabRect(1).center());
            videos.searchWindow(from, to);
            selectCells(videos, {0});
            const QString refused = target.filePath(QStringLiteral("refused.avi"));
            answerFileDialogs(refused);
            const QString chosen = QDir::toNativeSeparators(videos.grid->getSelectedFiles().value(0));
            markToast();
            click(saveButton);
            const QString notLoggedIn = LoadStringFromID(kDeviceNotLoggedIn).arg(chosen);
            EXPECT_TRUE(liveclient::WaitUntil([&] { return lastToast() == notLoggedIn; }, 5000)) << lastToast().toStdString();
            EXPECT_FALSE(QFileInfo::exists(refused));
            VNFileDialog::setRunner(nullptr);
        },
        options);
}

// The largest of the files under a folder that the client keeps writing (its databases and
// settings).
qint64 largestWrittenFile(const QString& folder)
{
    qint64 largest = 0;
    QDirIterator it(folder, {QStringLiteral("*.db"), QStringLiteral("*.ini"), QStringLiteral("*.db-journal")},
                    QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) largest = std::max(largest, QFileInfo(it.next()).size());
    return largest;
}

// Holds this process's file size limit (the client ignores the signal a write past it would
// raise, so the write fails instead) and gives the old one back.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = rlim_t(bytes);
        m_set = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    bool set() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
};

// A disk that fills during a conversion stands in as a file size limit below the target's size
// and above every other file the client writes meanwhile: the player's failed write ends the
// conversion as failed, with its toast, the waiting dialog gone and no partial target left.
TEST(FileManagementClient, AConversionOntoADiskThatFillsFailsAndLeavesNoTarget)
{
    liveclient::Options options;
    options.recordFiles = {"0,20240710,08:00:00,600,mp4,playback"};
    runClient(
        [&](Live& live) {
            const QString appFolder = live.run.folder();
            vnChannelData* first = live.channels.at(0);
            const QString source = homeFile(appFolder + QStringLiteral("/video"), "Manual Record", first->m_nID, 3,
                                            QStringLiteral("IP1_127.0.0.1_%1").arg(live.run.port()),
                                            QStringLiteral("080000"), "mp4");
            ASSERT_TRUE(QFileInfo::exists(source)) << source.toStdString();

            QString why;
            ASSERT_TRUE(liveclient::clickHomeTile("m_pBtnFileManege", &why)) << why.toStdString();
            Widget_FileManagement* page = shownPage();
            ASSERT_NE(page, nullptr);
            auto* tree = page->findChild<VnTreeView*>();
            auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
            auto* saveButton = page->findChild<QAbstractButton*>(QStringLiteral("m_pSaveAsBtn"));
            ASSERT_TRUE(tree != nullptr && tabs != nullptr && saveButton != nullptr);
            click(tabs->tabBar(), tabs->tabBar()->tabRect(1).center());
            const Panel videos = Panel::of(tabs->widget(1));
            ASSERT_TRUE(videos.complete());
            tree->expandAll();
            auto* proxy = qobject_cast<QSortFilterProxyModel*>(tree->model());
            ASSERT_NE(proxy, nullptr);
            const QModelIndex row = proxy->mapFromSource(Model_ServiceLocator::getGroupModel()->indexFromObject(first));
            ASSERT_TRUE(row.isValid());
            tree->scrollTo(row);
            click(tree->viewport(), tree->visualRect(row).center());
            videos.searchWindow(QDateTime(kDay, QTime(8, 0, 0)), QDateTime(kDay, QTime(9, 0, 0)));
            ASSERT_EQ(videos.shownFiles(), QStringList{QFileInfo(source).fileName()});
            selectCells(videos, {0});

            QTemporaryDir target;
            ASSERT_TRUE(target.isValid());
            const QString avi = target.filePath(QStringLiteral("full.avi"));
            answerFileDialogs(avi);
            // Room for what the client itself writes meanwhile (its database grows a little),
            // and for a third of the recording.
            const qint64 limit = largestWrittenFile(appFolder) + 512 * 1024;
            ASSERT_GT(QFileInfo(source).size(), 2 * limit) << "the recording is too short to fill the limit";
            // A dialog that would never end is closed, so that the test fails instead of hanging.
            bool hung = false;
            QTimer guard;
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, [&hung] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (qobject_cast<WaitingDialog*>(w) != nullptr && w->isVisible()) {
                        hung = true;
                        w->close();
                    }
                }
            });
            guard.start(90000);
            markToast();
            QElapsedTimer took;
            {
                FileSizeLimit full(limit);
                ASSERT_TRUE(full.set());
                took.start();
                click(saveButton);
            }
            guard.stop();
            EXPECT_FALSE(hung) << "the waiting dialog stayed up";
            EXPECT_LT(took.elapsed(), 30000);
            EXPECT_EQ(lastToast(), LoadStringFromID(kNotConverted));
            EXPECT_NE(Msg()->popup() != nullptr ? Msg()->popup()->kind() : -1, int(Widget_Popup::KindRecord))
                << "announced as a saved file";
            for (QWidget* w : QApplication::topLevelWidgets()) {
                EXPECT_FALSE(qobject_cast<WaitingDialog*>(w) != nullptr && w->isVisible()) << "a waiting dialog is left";
            }
            EXPECT_FALSE(QFileInfo::exists(avi)) << "the partial target is left";
            EXPECT_TRUE(QFileInfo::exists(source));
            VNFileDialog::setRunner(nullptr);
        },
        options);
}

// A quit by signal while a one-hour recording converts: the quit ends the waiting dialog, the
// conversion ends unfinished with its message, and no partial target is left.
TEST(FileManagementClient, AQuitBySignalDuringAConversionLeavesNoPartialTarget)
{
    liveclient::Options options;
    options.recordFiles = {"0,20240710,08:00:00,3600,mp4,playback"};
    runClient(
        [&](Live& live) {
            vnChannelData* first = live.channels.at(0);
            const QString source = homeFile(live.run.folder() + QStringLiteral("/video"), "Manual Record", first->m_nID,
                                            3, QStringLiteral("IP1_127.0.0.1_%1").arg(live.run.port()),
                                            QStringLiteral("080000"), "mp4");
            ASSERT_TRUE(QFileInfo::exists(source)) << source.toStdString();
            QString why;
            ASSERT_TRUE(liveclient::clickHomeTile("m_pBtnFileManege", &why)) << why.toStdString();
            Widget_FileManagement* page = shownPage();
            ASSERT_NE(page, nullptr);
            auto* tree = page->findChild<VnTreeView*>();
            auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
            auto* saveButton = page->findChild<QAbstractButton*>(QStringLiteral("m_pSaveAsBtn"));
            ASSERT_TRUE(tree != nullptr && tabs != nullptr && saveButton != nullptr);
            click(tabs->tabBar(), tabs->tabBar()->tabRect(1).center());
            const Panel videos = Panel::of(tabs->widget(1));
            ASSERT_TRUE(videos.complete());
            tree->expandAll();
            auto* proxy = qobject_cast<QSortFilterProxyModel*>(tree->model());
            ASSERT_NE(proxy, nullptr);
            const QModelIndex row = proxy->mapFromSource(Model_ServiceLocator::getGroupModel()->indexFromObject(first));
            ASSERT_TRUE(row.isValid());
            tree->scrollTo(row);
            click(tree->viewport(), tree->visualRect(row).center());
            videos.searchWindow(QDateTime(kDay, QTime(8, 0, 0)), QDateTime(kDay, QTime(9, 0, 0)));
            ASSERT_EQ(videos.shownFiles(), QStringList{QFileInfo(source).fileName()});
            selectCells(videos, {0});

            QTemporaryDir target;
            ASSERT_TRUE(target.isValid());
            const QString avi = target.filePath(QStringLiteral("quit.avi"));
            answerFileDialogs(avi);
            // The signal comes once the conversion runs behind its waiting dialog.
            bool signalled = false;
            bool targetMade = false;
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (!signalled && qobject_cast<WaitingDialog*>(w) != nullptr && w->isVisible()) {
                        signalled = true;
                        targetMade = QFileInfo::exists(avi);
                        ::raise(SIGTERM);
                    }
                }
            });
            watch.start(20);
            click(saveButton);
            watch.stop();
            ASSERT_TRUE(signalled) << "no waiting dialog showed";
            EXPECT_TRUE(targetMade) << "the conversion had not begun its target";
            EXPECT_FALSE(QFileInfo::exists(avi)) << "the partial target is left";
            EXPECT_EQ(lastToast(), LoadStringFromID(kNotConverted));
            EXPECT_TRUE(QFileInfo::exists(source));
            MainWindow* window = Model_ServiceLocator::m_hMainWnd;
            EXPECT_TRUE(liveclient::WaitUntil([window] { return window == nullptr || !window->isVisible(); }, 60000))
                << "the client did not quit";
            VNFileDialog::setRunner(nullptr);
        },
        options);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    liveview_client::setArguments(argc, argv);
    return RUN_ALL_TESTS();
}
