// The file-management page and its two search panels over a small shared tree (a top group
// with a channel, a nested group with two channels, one of them with a wide 64-bit id, and an
// empty group), with its real picture grids and file worker on temporary folders (offscreen).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "DeviceIteminfo.h"
#include "FileDialogRunnerScope.h"
#include "FileManagementWork.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "ResFun.h"
#include "TreeTestSupport.h"
#include "VNAppSettings.h"
#include "VNEquipmentModel.h"
#include "VNPictureView.h"
#include "VnTreeView.h"
#include "Widget_FileManagement.h"
#include "Widget_FileSearch_Paging.h"
#include "Widget_FileSearch_Picture.h"
#include "Widget_FileSearch_Video.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"
#include "ui_Widget_FileManagement.h"
#include "ui_Widget_FileSearch.h"
#include "ui_Widget_FileSearch_Paging.h"

// Checks how the page, its two search panels and the file worker hand data to one another:
// criteria become a search request, a result list fills the grid of the current tab, and a
// selection goes on to be deleted, copied or converted. The fixture builds page, tree and device
// list anew for a test and publishes settings and device list through global state. Tests click
// widgets or emit signals themselves, then read the outcome from signals, the grid and the last
// toast. The toast has to be marked before the step under test, or an older text could pass for
// its answer.
Q_DECLARE_METATYPE(QList<quint64>)

