// The view editor in the whole client: the operator makes a view "Hall" from the view tree's
// menu, picks the four-window layout, drops a channel from a channel tree on window 2 and sets
// it to the main stream; the rows are stored, a drop naming no node changes nothing, and the
// editor opened again on "Hall" shows what was saved.

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>

#include "AddCruiseTaskDialog.h"
#include "LiveClientSupport.h"
#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "SSToolButton.h"
#include "VNPreview.h"
#include "VNVideoScreenLayoutMenu.h"
#include "VNView.h"
#include "VNViewFrame.h"
#include "VNViewScreen.h"
#include "VNWindBase.h"
#include "previewtreelist.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"

// Defined with the saved views' whole-client tests: rows of the client's database file and
// the view tree panel.
namespace liveclient_views {
QStringList views(const QString& folder);
QStringList viewChannels(const QString& folder);
previewtreelist* panel(liveview_client::Live& live);
QModelIndex find(previewtreelist* tree, const QString& name);
}  // namespace liveclient_views

namespace liveclient_view_editor {

using namespace liveview_client;
using liveclient_views::find;
using liveclient_views::panel;
using liveclient_views::viewChannels;
using liveclient_views::views;

constexpr int kActionNewView = 0;
constexpr int kActionChange = 2;
constexpr int kFourWindows = 1;

void menu(previewtreelist* tree, const QString& on, int action)
{
    const QModelIndex index = find(tree, on);
    ASSERT_TRUE(index.isValid()) << on.toStdString();
    tree->scrollTo(index);
    const QPoint at = tree->visualRect(index).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    tree->contextMenu()->hide();
    tree->contextMenu()->actions().at(action)->trigger();
}

AddCruiseTaskDialog* editorIn(QDialog& dialog)
{
    auto* editor = dialog.findChild<AddCruiseTaskDialog*>();
    if (editor == nullptr) ADD_FAILURE() << "not the view editor";
    return editor;
}

// Presses a button of the editor; what the dialog's run would have returned.
int press(QDialog& dialog, QToolButton* button)
{
    dialog.setResult(0);
    button->click();
    return dialog.result();
}

// Channel IDs of the grid's first n windows (0 for an empty one).
QList<quint64> windows(VNViewScreen* grid, int n)
{
    QList<quint64> out;
    for (int i = 0; i < n && i < grid->m_frames.size(); ++i) {
        vnChannelData* ch = grid->m_frames.at(i)->channel();
        out << (ch != nullptr ? ch->m_nID : 0);
    }
    return out;
}

TEST(LiveClientViewEditor, ANewViewIsStoredAndShownAgain)
{
    runClient([](Live& live) {
        previewtreelist* tree = panel(live);
        ASSERT_NE(tree, nullptr);
        const QString folder = live.run.folder();
        vnChannelData* ch = live.channels.at(0);
        const quint64 id = ch->m_nID;
        vnTreeModel* model = Model_ServiceLocator::getGroupModel();
        ASSERT_NE(model, nullptr);

        int editors = 0;
        VNWindBase::setDialogRunner([&](QDialog& dialog) {
            ++editors;
            AddCruiseTaskDialog* editor = editorIn(dialog);
            if (editor == nullptr) return -1;
            EXPECT_TRUE(editor->m_pEditTime->isHidden());
            // Shown, so that the grid's windows have their places for the drops.
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            editor->m_pBtnLayout->click();
            editor->m_pLayoutMenu->hide();
            editor->m_pLayoutMenu->presetButton(kFourWindows)->click();
            VNViewScreen* grid = editor->m_pViewScreen;
            EXPECT_EQ(grid->m_frames.size(), 4);
            QApplication::processEvents();
            QTest::keyClicks(editor->m_pEditName, QStringLiteral("Hall"));
            dropOnViewWindow(grid, PreviewTree::dragPayload(model->indexFromObject(ch)), 2);
            EXPECT_EQ(windows(grid, 4), (QList<quint64>{0, 0, id, 0}));
            EXPECT_EQ(grid->m_pSelected, grid->m_frames.at(2));
            grid->m_pActMainStream->trigger();
            // Bytes in the drag's format that name no node of the channel tree.
            QByteArray stray = PreviewTree::dragPayload(model->indexFromObject(ch));
            stray[8] = char(stray[8] ^ 0x10);
            for (const QByteArray& bytes : {stray, QByteArray(PreviewTree::kDragPayloadSize, '\0')}) {
                dropOnViewWindow(grid, bytes, 1);
                EXPECT_EQ(windows(grid, 4), (QList<quint64>{0, 0, id, 0}));
            }
            return press(dialog, editor->m_pBtnSave);
        });
        menu(tree, QStringLiteral("Views"), kActionNewView);
        EXPECT_EQ(editors, 1);
        EXPECT_EQ(views(folder), (QStringList{"Views|-|0|1", "Hall|Views|1|0"}));
        EXPECT_EQ(viewChannels(folder), (QStringList{"Hall|" + QString::number(id) + "|2|0"}));

        VNWindBase::setDialogRunner([&](QDialog& dialog) {
            ++editors;
            AddCruiseTaskDialog* editor = editorIn(dialog);
            if (editor == nullptr) return -1;
            EXPECT_EQ(editor->m_pEditName->text(), QStringLiteral("Hall"));
            EXPECT_EQ(editor->m_nLayoutIndex, kFourWindows);
            EXPECT_EQ(windows(editor->m_pViewScreen, 4), (QList<quint64>{0, 0, id, 0}));
            EXPECT_EQ(ch->m_nStreamType, 0u);
            EXPECT_FALSE(editor->isChanged());
            return press(dialog, editor->m_pBtnCancel);
        });
        menu(tree, QStringLiteral("Hall"), kActionChange);
        VNWindBase::setDialogRunner(nullptr);
        EXPECT_EQ(editors, 2);
        EXPECT_EQ(viewChannels(folder), (QStringList{"Hall|" + QString::number(id) + "|2|0"}));
    });
}

}  // namespace liveclient_view_editor
