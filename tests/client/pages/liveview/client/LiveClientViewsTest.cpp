// Saved views in the whole client: the operator saves the grid as a view in the view tree,
// shows it again with a double-click after stopping everything, and builds a tree of groups
// and views that a later start shows the same. The client's database file (read over a
// connection of the test's own) and what the simulator was asked to stream are the evidence.

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDirIterator>
#include <QDialog>
#include <QMenu>
#include <QSqlRecord>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QUuid>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "LiveClientSupport.h"
#include "PreviewVideoFrame.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VNView.h"
#include "VNWindBase.h"
#include "XmlLanguage.h"
#include "previewtreelist.h"
#include "vnChannelData.h"
#include "vnTreeItem.h"
#include "vnTreeViewModel.h"

// A named namespace: the unity build joins this file with others that have helpers of the
// same names in their anonymous namespaces.
namespace liveclient_views {

using namespace liveview_client;

constexpr char kTreeTest[] = "LiveClientViews.TheTreeFollowsItsEditsAndAStart";
constexpr char kPhaseVariable[] = "VN_LIVE_VIEWS_PHASE";
constexpr char kFolderVariable[] = "VN_LIVE_VIEWS_FOLDER";

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : std::string();
}

QStringList views(const QString& folder)
{
    return databaseRows(folder, QStringLiteral("SELECT g.Name, coalesce(p.Name, '-'), g.ScreenIndex, g.type FROM TTreeGroup g "
                                       "LEFT JOIN TTreeGroup p ON p.ID = g.ParentID ORDER BY g.ID"));
}

// Deletes are queued on the client's database thread: the file shows them a little later.
void expectViews(const QString& folder, const QStringList& expected)
{
    liveclient::WaitUntil([&] { return views(folder) == expected; }, 5000);
    EXPECT_EQ(views(folder), expected);
}

QStringList viewChannels(const QString& folder)
{
    return databaseRows(folder, QStringLiteral("SELECT g.Name, c.ChID, c.VideoIndex, c.ChStream FROM TTreeChannel c "
                                       "JOIN TTreeGroup g ON g.ID = c.GroupID ORDER BY c.ID"));
}

previewtreelist* panel(Live& live)
{
    return live.page->viewTree();
}

QModelIndex find(previewtreelist* tree, const QString& name)
{
    const QModelIndexList hits = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, name, 1,
                                                      Qt::MatchExactly | Qt::MatchRecursive);
    return hits.isEmpty() ? QModelIndex() : hits.first();
}

