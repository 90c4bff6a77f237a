// The live page's panel of saved views over the real tables: the menu's actions per node,
// groups made, renamed and deleted, grids saved as views and views changed, with the rows,
// the shown tree and the name list following; and what a double-click opens.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include <functional>
#include <memory>
#include <vector>

#include "LiveTestSupport.h"
#include "ViewTreeTestSupport.h"
#include "VNView.h"
#include "ViewTreeText.h"
#include "WorkerQueries.h"
#include "XmlLanguage.h"
#include "previewtreelist.h"
#include "vnTreeItem.h"
#include "vnTreeViewModel.h"

using namespace viewtreetest;

namespace {

enum Action { kNew = 0, kNewGroup = 1, kAlter = 2, kDelete = 3 };

class PreviewTreeListTest : public ViewTreeTest
{
protected:
    std::unique_ptr<previewtreelist> makePanel()
    {
        auto panel = std::make_unique<previewtreelist>(nullptr);
        panel->resize(300, 400);
        panel->show();
        return panel;
    }

    static QModelIndex find(previewtreelist& panel, const QString& name)
    {
        const QModelIndexList hits = panel.model()->match(panel.model()->index(0, 0), Qt::DisplayRole, name, 1,
                                                          Qt::MatchExactly | Qt::MatchRecursive);
        return hits.isEmpty() ? QModelIndex() : hits.first();
    }

    // Opens the menu on the node with that name (empty space for an empty name) and returns
    // which of its actions are on, as "new,group,change,delete" flags.
    static QString menuOn(previewtreelist& panel, const QString& name)
    {
        QPoint at(5, panel.viewport()->height() - 5);
        if (!name.isEmpty()) {
            const QModelIndex index = find(panel, name);
            EXPECT_TRUE(index.isValid()) << name.toStdString();
            at = panel.visualRect(index).center();
        }
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, panel.viewport()->mapToGlobal(at));
        QApplication::sendEvent(panel.viewport(), &event);
        panel.contextMenu()->hide();
        QString flags;
        for (QAction* action : panel.contextMenu()->actions()) {
            flags += action->isEnabled() ? '1' : '0';
        }
        return flags;
    }

    static void trigger(previewtreelist& panel, const QString& on, Action action)
    {
        menuOn(panel, on);
        panel.contextMenu()->actions().at(action)->trigger();
    }

    static void select(previewtreelist& panel, const QString& name)
    {
        const QModelIndex index = find(panel, name);
        ASSERT_TRUE(index.isValid()) << name.toStdString();
        emit panel.clicked(index);
    }

    // A grid saved with two channels on windows 0 and 1, as the live page hands it over.
    static void saveGrid(previewtreelist& panel, int layout = 1)
    {
        auto* node = new vnTreeItem(nullptr);
        node->m_nLayoutIndex = layout;
        node->m_chMap[0] = ViewChInfo{10, 1};
        node->m_chMap[1] = ViewChInfo{11, 1};
        panel.addoralter(node, previewtreelist::kOpSaveGrid);
    }

    static QString shown(previewtreelist& panel) { return viewtest::TreeText(*panel.model(), QModelIndex()); }
};

// The menu's actions for each kind of place it opens on.
TEST_F(PreviewTreeListTest, MenuActionsPerNode)
{
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO TTreeGroup(ID,Name,ParentID,ScreenIndex,type) VALUES "
                                               "(2,'Floor',1,0,1),(3,'Lobby',2,1,0)")));
    auto panel = makePanel();
    const QStringList texts = {LoadStringFromID(1369), LoadStringFromID(1370), LoadStringFromID(1371), LoadStringFromID(54)};
    QStringList actual;
    for (QAction* action : panel->contextMenu()->actions()) {
        actual << action->text();
    }
    EXPECT_EQ(actual, texts);
    struct Case {
        const char* on;
        const char* flags;
    };
    for (const Case& c : {Case{"", "0100"}, Case{"Views", "0100"}, Case{"Floor", "1111"}, Case{"Lobby", "0011"}}) {
        EXPECT_EQ(menuOn(*panel, QString::fromLatin1(c.on)), QString::fromLatin1(c.flags)) << c.on;
    }
    // Actions other than new group need a node under the menu.
    menuOn(*panel, QString());
    panel->contextMenu()->actions().at(kDelete)->trigger();
    panel->contextMenu()->actions().at(kAlter)->trigger();
    EXPECT_EQ(GroupRows(), (QStringList{"Views@-/1/0", "Floor@Views/1/0", "Lobby@Floor/0/1"}));
}