namespace {

constexpr quint64 kTop = 1;
constexpr quint64 kRegion = 4;
constexpr quint64 kSite = 2;
constexpr quint64 kDevice = 41;
constexpr quint64 kEmpty = 3;
constexpr quint64 kTopChannel = 101;
constexpr quint64 kSiteChannel = 102;
// Cut to 32 bits this id would become 5, which belongs to no node of the tree, so code that
// narrows ids shows up as a missing or wrong channel.
constexpr quint64 kWideChannel = Q_UINT64_C(8589934597);  // 2^33 + 5
// 3 x 3 cells of 186 x 137 with 9 pixel margins.
const QSize kGridSize(600, 450);

// Empty means that no popup exists yet, which differs from the "-" left by markToasts(). Comparing
// with "-" therefore checks that nothing was announced since the mark.
QString lastToast()
{
    Widget_Popup* popup = Msg()->popup();
    return popup == nullptr ? QString() : popup->text();
}

void markToasts()
{
    *Msg() << ToastKind::Notice << QStringLiteral("-");
}

QList<quint64> idsOf(const VNFileSearch& request)
{
    return request.channelIDs;
}

// Cells count row by row from the top left. The steps 195 and 146 are a cell plus one margin, and
// 93 and 68 lead to its middle: cell 4 gives (9 + 195 + 93, 9 + 146 + 68) = (297, 223). This holds
// only for a grid of kGridSize, which makePage() fixes.
QPoint cellCentre(int cell)
{
    return QPoint(9 + (cell % 3) * 195 + 93, 9 + (cell / 3) * 146 + 68);
}

class FilePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        InitXmlLanguage(QStringLiteral(VN_SOURCE_DIR "/resources/lang/ENU.xml"));
        VNAppSettings* settings = Model_ServiceLocator::getSettings();
        ASSERT_NE(settings, nullptr);
        // Both search folders lie in the temporary home, apart from the folder "found" that
        // makeFiles() writes to. A real search run by the page thus comes back empty whatever
        // files a test has made.
        settings->filePicture.setValue(home.path() + QStringLiteral("/picture"));
        settings->fileVideo.setValue(home.path() + QStringLiteral("/video"));
        // The tree lists only channels whose device is in the device list.
        auto* device = new DeviceIteminfo(false, nullptr);
        device->ID = kDevice;
        device->Name = QStringLiteral("Gate");
        device->ChannelNum = 3;
        // Map and list hold the same pointer. TearDown() deletes through the list alone, so the
        // device is freed once.
        devices.m_devMap.insert(kDevice, device);
        devices.m_devList.append(device);
        Model_ServiceLocator::vn_equipmentModel = &devices;
        tree = std::make_unique<treetest::CheckedTree>();
        // Nests the groups as Top > Region > Site, with Empty beside Region. Region has one
        // channel of its own and reaches two more through Site, so a search on it shows whether
        // sub-groups are followed. Top has none directly.
        tree->load({{kTop, 0, "Top"}, {kRegion, kTop, "Region"}, {kSite, kRegion, "Site"}, {kEmpty, kTop, "Empty"}},
                   {{kTopChannel, kRegion, kDevice, 0}, {kSiteChannel, kSite, kDevice, 1},
                    {kWideChannel, kSite, kDevice, 2}});
        makePage();
    }

    void makePage()
    {
        // The old page goes before the new one is built, so two pages never share the tree.
        // Pointers to panels, forms or the worker taken before this call are dangling afterwards
        // and have to be fetched again.
        page.reset();
        page = std::make_unique<Widget_FileManagement>(nullptr);
        for (Widget_FileSearch* panel : panels()) panel->pictureView()->setFixedSize(kGridSize);
        page->resize(1200, 900);
        page->show();
        QApplication::processEvents();
        markToasts();
    }

    void TearDown() override
    {
        page.reset();
        tree.reset();
        // Page and tree are gone by now, and the global pointer is cleared before the device is
        // deleted, so nothing can reach the freed device through it.
        Model_ServiceLocator::vn_equipmentModel = nullptr;
        qDeleteAll(devices.m_devList);
    }

    // The order matches the tab indexes, 0 for pictures and 1 for videos; tests rely on it when
    // they use a tab number with at().
    QList<Widget_FileSearch*> panels() const { return {page->pictureSearch(), page->videoSearch()}; }

    // A click on the tree row of a node, as the page's tree reports it.
    void clickNode(quint64 id, bool channel)
    {
        vnItemData* node = channel ? static_cast<vnItemData*>(tree->model->getChForID(id))
                                   : static_cast<vnItemData*>(tree->model->getGroupByGrpID(id));
        ASSERT_NE(node, nullptr);
        auto* proxy = qobject_cast<QSortFilterProxyModel*>(page->channelTree()->model());
        ASSERT_NE(proxy, nullptr);
        // The view shows a proxy, so an index of the source model has to be mapped first; a row
        // that the proxy filters out maps to an invalid index. A failed ASSERT leaves only this
        // helper: the calling test runs on with the failure recorded.
        const QModelIndex row = proxy->mapFromSource(tree->model->indexFromObject(node));
        ASSERT_TRUE(row.isValid());
        emit page->channelTree()->clicked(row);
    }

    void showTab(int index) { page->form()->tabWidget->setCurrentIndex(index); }

    // Files with picture or record names in the temporary home.
    QStringList makeFiles(int count, const char* suffix)
    {
        QStringList files;
        for (int i = 0; i < count; ++i) {
            // For i = 1 and the suffix jpg the name is 101_1_1_20240305100001.jpg. Repeated calls
            // give the same names, and opening for writing empties a file that is already there.
            const QString path = home.path() + QStringLiteral("/found/%1_1_1_20240305%2.%3")
                                                   .arg(kTopChannel)
                                                   .arg(100000 + i, 6, 10, QLatin1Char('0'))
                                                   .arg(QLatin1String(suffix));
            QDir().mkpath(home.path() + QStringLiteral("/found"));
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            files << path;
        }
        return files;
    }

    // The files arrive as a search result while the panel's tab is current.
    void showResult(Widget_FileSearch* panel, const QStringList& files)
    {
        // The result carries no hint of the panel it belongs to; the page gives it to the current
        // tab, so the switch must come before the signal.
        showTab(panel == page->pictureSearch() ? 0 : 1);
        emit page->worker()->searchFinishedRequest(files);
        QApplication::processEvents();
    }

    // The first click has no modifier and so replaces an earlier selection; the later ones add to
    // it with Ctrl. The selection keeps the click order: {2, 0} puts the third file before the
    // first.
    void select(Widget_FileSearch* panel, std::initializer_list<int> cells)
    {
        bool first = true;
        for (int cell : cells) {
            QTest::mouseClick(panel->pictureView(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                              cellCentre(cell));
            first = false;
        }
    }

    QTemporaryDir home;
    VNEquipmentModel devices;
    std::unique_ptr<treetest::CheckedTree> tree;
    std::unique_ptr<Widget_FileManagement> page;
};

// ---- The request of a panel -----------------------------------------------------------