void click(previewtreelist* tree, const QString& name, bool twice = false)
{
    const QModelIndex index = find(tree, name);
    ASSERT_TRUE(index.isValid()) << name.toStdString();
    tree->scrollTo(index);
    const QPoint at = tree->visualRect(index).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    if (twice) QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// Name dialogs type the given names in turn and press OK (Cancel when the name is refused).
void answerNames(QStringList names)
{
    VNWindBase::setDialogRunner([names](QDialog& dialog) mutable {
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>(QStringLiteral("tablebtn"));
        if (edit == nullptr || buttons.size() != 2 || names.isEmpty()) {
            ADD_FAILURE() << "an unexpected dialog";
            return -1;
        }
        dialog.setResult(0);
        edit->clear();
        QTest::keyClicks(edit, names.takeFirst());
        buttons.at(0)->click();
        if (dialog.result() == 0) buttons.at(1)->click();
        return dialog.result();
    });
}

QToolButton* saveButton(Live& live)
{
    return live.page->findChild<QToolButton*>(QStringLiteral("m_pBtnSaveView"));
}

// The grid with channels 0 and 1 saved as "Lobby" under "Views"; with a view selected the
// button refuses. After stop-all a double-click on "Lobby" opens both on their saved sub
// stream; a view naming a channel that no longer exists opens the others.
TEST(LiveClientViews, SaveAndShowAView)
{
    runClient([](Live& live) {
        liveclient::Run& run = live.run;
        VNVideoScreen* grid = live.grid;
        previewtreelist* tree = panel(live);
        ASSERT_NE(tree, nullptr);
        const QString folder = run.folder();
        for (int i = 0; i < 2; ++i) {
            grid->setSelectedVideo(grid->m_videos.at(i));
            grid->openChannel(live.channels.at(i));
            ASSERT_TRUE(waitPaints(grid->m_videos.at(i))) << "cell " << i;
        }
        click(tree, QStringLiteral("Views"));
        answerNames({QStringLiteral("Lobby")});
        saveButton(live)->click();
        EXPECT_EQ(views(folder), (QStringList{"Views|-|0|1", "Lobby|Views|1|0"}));
        const QString ch0 = QString::number(live.channels.at(0)->m_nID);
        const QString ch1 = QString::number(live.channels.at(1)->m_nID);
        EXPECT_EQ(viewChannels(folder), (QStringList{"Lobby|" + ch0 + "|0|1", "Lobby|" + ch1 + "|1|1"}));

        click(tree, QStringLiteral("Lobby"));
        saveButton(live)->click();
        EXPECT_EQ(lastToast(), LoadStringFromID(previewtreelist::kTextNoGroup));
        EXPECT_EQ(views(folder).size(), 2);
        VNWindBase::setDialogRunner(nullptr);

        live.page->doStopAllClicked();
        ASSERT_TRUE(liveclient::WaitUntil([&] { return run.sim().ActiveStreamCount() == 0; }, 10000));
        const size_t before = run.sim().Openings().size();
        click(tree, QStringLiteral("Lobby"), true);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return run.sim().Openings().size() == before + 2; }, 10000));
        std::vector<std::string> seen = openings(run.sim());
        seen.erase(seen.begin(), seen.begin() + std::min(before, seen.size()));
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<std::string>{"opening: channel 0 sub stream over tcp",
                                                  "opening: channel 1 sub stream over tcp"}));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(grid->m_videos.at(i)->m_pChannel, live.channels.at(i));
            EXPECT_TRUE(waitPaints(grid->m_videos.at(i))) << "cell " << i;
        }

        // A view as a merged backup may hold it: window 0 names a channel ID no channel has,
        // window -1 and window 500 name no cell, and its layout slot is none. Window 1 still
        // opens, in the layout the grid had.
        click(tree, QStringLiteral("Views"));
        const int layout = live.page->m_nLayoutIndex;
        auto* gone = new vnTreeItem(nullptr);
        gone->m_strName = QStringLiteral("Gone");
        gone->m_nLayoutIndex = 99;
        gone->m_chMap[-1] = ViewChInfo{live.channels.at(3)->m_nID, 1};
        gone->m_chMap[0] = ViewChInfo{987654321, 1};
        gone->m_chMap[1] = ViewChInfo{live.channels.at(2)->m_nID, 1};
        gone->m_chMap[500] = ViewChInfo{live.channels.at(0)->m_nID, 1};
        tree->addoralter(gone, previewtreelist::kOpNewView);
        click(tree, QStringLiteral("Gone"), true);
        EXPECT_TRUE(waitPaints(grid->m_videos.at(1)));
        EXPECT_EQ(live.page->m_nLayoutIndex, layout);
        EXPECT_EQ(grid->m_videos.at(1)->m_pChannel, live.channels.at(2));
        for (int i = 0; i < grid->m_videos.size(); ++i) {
            if (i != 1) EXPECT_EQ(grid->m_videos.at(i)->m_pChannel, nullptr) << "cell " << i;
        }

        // A tour's view shows the same way, on its own stream, and becomes the page's view.
        VNView step;
        step.m_nLayoutIndex = layout;
        step.m_chMap[0] = ViewChInfo{live.channels.at(3)->m_nID, 0};
        const size_t opened = run.sim().Openings().size();
        live.page->OnSwitchScreenViewRsp(&step);
        EXPECT_EQ(live.page->m_pCurView, &step);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return run.sim().Openings().size() == opened + 1; }, 10000));
        EXPECT_EQ(openings(run.sim()).back(), "opening: channel 3 main stream over tcp");
        EXPECT_TRUE(waitPaints(grid->m_videos.at(0)));
        EXPECT_EQ(grid->m_videos.at(1)->m_pChannel, nullptr);
        live.page->m_pCurView = nullptr;
    });
}