// A group made on a group and on empty space, a grid saved into it, the group renamed and
// deleted: the rows, the shown tree and the free names follow each step, and a new panel
// (a restart) shows what was stored.
TEST_F(PreviewTreeListTest, GroupsAndSavedGridsFollowTheRows)
{
    auto panel = makePanel();
    answerNames({"Floor", "Spare"});
    trigger(*panel, QStringLiteral("Views"), kNewGroup);
    trigger(*panel, QString(), kNewGroup);
    EXPECT_EQ(titles, (QStringList{LoadStringFromID(1370), LoadStringFromID(1370)}));
    EXPECT_EQ(shown(*panel), QStringLiteral("Views(Floor,Spare)"));

    select(*panel, QStringLiteral("Floor"));
    answerNames({"Lobby"});
    saveGrid(*panel, 4);
    EXPECT_EQ(GroupRows(), (QStringList{"Views@-/1/0", "Floor@Views/1/0", "Spare@Views/1/0", "Lobby@Floor/0/4"}));
    EXPECT_EQ(ChannelRows(), (QStringList{"Lobby:10@0/1", "Lobby:11@1/1"}));
    EXPECT_EQ(shown(*panel), QStringLiteral("Views(Floor(Lobby),Spare)"));

    {
        auto restarted = std::make_unique<previewtreelist>(nullptr);
        EXPECT_EQ(shown(*restarted), QStringLiteral("Views(Floor(Lobby),Spare)"));
        const vnTreeItem* lobby = restarted->treeModel()->itemFromIndex(find(*restarted, QStringLiteral("Lobby")));
        EXPECT_EQ(lobby->m_chMap.size(), 2);
        EXPECT_EQ(lobby->m_nLayoutIndex, 4);
    }

    // A name taken anywhere is refused (the dialog stays open and is cancelled here).
    answerNames({"Lobby", "Level"});
    trigger(*panel, QStringLiteral("Floor"), kAlter);
    trigger(*panel, QStringLiteral("Floor"), kAlter);
    EXPECT_EQ(titles.last(), LoadStringFromID(144));
    EXPECT_EQ(GroupRows().at(1), QStringLiteral("Level@Views/1/0"));
    EXPECT_EQ(shown(*panel), QStringLiteral("Views(Level(Lobby),Spare)"));

    // The renamed group's old name is free, its new one taken.
    answerNames({"Level", "Floor"});
    trigger(*panel, QStringLiteral("Spare"), kNewGroup);
    trigger(*panel, QStringLiteral("Spare"), kNewGroup);
    EXPECT_EQ(dialogsLeft(), 0);
    EXPECT_EQ(shown(*panel), QStringLiteral("Views(Level(Lobby),Spare(Floor))"));

    // Deleting a group takes its rows and names with it, those below it too.
    answerNames({"Sub", "Deep"});
    trigger(*panel, QStringLiteral("Level"), kNewGroup);
    trigger(*panel, QStringLiteral("Sub"), kNewGroup);
    EXPECT_EQ(shown(*panel), QStringLiteral("Views(Level(Lobby,Sub(Deep)),Spare(Floor))"));
    trigger(*panel, QStringLiteral("Level"), kDelete);
    EXPECT_EQ(shown(*panel), QStringLiteral("Views(Spare(Floor))"));
    EXPECT_EQ(GroupRows(), (QStringList{"Views@-/1/0", "Spare@Views/1/0", "Floor@Spare/1/0"}));
    EXPECT_TRUE(ChannelRows().isEmpty());
    answerNames({"Level", "Lobby", "Sub", "Deep"});
    for (int i = 0; i < 4; ++i) {
        trigger(*panel, QStringLiteral("Spare"), kNewGroup);
    }
    EXPECT_EQ(dialogsLeft(), 0);
    EXPECT_EQ(shown(*panel), QStringLiteral("Views(Spare(Floor,Level,Lobby,Sub,Deep))"));
}