struct SearchCase {
    const char* name;
    int pick;  // 0 nothing, 1 group, 2 channel, 3 channel whose group left the tree
    quint64 id;
    int endOffsetSecs;  // end = start + offset
    int toast;          // 0: a request leaves
    // Compared exactly for a channel, but only as a set for a group, whose order is taken from the
    // model.
    QList<quint64> ids;
};

// Each case takes a new page, chooses a target, sets the times and searches once. Equal ends are
// accepted, while an end one second before the start is refused. Empty yields a request without
// channels, whereas Top is refused with the same text as no choice at all.
TEST_F(FilePage, APanelTurnsItsCriteriaIntoOneRequestOrRefuses)
{
    const SearchCase cases[] = {
        {"equal ends", 2, kSiteChannel, 0, 0, {kSiteChannel}},
        {"end before start", 2, kSiteChannel, -1, Widget_FileSearch::kEndBeforeStartText, {}},
        {"nothing chosen", 0, 0, 60, Widget_FileSearch::kNoTargetText, {}},
        {"group gone", 3, kSiteChannel, 60, Widget_FileSearch::kNoTargetText, {}},
        {"empty group", 1, kEmpty, 60, 0, {}},
        {"channel", 2, kWideChannel, 60, 0, {kWideChannel}},
        {"top group", 1, kTop, 60, Widget_FileSearch::kNoTargetText, {}},
        {"group with sub-group", 1, kRegion, 60, 0, {kTopChannel, kSiteChannel, kWideChannel}},
    };
    const QDateTime start(QDate(2024, 3, 5), QTime(8, 0, 0));
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        makePage();
        showTab(1);
        QApplication::processEvents();
        Widget_FileSearch* panel = page->videoSearch();
        vnGroupData* gone = nullptr;
        if (c.pick != 0) clickNode(c.id, c.pick != 1);
        // The clicked channel stays in the tree while its group can no longer be looked up. take()
        // hands back the pointer, and the group is put back right after the search, before an
        // assertion can leave the test, so the next case and the teardown find the tree whole.
        if (c.pick == 3) gone = tree->model->m_groupMap.take(kSite);
        panel->form()->m_pDateTimeEditStart->setDateTime(start);
        panel->form()->m_pDateTimeEditEnd->setDateTime(start.addSecs(c.endOffsetSecs));
        panel->form()->m_pComSearchType->setCurrentIndex(3);
        // An earlier result of one page tells the outcomes apart: a refused search leaves the page
        // count at 1, a sent one brings it to 0.
        panel->pictureView()->addFiles({QStringLiteral("/old/result.rf")});
        markToasts();
        QSignalSpy requests(panel, &Widget_FileSearch::searchFileRequest);

        // No events are processed between this call and the checks, so the request, the search and
        // the toast about its empty result must all be done when it returns.
        panel->doBtnSearchClicked();

        if (gone != nullptr) tree->model->m_groupMap.insert(kSite, gone);
        if (c.toast != 0) {
            EXPECT_EQ(requests.count(), 0);
            EXPECT_EQ(lastToast(), LoadStringFromID(c.toast));
            EXPECT_EQ(panel->pictureView()->pageCount(), 1) << "a refused search keeps the last result";
            continue;
        }
        ASSERT_EQ(requests.count(), 1);
        const auto request = requests.first().first().value<VNFileSearch>();
        QList<quint64> expected = c.ids;
        if (c.pick == 1) {
            // The model's order: depth first in child order.
            expected.clear();
            for (vnChannelData* ch : tree->model->getAllChannel(tree->model->getGroupByGrpID(c.id))) expected << ch->m_nID;
            // The table gives the members and the model gives the order. Without this comparison a
            // model that lost a channel would also shorten the expectation and the case would
            // still pass.
            EXPECT_EQ(QSet<quint64>(expected.begin(), expected.end()), QSet<quint64>(c.ids.begin(), c.ids.end()));
        }
        EXPECT_EQ(idsOf(request), expected);
        EXPECT_EQ(request.channelCount(), quint32(expected.size()));
        EXPECT_EQ(request.searchIn, 0);
        EXPECT_EQ(request.fileKind, 1);
        EXPECT_EQ(request.searchType, 3);
        EXPECT_EQ(panel->currentTypeCode(), 3);
        EXPECT_EQ(Model_ServiceLocator::getQDateTime(request.beginTime), start);
        EXPECT_EQ(Model_ServiceLocator::getQDateTime(request.endTime), start.addSecs(c.endOffsetSecs));
        EXPECT_EQ(panel->pictureView()->pageCount(), 0) << "the grid empties when the request leaves";
        // The page ran the request: the empty folders gave nothing.
        EXPECT_EQ(lastToast(), LoadStringFromID(Widget_FileSearch::kNothingFoundText));
    }
}