// First start: "Floor" under "Views", a saved grid "Hall" in it, "Floor" renamed "Level",
// a group "Temp" made and deleted (its name is free again). The next start shows the same.
void buildTree(Live& live)
{
    previewtreelist* tree = panel(live);
    ASSERT_NE(tree, nullptr);
    const QString folder = live.run.folder();
    const auto menu = [tree](const QString& on, int action) {
        const QModelIndex index = find(tree, on);
        ASSERT_TRUE(index.isValid()) << on.toStdString();
        const QPoint at = tree->visualRect(index).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
        tree->contextMenu()->hide();
        tree->contextMenu()->actions().at(action)->trigger();
    };
    answerNames({QStringLiteral("Floor"), QStringLiteral("Hall"), QStringLiteral("Level"), QStringLiteral("Temp"),
                 QStringLiteral("Temp")});
    menu(QStringLiteral("Views"), 1);
    live.grid->setSelectedVideo(live.grid->m_videos.at(0));
    live.grid->openChannel(live.channels.at(3));
    click(tree, QStringLiteral("Floor"));
    saveButton(live)->click();
    menu(QStringLiteral("Floor"), 2);
    menu(QStringLiteral("Views"), 1);
    expectViews(folder, QStringList{"Views|-|0|1", "Level|Views|0|1", "Hall|Level|1|0", "Temp|Views|0|1"});
    menu(QStringLiteral("Temp"), 3);
    expectViews(folder, QStringList{"Views|-|0|1", "Level|Views|0|1", "Hall|Level|1|0"});
    menu(QStringLiteral("Views"), 1);
    expectViews(folder, QStringList{"Views|-|0|1", "Level|Views|0|1", "Hall|Level|1|0", "Temp|Views|0|1"});
    VNWindBase::setDialogRunner(nullptr);
    menu(QStringLiteral("Temp"), 3);
    expectViews(folder, QStringList{"Views|-|0|1", "Level|Views|0|1", "Hall|Level|1|0"});
}

void expectTree(Live& live)
{
    previewtreelist* tree = panel(live);
    ASSERT_NE(tree, nullptr);
    QStringList shown;
    for (const QString& name : {QStringLiteral("Views"), QStringLiteral("Level"), QStringLiteral("Hall")}) {
        const QModelIndex index = find(tree, name);
        shown << (index.isValid() ? name + "<" + index.parent().data().toString() : QString());
    }
    EXPECT_EQ(shown, (QStringList{"Views<", "Level<Views", "Hall<Level"}));
    EXPECT_EQ(tree->model()->rowCount(find(tree, QStringLiteral("Views"))), 1);
    const vnTreeItem* hall = tree->treeModel()->itemFromIndex(find(tree, QStringLiteral("Hall")));
    ASSERT_EQ(hall->m_chMap.size(), 1);
    EXPECT_EQ(hall->m_chMap.value(0).m_nChID, live.channels.at(3)->m_nID);
}

TEST(LiveClientViews, TheTreeFollowsItsEditsAndAStart)
{
    const std::string phase = env(kPhaseVariable);
    if (!phase.empty()) {
        liveclient::Options options;
        options.folder = QString::fromStdString(env(kFolderVariable));
        liveclient::Run run(options);
        QString error;
        ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
        runClient(run, phase == "build" ? buildTree : expectTree);
        return;
    }
    if (env("DISPLAY").empty()) GTEST_SKIP() << "no X display";
    liveclient::Run run;
    QString error;
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    const std::string folder = std::string(kFolderVariable) + "=" + run.folder().toStdString();
    ASSERT_EQ(runChild(kTreeTest, {std::string(kPhaseVariable) + "=build", folder}), 0);
    EXPECT_EQ(runChild(kTreeTest, {std::string(kPhaseVariable) + "=show", folder}), 0);
}

}  // namespace liveclient_views