// A grid is saved only into a group: with nothing, a view, or a just-deleted group as the
// current node the page gets toast 196 and nothing is stored; Cancel stores nothing either.
TEST_F(PreviewTreeListTest, SavingNeedsACurrentGroup)
{
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO TTreeGroup(ID,Name,ParentID,ScreenIndex,type) VALUES "
                                               "(2,'Floor',1,0,1),(3,'Lobby',2,1,0),(4,'Gone',1,0,1)")));
    auto panel = makePanel();
    const QStringList before = GroupRows();
    const auto refused = [&](const char* what) {
        livetest::MarkToasts();
        saveGrid(*panel);
        EXPECT_EQ(livetest::LastToast(), LoadStringFromID(previewtreelist::kTextNoGroup)) << what;
        EXPECT_EQ(GroupRows(), before) << what;
    };
    refused("nothing selected");
    select(*panel, QStringLiteral("Lobby"));
    refused("a view selected");
    trigger(*panel, QStringLiteral("Gone"), kDelete);
    EXPECT_EQ(panel->currentNode(), nullptr);
    EXPECT_EQ(GroupRows().size(), before.size() - 1);
    livetest::MarkToasts();
    saveGrid(*panel);
    EXPECT_EQ(livetest::LastToast(), LoadStringFromID(previewtreelist::kTextNoGroup));
    EXPECT_EQ(GroupRows().size(), before.size() - 1);

    select(*panel, QStringLiteral("Floor"));
    answerNames({""});
    saveGrid(*panel);
    EXPECT_EQ(GroupRows().size(), before.size() - 1);
    EXPECT_EQ(shown(*panel), QStringLiteral("Views(Floor(Lobby))"));
}

// The editor's results: a new view goes under the current group, a changed view replaces
// the current view's name, layout and channels, rows and names alike.
TEST_F(PreviewTreeListTest, EditorResultsAreStored)
{
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO TTreeGroup(ID,Name,ParentID,ScreenIndex,type) VALUES "
                                               "(2,'Floor',1,0,1),(3,'Lobby',2,1,0)")));
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO TTreeChannel(GroupID,ChID,VideoIndex,ChStream) VALUES (3,10,0,1)")));
    auto panel = makePanel();

    trigger(*panel, QStringLiteral("Floor"), kNew);
    EXPECT_EQ(titles.last(), LoadStringFromID(previewtreelist::kTextEditorTitle));
    EXPECT_TRUE(panel->viewBuffer()->m_strName.isEmpty());
    EXPECT_EQ(panel->viewBuffer()->m_nameList.size(), 3);
    auto* hall = new vnTreeItem(nullptr);
    hall->m_strName = QStringLiteral("Hall");
    hall->m_nLayoutIndex = 4;
    hall->m_chMap[2] = ViewChInfo{12, 0};
    panel->addoralter(hall, previewtreelist::kOpNewView);
    EXPECT_EQ(GroupRows().last(), QStringLiteral("Hall@Floor/0/4"));
    EXPECT_EQ(ChannelRows().last(), QStringLiteral("Hall:12@2/0"));

    trigger(*panel, QStringLiteral("Lobby"), kAlter);
    EXPECT_EQ(panel->viewBuffer()->m_strName, QStringLiteral("Lobby"));
    EXPECT_EQ(panel->viewBuffer()->m_nID, 3);
    EXPECT_EQ(panel->viewBuffer()->m_chMap.size(), 1);
    auto* changed = new vnTreeItem(nullptr);
    changed->m_strName = QStringLiteral("Entry");
    changed->m_nLayoutIndex = 9;
    changed->m_chMap[5] = ViewChInfo{13, 2};
    panel->addoralter(changed, previewtreelist::kOpChangedView);
    livetest::Drain();
    EXPECT_EQ(GroupRows(), (QStringList{"Views@-/1/0", "Floor@Views/1/0", "Entry@Floor/0/9", "Hall@Floor/0/4"}));
    EXPECT_EQ(ChannelRows(), (QStringList{"Hall:12@2/0", "Entry:13@5/2"}));
    EXPECT_EQ(shown(*panel), QStringLiteral("Views(Floor(Entry,Hall))"));
    QStringList names;
    for (const auto& r : panel->treeModel()->nameList()) {
        names << r->m_strName;
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Entry")));
    EXPECT_FALSE(names.contains(QStringLiteral("Lobby")));
}