TEST_F(FilePage, TypeBoxesOfferTheKindsOfTheirFiles)
{
    // Collects the codes stored with the rows, not the row numbers. The two differ for pictures:
    // code 2 is left out there, so row 2 carries code 3.
    const auto items = [](Widget_FileSearch* panel) {
        QList<int> codes;
        for (int i = 0; i < panel->form()->m_pComSearchType->count(); ++i)
            codes << panel->form()->m_pComSearchType->itemData(i).toInt();
        return codes;
    };
    EXPECT_EQ(items(page->pictureSearch()), (QList<int>{0, 1, 3}));
    EXPECT_EQ(page->pictureSearch()->form()->m_pComSearchType->itemText(2), LoadStringFromID(1));
    EXPECT_EQ(items(page->videoSearch()), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(page->pictureSearch()->form()->m_pLabTab->text(), LoadStringFromID(645));
    EXPECT_EQ(page->videoSearch()->form()->m_pLabTab->text(), LoadStringFromID(646));
    EXPECT_EQ(page->form()->tabWidget->widget(0), page->pictureSearch());
    EXPECT_EQ(page->form()->tabWidget->widget(1), page->videoSearch());
}

// ---- Search-in mode, the tree and the worker --------------------------------------------

TEST_F(FilePage, SearchInModeDisablesTheTreeForItsTab)
{
    Widget_FileSearch* picture = page->pictureSearch();
    QSignalSpy modes(picture, &Widget_FileSearch::searchDelItemRequest);
    // The box starts at row 0, and only a change of row emits the signal: going to 1 sends true
    // and going back sends false, hence exactly two entries.
    picture->form()->m_pComSearch->setCurrentIndex(1);
    EXPECT_FALSE(page->channelTree()->isEnabled());
    picture->form()->m_pComSearch->setCurrentIndex(0);
    EXPECT_TRUE(page->channelTree()->isEnabled());
    ASSERT_EQ(modes.count(), 2);
    EXPECT_TRUE(modes.at(0).at(0).toBool());
    EXPECT_FALSE(modes.at(1).at(0).toBool());
}

// The tree follows the panel of the current tab, while the worker keeps the mode last sent by
// either panel. With the picture panel in row 1, moving to the video tab enables the tree again,
// yet a conversion started there is still refused.
TEST_F(FilePage, TabSwitchFollowsThePanelWhileTheWorkerKeepsItsMode)
{
    // The worker shows its mode by refusing a conversion while it searches deleted channels
    // (635); otherwise a conversion without a chosen group cannot start, and says that its file
    // belongs to no channel of the chosen group (1792).
    Widget_FileSearch* video = page->videoSearch();
    const QStringList files = makeFiles(1, "mp4");
    showResult(video, files);
    // An avi target for an mp4 source makes the save a conversion instead of a plain copy, and
    // only a conversion brings out the two messages.
    const QString target = home.path() + QStringLiteral("/copy.avi");
    FileDialogRunnerScope answer([target](QFileDialog& dialog, const VNFileDialog&) {
        dialog.selectFile(target);
        return int(QDialog::Accepted);
    });
    const auto saveVideo = [&] {
        showTab(1);
        select(video, {0});
        markToasts();
        page->form()->m_pSaveAsBtn->click();
        QApplication::processEvents();
        return lastToast();
    };

    showTab(0);
    page->pictureSearch()->form()->m_pComSearch->setCurrentIndex(1);
    EXPECT_FALSE(page->channelTree()->isEnabled());
    showTab(1);
    EXPECT_TRUE(page->channelTree()->isEnabled());
    EXPECT_EQ(saveVideo(), LoadStringFromID(635));
    showTab(0);
    EXPECT_FALSE(page->channelTree()->isEnabled());

    // The box already stands at 0, and setting the same row would emit nothing, so it passes
    // through 1. The final false takes the worker out of its mode although the picture panel still
    // shows row 1.
    video->form()->m_pComSearch->setCurrentIndex(1);
    video->form()->m_pComSearch->setCurrentIndex(0);
    EXPECT_EQ(saveVideo(), LoadStringFromID(1792).arg(QDir::toNativeSeparators(files.first())));
}

TEST_F(FilePage, DeletedChannelsSearchListsEveryPresentChannelOnce)
{
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "no groups" : "nested groups");
        if (empty) {
            // The page shows the model of the tree, so it has to go before the tree is replaced.
            page.reset();
            tree.reset();
            tree = std::make_unique<treetest::CheckedTree>();
            tree->load({}, {});
            makePage();
        }
        Widget_FileSearch* picture = page->pictureSearch();
        picture->form()->m_pComSearch->setCurrentIndex(1);
        QList<VNFileSearch> sent;
        // The page is the context object, so the connection ends with the page it was made for.
        QObject::connect(page->worker(), &FileManagementWork::searchRequest, page.get(),
                [&sent](const VNFileSearch& request) { sent << request; });
        markToasts();
        picture->findChild<QPushButton*>(QStringLiteral("tablebtn"))->click();
        QApplication::processEvents();

        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent.first().searchIn, 1);
        const QList<quint64> expected = empty ? QList<quint64>{} : QList<quint64>{kTopChannel, kSiteChannel, kWideChannel};
        QList<quint64> got = sent.first().channelIDs;
        // The order is not part of the rule, so it is sorted away. The ids stay in a list because
        // a set would hide a channel sent twice.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        EXPECT_EQ(sent.first().channelCount(), quint32(expected.size()));
        // Nothing lies in the empty folders: the panel says so.
        EXPECT_EQ(lastToast(), LoadStringFromID(Widget_FileSearch::kNothingFoundText));
    }
}

// ---- Results, paging, delete and copy ---------------------------------------------------

TEST_F(FilePage, AResultGoesToTheTabCurrentOnArrival)
{
    const QStringList files = makeFiles(2, "jpg");
    showTab(1);
    emit page->worker()->searchFinishedRequest(files);
    // Two files fit on one page of nine cells, and the count is already right without processing
    // events.
    EXPECT_EQ(page->videoSearch()->pictureView()->pageCount(), 1);
    EXPECT_EQ(page->pictureSearch()->pictureView()->pageCount(), 0);
    showTab(0);
    markToasts();
    emit page->worker()->searchFinishedRequest({});
    EXPECT_EQ(lastToast(), LoadStringFromID(Widget_FileSearch::kNothingFoundText));
    EXPECT_EQ(page->pictureSearch()->pictureView()->pageCount(), 0);
}

TEST_F(FilePage, PagingFollowsTheGridAndAsksForZeroBasedPages)
{
    Widget_FileSearch* picture = page->pictureSearch();
    Ui::Widget_FileSearch_Paging* control = picture->paging()->form();
    EXPECT_TRUE(control->label->isHidden());
    EXPECT_TRUE(control->beginBtn->isHidden());
    EXPECT_TRUE(control->endBtn->isHidden());

    // 25 files on pages of nine make 9 + 9 + 7, so three pages.
    showResult(picture, makeFiles(25, "jpg"));
    EXPECT_EQ(picture->pictureView()->pageCount(), 3);
    EXPECT_FALSE(control->label->isHidden());
    EXPECT_EQ(control->label->text(), QStringLiteral("1/3"));
    EXPECT_EQ(control->spinBox->minimum(), 1);
    EXPECT_EQ(control->spinBox->maximum(), 3);

    QSignalSpy pages(picture->paging(), &Widget_FileSearch_Paging::openPage);
    // The spin box counts from 1 and the grid from 0: entering 3 asks for page 2.
    control->spinBox->setValue(3);
    EXPECT_EQ(control->label->text(), QStringLiteral("3/3"));
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.first().first().toInt(), 2);
    EXPECT_EQ(picture->pictureView()->curPage(), 2);

    // A new search clears both.
    picture->form()->m_pComSearch->setCurrentIndex(1);
    // The deleted-channels mode chosen above needs no tree node. In the normal mode this search
    // would be refused for lack of a target, and a refused search keeps the old pages.
    picture->doBtnSearchClicked();
    QApplication::processEvents();
    EXPECT_EQ(picture->pictureView()->pageCount(), 0);
    EXPECT_TRUE(control->label->isHidden());
    // 0 lies below the minimum of 1 that held with a result, so the range has to be reset along
    // with the value.
    EXPECT_EQ(control->spinBox->value(), 0);
}