// Every write the database refuses leaves the tree, the rows and the free names as they were
// stored and says so with toast 141: a new group, a saved grid, a new view whose channels
// are refused (its row goes too), a renamed group, a changed view and a delete.
TEST_F(PreviewTreeListTest, RefusedWritesLeaveTheTreeAsStored)
{
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO TTreeGroup(ID,Name,ParentID,ScreenIndex,type) VALUES "
                                               "(2,'Floor',1,0,1),(3,'Lobby',2,1,0)")));
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO TTreeChannel(GroupID,ChID,VideoIndex,ChStream) VALUES (3,10,0,1)")));
    auto panel = makePanel();
    const auto newView = [&panel](const char* name) {
        trigger(*panel, QStringLiteral("Floor"), kNew);
        auto* node = new vnTreeItem(nullptr);
        node->m_strName = QString::fromLatin1(name);
        node->m_nLayoutIndex = 4;
        node->m_chMap[2] = ViewChInfo{12, 0};
        node->m_chMap[3] = ViewChInfo{13, 0};
        panel->addoralter(node, previewtreelist::kOpNewView);
    };
    struct Case {
        const char* what;
        const char* refusal;  // the trigger's event and table
        std::function<void()> act;
    };
    const std::vector<Case> cases = {
        {"new group", "BEFORE INSERT ON TTreeGroup",
         [&] {
             answerNames({"Spare"});
             trigger(*panel, QStringLiteral("Floor"), kNewGroup);
         }},
        {"saved grid", "BEFORE INSERT ON TTreeGroup",
         [&] {
             select(*panel, QStringLiteral("Floor"));
             answerNames({"Spare"});
             saveGrid(*panel);
         }},
        {"new view, channels refused", "BEFORE INSERT ON TTreeChannel WHEN NEW.ChID = 13", [&] { newView("Spare"); }},
        {"renamed group", "BEFORE UPDATE ON TTreeGroup",
         [&] {
             answerNames({"Spare"});
             trigger(*panel, QStringLiteral("Floor"), kAlter);
         }},
        {"changed view, channels refused", "BEFORE INSERT ON TTreeChannel",
         [&] {
             trigger(*panel, QStringLiteral("Lobby"), kAlter);
             auto* changed = new vnTreeItem(nullptr);
             changed->m_strName = QStringLiteral("Spare");
             changed->m_nLayoutIndex = 9;
             changed->m_chMap[5] = ViewChInfo{13, 2};
             panel->addoralter(changed, previewtreelist::kOpChangedView);
         }},
        {"deleted view", "BEFORE DELETE ON TTreeGroup", [&] { trigger(*panel, QStringLiteral("Lobby"), kDelete); }},
        {"deleted group", "BEFORE DELETE ON TTreeGroup", [&] { trigger(*panel, QStringLiteral("Floor"), kDelete); }},
    };
    const QStringList groups = GroupRows();
    const QStringList channels = ChannelRows();
    const QString tree = shown(*panel);
    for (const Case& c : cases) {
        ASSERT_TRUE(tabletest::Exec(
            QStringLiteral("CREATE TRIGGER test_refuse %1 BEGIN SELECT RAISE(ABORT, 'refused'); END").arg(QLatin1String(c.refusal))))
            << c.what;
        livetest::MarkToasts();
        c.act();
        livetest::Drain();
        EXPECT_TRUE(tabletest::Exec(QStringLiteral("DROP TRIGGER test_refuse"))) << c.what;
        EXPECT_EQ(livetest::LastToast(), LoadStringFromID(141)) << c.what;
        EXPECT_EQ(GroupRows(), groups) << c.what;
        EXPECT_EQ(ChannelRows(), channels) << c.what;
        EXPECT_EQ(shown(*panel), tree) << c.what;
        const vnTreeItem* lobby = panel->treeModel()->itemFromIndex(find(*panel, QStringLiteral("Lobby")));
        ASSERT_NE(lobby, nullptr) << c.what;
        EXPECT_EQ(lobby->m_nLayoutIndex, 1) << c.what;
        EXPECT_EQ(lobby->m_chMap.size(), 1) << c.what;
    }
    // The refused name never became taken: it is stored once the database takes it.
    newView("Spare");
    EXPECT_EQ(shown(*panel), QStringLiteral("Views(Floor(Lobby,Spare))"));
    EXPECT_EQ(ChannelRows(), (QStringList{"Lobby:10@0/1", "Spare:12@2/0", "Spare:13@3/0"}));
}

// A double-click opens views, never groups.
TEST_F(PreviewTreeListTest, DoubleClickOpensViews)
{
    ASSERT_TRUE(tabletest::Exec(QStringLiteral("INSERT INTO TTreeGroup(ID,Name,ParentID,ScreenIndex,type) VALUES "
                                               "(2,'Floor',1,0,1),(3,'Lobby',2,1,0)")));
    auto panel = makePanel();
    QList<vnTreeItem*> opened;
    QObject::connect(panel.get(), &previewtreelist::openview, [&opened](vnTreeItem* item) { opened << item; });
    emit panel->doubleClicked(find(*panel, QStringLiteral("Floor")));
    EXPECT_EQ(opened.size(), 0);
    emit panel->doubleClicked(find(*panel, QStringLiteral("Lobby")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0)->m_strName, QStringLiteral("Lobby"));
    EXPECT_EQ(panel->currentNode()->m_strName, QStringLiteral("Lobby"));
}

}  // namespace