TEST_F(FilePage, DeleteRemovesTheSelectionAsRecordsOnlyFromTheVideoTab)
{
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        Widget_FileSearch* panel = panels().at(tab);
        const QStringList files = makeFiles(3, tab == 0 ? "jpg" : "mp4");
        showResult(panel, files);
        QList<QPair<QStringList, bool>> removals;
        // The lambda writes to the list of this round. The connection is kept in a variable and
        // cut at the end of the round, or the signal of the second round would still call it.
        const QMetaObject::Connection probe = QObject::connect(page->worker(), &FileManagementWork::removeFile, page.get(),
                [&removals](const QStringList& list, bool record) { removals.append({list, record}); });

        page->form()->m_pDeleteBtn->click();  // nothing selected: nothing happens
        EXPECT_TRUE(removals.isEmpty());

        // The third one cannot be removed: a folder holding a file stands under its name.
        ASSERT_TRUE(QFile::remove(files.at(2)));
        // QFile::remove() fails on a folder that is not empty, and the name goes on existing. The
        // folder remains for the second round, whose names end in mp4 and so do not collide with
        // it.
        ASSERT_TRUE(QDir().mkpath(files.at(2) + QStringLiteral("/inside")));
        select(panel, {2, 0});
        page->form()->m_pDeleteBtn->click();
        QApplication::processEvents();

        ASSERT_EQ(removals.size(), 1);
        EXPECT_EQ(removals.first().first, (QStringList{files.at(2), files.at(0)}));
        EXPECT_EQ(removals.first().second, tab == 1);
        EXPECT_FALSE(QFile::exists(files.at(0)));
        EXPECT_TRUE(QFile::exists(files.at(1)));
        // The grid drops what went and keeps what is still there.
        panel->pictureView()->setCurPage(0);
        // The two remaining entries have moved up: the second and third file now fill cells 0 and
        // 1.
        select(panel, {0, 1});
        EXPECT_EQ(panel->pictureView()->getSelectedFiles(), (QStringList{files.at(1), files.at(2)}));
        QObject::disconnect(probe);
    }
}

struct CopyCase {
    const char* name;
    int tab;
    QList<int> cells;
    const char* target;  // relative to the home; empty: cancelled
    // 0 covers both an accepted copy and a cancelled dialog; an empty target tells them apart.
    int toast;
    bool folderTarget;
};

// After copySelectFile() the panel lists the selected files in click order with the target last:
// clicks on 1, 0, 2 give files 1, 0, 2 and then "out". A suffix that does not fit the tab, or a
// cancelled dialog, leaves the list empty even if the case before had filled it.
TEST_F(FilePage, CopyListsTheSelectionAndTheTargetOrRefusesTheName)
{
    const CopyCase cases[] = {
        {"three files to a folder", 0, {1, 0, 2}, "out", 0, true},
        {"one record to a record name", 1, {1}, "copy.rf", 0, false},
        {"one record to a picture name", 1, {0}, "copy.txt", Widget_FileSearch::kBadCopyNameText, false},
        {"one picture to a picture name", 0, {0}, "copy.png", 0, false},
        {"one picture to a record name", 0, {0}, "copy.mp4", Widget_FileSearch::kBadCopyNameText, false},
        {"cancelled", 0, {0}, "", 0, false},
    };
    QDir().mkpath(home.path() + QStringLiteral("/out"));
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Widget_FileSearch* panel = panels().at(c.tab);
        // Cases on the same tab reuse the same file names, so the old entries and their selection
        // are dropped before the new result arrives.
        panel->pictureView()->clear();
        const QStringList files = makeFiles(3, c.tab == 0 ? "jpg" : "rf");
        showResult(panel, files);
        for (int i = 0; i < c.cells.size(); ++i) {
            QTest::mouseClick(panel->pictureView(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              cellCentre(c.cells.at(i)));
        }
        const QString target = *c.target ? home.path() + QLatin1Char('/') + QLatin1String(c.target) : QString();
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        QStringList filters;
        FileDialogRunnerScope answer([&](QFileDialog& dialog, const VNFileDialog& wrapper) {
            mode = wrapper.m_fileMode;
            filters = wrapper.m_filters;
            // The dialog opens in the folder of the selected files, not in the configured picture
            // or video folder.
            EXPECT_EQ(wrapper.m_strDir, home.path() + QStringLiteral("/found"));
            if (target.isEmpty()) return int(QDialog::Rejected);
            dialog.selectFile(target);
            return int(QDialog::Accepted);
        });
        markToasts();
        panel->copySelectFile();

        // Several files can only go to a folder, while a single one may be given a new name.
        EXPECT_EQ(mode, c.cells.size() > 1 ? QFileDialog::Directory : QFileDialog::AnyFile);
        EXPECT_EQ(filters.size(), c.tab == 0 ? 4 : 3);
        QStringList expected;
        if (c.toast == 0 && !target.isEmpty()) {
            for (int cell : c.cells) expected << files.at(cell);
            expected << target;
        }
        EXPECT_EQ(panel->getSelectFiles(), expected);
        EXPECT_EQ(lastToast(), c.toast != 0 ? LoadStringFromID(c.toast) : QStringLiteral("-"));
    }
}

// Saving one file starts as a plain copy of it: the dialog's chosen filter is the file's own
// suffix and its name is filled in; saving several asks for a folder only.
TEST_F(FilePage, SaveDialogOfOneFileStartsWithItsOwnSuffixAndName)
{
    struct Case {
        int tab;
        const char* suffix;
        const char* filter;
    } cases[] = {{1, "mp4", "*.mp4"}, {1, "avi", "*.avi"}, {1, "rf", "*.rf"}, {0, "jpg", "*.jpg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.suffix);
        Widget_FileSearch* panel = panels().at(c.tab);
        panel->pictureView()->clear();
        const QStringList files = makeFiles(1, c.suffix);
        showResult(panel, files);
        QTest::mouseClick(panel->pictureView(), Qt::LeftButton, Qt::NoModifier, cellCentre(0));
        QString chosenFilter;
        QStringList filters;
        QString name;
        // Reads what the dialog was prepared with before anything is chosen in it, then rejects,
        // so no copy starts.
        FileDialogRunnerScope answer([&](QFileDialog& dialog, const VNFileDialog& wrapper) {
            filters = wrapper.m_filters;
            chosenFilter = dialog.selectedNameFilter();
            // value(0) yields an empty string when the dialog has no file filled in, so the name
            // check below fails instead of the access.
            name = dialog.selectedFiles().value(0);
            return int(QDialog::Rejected);
        });
        panel->copySelectFile();
        EXPECT_EQ(chosenFilter.toStdString(), c.filter);
        EXPECT_EQ(filters.value(0).toStdString(), c.filter);
        EXPECT_EQ(filters.size(), c.tab == 0 ? 4 : 3) << "every filter is still offered";
        EXPECT_EQ(QFileInfo(name).fileName(), QFileInfo(files.at(0)).fileName());
    }
}

TEST_F(FilePage, ShowOrHideTwiceReturnsToTheFirstState)
{
    auto* button = page->findChild<QAbstractButton*>(QStringLiteral("showorhide"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, static_cast<QAbstractButton*>(page->form()->m_pBtnShow));
    // Icons cannot be compared directly, so both sides are drawn at 8 x 8 and compared as images.
    const auto picture = [](const char* name) {
        return QIcon(ResFun::GetPngResUrlByName(QLatin1String(name), true, QStringLiteral("svg"))).pixmap(8, 8).toImage();
    };
    const auto shown = [&] { return button->icon().pixmap(8, 8).toImage(); };
    // Guards the checks below: if a drawing were missing, or both looked alike, comparing the
    // button with them would prove nothing.
    ASSERT_FALSE(picture("preview/show").isNull());
    EXPECT_NE(picture("preview/show"), picture("preview/hide"));
    QFrame* panel = page->form()->m_pGroupTreeWidget;
    EXPECT_TRUE(panel->isVisible());
    // The icon names what the next click does, not the present state: a visible tree panel shows
    // "hide".
    EXPECT_EQ(shown(), picture("preview/hide"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(shown(), picture("preview/show"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(shown(), picture("preview/hide"));
}

}  // namespace
