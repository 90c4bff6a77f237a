// The custom layout editor: what is enabled, adding, switching, resizing and deleting layouts,
// and the custom layouts file it writes and start-up reads.
#include "LayoutDialogDriver.h"
#include "Model_MsgHelper.h"
#include "VNAddCustomLayout.h"
#include "VNCustomLayoutFile.h"
#include "VNVideoScreenLayout.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutMenu.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace {

using layouttest::onNextDialog;

// The helpers work the real editor through its buttons and dialogs, so each test sees what a click
// does. A dialog is answered by a handler given to onNextDialog before the click that opens it.
class CustomLayoutEditor : public layouttest::CustomLayoutsFixture
{
protected:
    // Adds a layout through the name dialog; refusals lists the names typed first, each of
    // which must be refused with the tool tip of its text id.
    void add(vncustomcutwidget& editor, const QString& name, QList<QPair<QString, int>> refusals = {})
    {
        // Set only at the end of the handler, so the check after the click fails when no dialog
        // came up or when the handler left early.
        bool answered = false;
        onNextDialog([&](Dialog_Base* frame) {
            // A failed ASSERT in here leaves only this lambda, not the test; answered then stays
            // false and the check after the click reports it too.
            auto* dialog = layouttest::contentOf<VNAddCustomLayout>(frame);
            ASSERT_NE(dialog, nullptr);
            for (const auto& refusal : refusals) {
                dialog->LayName->setText(refusal.first);
                dialog->BtnOK->click();
                // A refusal must leave the dialog open, because the next name is typed into the
                // same one.
                EXPECT_TRUE(frame->isVisible()) << refusal.first.toStdString();
                EXPECT_EQ(QToolTip::text(), LoadStringFromID(refusal.second)) << refusal.first.toStdString();
            }
            dialog->LayName->setText(name);
            dialog->BtnOK->click();
            answered = true;
        });
        // The handler has to be in place before this click: the very next line already expects the
        // dialog to have been answered.
        editor.addBtn->click();
        EXPECT_TRUE(answered);
    }
    // Deletes the selected layout through the question the editor asks, pressing the button for
    // yes or for no.
    void confirmDelete(vncustomcutwidget& editor, bool yes)
    {
        onNextDialog([yes](Dialog_Base* frame) {
            // The buttons are told apart by their captions: text 315 agrees, text 151 declines.
            const QString button = LoadStringFromID(yes ? 315 : 151);
            for (QPushButton* b : frame->findChildren<QPushButton*>()) {
                if (b->text() == button) {
                    b->click();
                    // Stops here because the click has answered the question; the remaining
                    // buttons are of no interest.
                    return;
                }
            }
            // Reached only when no caption matched. The test is marked as failed and the dialog is
            // closed, so the question does not stay open.
            ADD_FAILURE() << "no button " << button.toStdString();
            frame->closeDialog();
        });
        editor.deleteBtn->click();
    }
    // Drags on the canvas from the centre of cell a to the centre of cell b.
    static void drag(vncustomcutwidget& editor, int a, int b)
    {
        vnCustomScreen* canvas = editor.CustomWidget;
        // Cells are numbered row by row, so on a 3 x 3 canvas a drag from 0 to 4 covers cells 0,
        // 1, 3 and 4.
        const QPoint from = canvas->m_screens[a].rect.center();
        const QPoint to = canvas->m_screens[b].rect.center();
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
        // A move changes no button, hence NoButton, but it has to report the left button as held
        // to count as part of a drag. sendEvent delivers it at once, so it arrives between the
        // press and the release.
        QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &move);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    }
    static void close(vncustomcutwidget& editor)
    {
        // The order matters: the canvas goes into the list entry first, then the list goes into
        // the file. The other way round the file would lack the last edit.
        editor.SaveCurLayout();
        editor.ExportInfo();
    }
};

TEST_F(CustomLayoutEditor, EmptyListOffersOnlyAddUntilALayoutExists)
{
    vncustomcutwidget editor;
    EXPECT_EQ(editor.listWidget->count(), 0);
    EXPECT_FALSE(editor.CustomWidget->isEnabled());
    // With nothing to show, the canvas still holds a plain 3 x 3 grid, only disabled.
    EXPECT_EQ(editor.CustomWidget->m_rows, 3);
    EXPECT_EQ(editor.CustomWidget->m_screens.size(), 9);
    EXPECT_FALSE(editor.mergebtn->isEnabled());
    EXPECT_FALSE(editor.Unmergebtn->isEnabled());
    EXPECT_FALSE(editor.deleteBtn->isEnabled());
    EXPECT_TRUE(editor.addBtn->isEnabled());
    // The grid size can be picked before any layout exists, and the first Add below uses that
    // choice.
    EXPECT_TRUE(editor.CutLayOutBox->isEnabled());
    // Entry i stands for a square grid of i + 3, so entry 0 is "3*3", entry 2 is "5*5" and entry 3
    // is "6*6".
    EXPECT_EQ(editor.CutLayOutBox->count(), 6);
    EXPECT_EQ(editor.CutLayOutBox->itemText(3), QStringLiteral("6*6"));
    EXPECT_EQ(editor.addBtn->objectName(), QStringLiteral("tablebtn"));

    editor.CutLayOutBox->setCurrentIndex(2);  // "5*5"
    // The empty name is refused with text 1292, then "Five" is accepted in the same dialog.
    add(editor, QStringLiteral("Five"), {{QString(), 1292}});
    ASSERT_EQ(vncustomcutwidget::m_CustomWidgets.size(), 1);
    // The new layout takes the size picked in the box, 5, not the 3 of the empty canvas.
    EXPECT_EQ(vncustomcutwidget::m_CustomWidgets[0]->m_rows, 5);
    EXPECT_EQ(editor.listWidget->currentRow(), 0);
    EXPECT_EQ(editor.listWidget->item(0)->sizeHint().height(), 25);
    EXPECT_EQ(editor.CutNameEdit->text(), QStringLiteral("Five"));
    EXPECT_EQ(editor.CustomWidget->m_rows, 5);
    EXPECT_TRUE(editor.CustomWidget->isEnabled());
    EXPECT_TRUE(editor.mergebtn->isEnabled() && editor.Unmergebtn->isEnabled() && editor.deleteBtn->isEnabled());
}

TEST_F(CustomLayoutEditor, NamesAreUniqueByExactTextAndAddStopsAtFive)
{
    vncustomcutwidget editor;
    add(editor, QStringLiteral("A"));
    // Upper and lower case count as different: "a" is accepted beside "A", while a second "A" is
    // refused with text 1293.
    add(editor, QStringLiteral("a"), {{QStringLiteral("A"), 1293}});
    add(editor, QStringLiteral("B"));
    add(editor, QStringLiteral("C"));
    // Four layouts still leave room for one more; the fifth, added next, turns the button off.
    EXPECT_TRUE(editor.addBtn->isEnabled());
    add(editor, QStringLiteral("D"));
    EXPECT_EQ(vncustomcutwidget::m_CustomWidgets.size(), 5);
    EXPECT_FALSE(editor.addBtn->isEnabled());

    // Cancelling the question deletes nothing; Yes deletes the selected one and Add is back.
    editor.listWidget->setCurrentRow(1);
    // Row 1 is "a", the second layout added.
    confirmDelete(editor, false);
    EXPECT_EQ(vncustomcutwidget::m_CustomWidgets.size(), 5);
    confirmDelete(editor, true);
    ASSERT_EQ(vncustomcutwidget::m_CustomWidgets.size(), 4);
    // With "a" gone the list is A, B, C, D, so B has moved up to index 1.
    EXPECT_EQ(vncustomcutwidget::m_CustomWidgets[1]->m_name, QStringLiteral("B"));
    EXPECT_TRUE(editor.addBtn->isEnabled());
    // Looks the name up through the current row, so the test does not fix which row is selected
    // after a deletion, only that the name field agrees with it.
    EXPECT_EQ(editor.CutNameEdit->text(), vncustomcutwidget::m_CustomWidgets[editor.listWidget->currentRow()]->m_name);

    // A reopened editor lists the layouts with the first one shown, and Add off at five.
    add(editor, QStringLiteral("E"));
    // Built while the first editor still exists. Both work on the static m_CustomWidgets, so the
    // second sees all five layouts without any file being written.
    vncustomcutwidget again;
    EXPECT_EQ(again.listWidget->count(), 5);
    EXPECT_EQ(again.listWidget->currentRow(), 0);
    EXPECT_EQ(again.CutNameEdit->text(), QStringLiteral("A"));
    EXPECT_FALSE(again.addBtn->isEnabled());
}

TEST_F(CustomLayoutEditor, SwitchingLayoutsKeepsTheirMergesAndSizes)
{
    vncustomcutwidget editor;
    add(editor, QStringLiteral("A"));
    // Cells 0, 1, 3 and 4 of the default 3 x 3 grid become one block.
    drag(editor, 0, 4);
    editor.mergebtn->click();
    EXPECT_EQ(editor.CustomWidget->m_selScreens.size(), 1);
    // Choosing another grid size rebuilds the canvas and drops the merge just made, as the checks
    // on A below show.
    editor.CutLayOutBox->setCurrentIndex(3);  // "6*6"
    add(editor, QStringLiteral("B"));
    EXPECT_EQ(editor.CustomWidget->m_rows, 6);
    EXPECT_TRUE(editor.CustomWidget->m_selScreens.isEmpty());

    // A was stored as the canvas showed it when B was added: plain 6 x 6.
    EXPECT_EQ(vncustomcutwidget::m_CustomWidgets[0]->m_rows, 6);
    // The block over cells 0 to 4 belonged to the 3 x 3 grid and must not survive in the 6 x 6
    // one.
    EXPECT_TRUE(vncustomcutwidget::m_CustomWidgets[0]->m_selScreens.isEmpty());

    // The layout just added is the current one, so from here on the size box and the canvas change
    // B, not A.
    editor.CutLayOutBox->setCurrentIndex(0);  // B becomes 3 x 3 with a merge
    drag(editor, 4, 8);
    editor.mergebtn->click();
    // Switching rows is all that stores B here; no save is called. Coming back to row 1 below
    // shows whether the merge was kept.
    editor.listWidget->setCurrentRow(0);
    // The size box has to follow the selected layout, otherwise it would still show B's 3 x 3.
    EXPECT_EQ(editor.CutLayOutBox->currentText(), QStringLiteral("6*6"));
    EXPECT_EQ(editor.CustomWidget->m_rows, 6);
    editor.listWidget->setCurrentRow(1);
    EXPECT_EQ(editor.CutLayOutBox->currentText(), QStringLiteral("3*3"));
    ASSERT_EQ(editor.CustomWidget->m_selScreens.size(), 1);
    // A block is held as the indexes of its corner cells: in a 3 x 3 grid 4 is row 1, column 1 and
    // 8 is row 2, column 2.
    EXPECT_EQ(editor.CustomWidget->m_selScreens[0].leftTop, 4);
    EXPECT_EQ(editor.CustomWidget->m_selScreens[0].rightBottom, 8);
}

TEST_F(CustomLayoutEditor, ClosingWritesTheMergedLayoutAsTheFileShowsIt)
{
    {
        // The inner scope ends this editor before the file is examined and before a second editor
        // is opened on the same list.
        vncustomcutwidget editor;
        add(editor, QStringLiteral("Big"));
        drag(editor, 0, 4);
        editor.mergebtn->click();
        close(editor);
    }
    const QList<VNCustomLayoutFile::Layout> read = VNCustomLayoutFile::read(filePath());
    ASSERT_EQ(read.size(), 1);
    const VNCustomLayoutFile::Layout& big = read[0];
    EXPECT_EQ(big.name, QStringLiteral("Big"));
    ASSERT_EQ(big.cells.size(), 9);
    // Cell 0 stands for the whole block and carries its 2 x 2 span; covered cells such as 1, 3 and
    // 4 have value 0. The line flags mark borders inside the block: right on 0 and 3, bottom on 0
    // and 1. Cell 1 has no right flag because its right edge is the edge of the block. Cells 2 and
    // 8 lie outside and stay plain.
    const struct {
        int cell, value, rowSpan, columnSpan, right, bottom;
    } cells[] = {{0, 1, 2, 2, 1, 1}, {1, 0, 1, 1, 0, 1}, {2, 1, 1, 1, 0, 0}, {3, 0, 1, 1, 1, 0},
                 {4, 0, 1, 1, 0, 0}, {8, 1, 1, 1, 0, 0}};
    for (const auto& c : cells) {
        const vnCustomScreen::ScreenInfo& cell = big.cells[c.cell];
        EXPECT_EQ(cell.value, c.value) << c.cell;
        EXPECT_EQ(cell.rowSpan, c.rowSpan) << c.cell;
        EXPECT_EQ(cell.columnSpan, c.columnSpan) << c.cell;
        EXPECT_EQ(cell.right_line, c.right) << c.cell;
        EXPECT_EQ(cell.buttom_line, c.bottom) << c.cell;
    }
    // The rectangle remains that of a single cell, though cell 0 now spans two rows and two
    // columns.
    EXPECT_EQ(big.cells[0].rect, QRect(2, 2, 222, 149));
    ASSERT_EQ(big.blocks.size(), 1);
    EXPECT_EQ(big.blocks[0].leftTop, 0);
    EXPECT_EQ(big.blocks[0].rightBottom, 4);

    // Deleting the only layout leaves an empty, disabled editor and a file of one line.
    vncustomcutwidget editor;
    // The list outlives the first editor, so the new one opens with "Big" selected and ready to
    // delete.
    confirmDelete(editor, true);
    EXPECT_EQ(editor.listWidget->count(), 0);
    EXPECT_FALSE(editor.CustomWidget->isEnabled());
    EXPECT_FALSE(editor.deleteBtn->isEnabled());
    // Closing must also work with no layout selected, and must overwrite the file that still holds
    // "Big".
    close(editor);
    EXPECT_EQ(fileText(), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
}

TEST_F(CustomLayoutEditor, StartUpReadsTheFileIntoTheListAndTheSlots)
{
    // The name has characters that must be escaped in an XML attribute, so it comes back whole
    // only if both writing and reading handle them.
    vnCustomScreen* odd = addPlain(QStringLiteral("a&b<\"c"), 4);
    QVector<vnCustomScreen::ScreenInfo> cells(16);
    // Cell 5 becomes a 3 x 3 window over rows 1 to 3 and columns 1 to 3 of the 4 x 4 grid. The
    // eight other cells under it get value 0 below.
    cells[5].rowSpan = 3;
    cells[5].columnSpan = 3;
    for (int k : {6, 7, 9, 10, 11, 13, 14, 15}) {
        cells[k].value = 0;
    }
    vnCustomScreen::selScreenInfo block;
    block.leftTop = 5;
    block.rightBottom = 15;
    odd->loadLayout(cells, odd->m_name, 4, 4, {block});
    addPlain(QStringLiteral("Plain"), 8);
    // A temporary editor is enough here, since the export writes the shared list.
    vncustomcutwidget().ExportInfo();
    // Emptied so that whatever the import yields can only come from the file.
    clearList();

    vncustomcutwidget::ImportInfo();
    ASSERT_EQ(vncustomcutwidget::m_CustomWidgets.size(), 2);
    EXPECT_EQ(vncustomcutwidget::m_CustomWidgets[0]->m_name, QStringLiteral("a&b<\"c"));
    ASSERT_EQ(vncustomcutwidget::m_CustomWidgets[0]->m_selScreens.size(), 1);
    // The cells of a block are worked out again from its corners: 5 to 15 in a 4 x 4 grid gives 3
    // x 3 = 9.
    EXPECT_EQ(vncustomcutwidget::m_CustomWidgets[0]->m_selScreens[0].cells.size(), 9);
    for (int k = 0; k < 2; ++k) {
        const vnCustomScreen* entry = vncustomcutwidget::m_CustomWidgets[k];
        // The first layout of the list goes to manager slot 20, the second to 21.
        VNVideoScreenLayout* slot = VNVideoScreenLayoutManager::instance()->getLayout(20 + k);
        unsigned char rows = 0;
        unsigned char columns = 0;
        slot->dimension(rows, columns);
        EXPECT_EQ(rows, entry->m_rows);
        EXPECT_EQ(columns, entry->m_columns);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                // Records are stored row by row: in the 4 x 4 layout row 1, column 1 is record 1 *
                // 4 + 1 = 5.
                const vnCustomScreen::ScreenInfo& cell = entry->m_screens[r * columns + c];
                EXPECT_EQ(slot->getScreenValue(r, c), cell.value);
                EXPECT_EQ(slot->getScreenRowSize(r, c), cell.rowSpan);
                EXPECT_EQ(slot->getScreencolumnSize(r, c), cell.columnSpan);
            }
        }
    }
    // Of 16 cells, eight are covered by the window on cell 5, which leaves 8 windows.
    EXPECT_EQ(VNVideoScreenLayoutManager::instance()->getLayout(20)->count(), 8);
}

TEST_F(CustomLayoutEditor, AFailedWriteIsShownAndKeepsTheList)
{
    addPlain(QStringLiteral("A"), 3);
    // The folder "missing" does not exist, so the file cannot be created there.
    vncustomcutwidget::setScreenFilePath(dir.filePath(QStringLiteral("missing/screen.xml")));
    vncustomcutwidget().ExportInfo();
    Widget_Popup* popup = Msg()->popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->text(), LoadStringFromID(481));
    // The layouts stay in memory after the failure, so nothing the user made is lost with the
    // write.
    EXPECT_EQ(vncustomcutwidget::m_CustomWidgets.size(), 1);
    popup->hide();
}

// A layout the file cannot describe leaves its slot empty: the later ones are read, installed,
// offered by the menu and written back on their own slots. A new layout takes the empty slot;
// deleting one still moves the later ones down a slot.
TEST_F(CustomLayoutEditor, ADamagedLayoutLeavesItsSlotEmpty)
{
    // Gives n equal plain cell records, enough to make a layout of n cells valid.
    const auto cells = [](int n) {
        return QByteArray("<elementScreen value=\"1\" rowSpan=\"1\" columnSpan=\"1\" right_line=\"0\" buttom_line=\"0\""
                          " Rect_x=\"2\" Rect_y=\"2\" Rect_w=\"9\" Rect_h=\"9\"/>")
            .repeated(n);
    };
    // Three slots: "short" declares 3 x 3 but has no cells, so it is damaged. "ok" is complete,
    // and its block from 8 back to 0 is reversed, which costs only the block. "C" is a complete 4
    // x 4. The comment must not use up a slot.
    const QByteArray text = "<?xml version=\"1.0\"?><customScreenConfig><!-- note -->"
                            "<screenName name=\"short\" row=\"3\" colum=\"3\"/>"
                            "<screenName name=\"ok\" row=\"3\" colum=\"3\">" + cells(9) +
                            "<elementSelScreen SelRect_left_top=\"8\" SelRect_right_bottom=\"0\"/></screenName>"
                            "<screenName name=\"C\" row=\"4\" colum=\"4\">" + cells(16) + "</screenName>"
                            "</customScreenConfig>";
    QFile file(filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    VNVideoScreenLayoutManager* manager = VNVideoScreenLayoutManager::instance();
    // Taken before the import because the manager is shared and other tests install layouts on
    // slot 20; the check is that the import leaves it as it was.
    const int count20 = manager->getLayout(20)->count();
    // Lists the layouts as "name@slot", so one comparison covers names, order and slots.
    const auto places = [] {
        QStringList out;
        for (const vnCustomScreen* entry : vncustomcutwidget::m_CustomWidgets) {
            out << QStringLiteral("%1@%2").arg(entry->m_name).arg(entry->m_slot);
        }
        return out;
    };

    vncustomcutwidget::ImportInfo();
    EXPECT_EQ(places(), QStringList({"ok@1", "C@2"}));
    EXPECT_TRUE(vncustomcutwidget::m_CustomWidgets[0]->m_selScreens.isEmpty());
    EXPECT_EQ(manager->getLayout(20)->count(), count20);
    EXPECT_EQ(manager->getLayout(21)->count(), 9);
    EXPECT_EQ(manager->getLayout(22)->count(), 16);

    VNVideoScreenLayoutMenu menu(nullptr);
    QSignalSpy picked(&menu, &VNVideoScreenLayoutMenu::currentIndexChanged);
    menu.ShowCustomLayout();
    // Button k belongs to slot k, not to the k-th layout in the list; with slot 0 empty its button
    // is hidden and nothing moves up.
    EXPECT_TRUE(menu.customButton(0)->isHidden());
    EXPECT_EQ(menu.customButton(1)->text(), QStringLiteral("ok"));
    EXPECT_EQ(menu.customButton(2)->text(), QStringLiteral("C"));
    menu.customButton(2)->click();
    ASSERT_EQ(picked.size(), 1);
    // The signal carries the manager's index, 20 + slot 2 = 22, although "C" is only the second
    // layout in the list.
    EXPECT_EQ(picked.last().at(0).toInt(), 22);

    // Closing the editor unchanged keeps the empty slot in the file.
    {
        vncustomcutwidget editor;
        close(editor);
    }
    clearList();
    vncustomcutwidget::ImportInfo();
    EXPECT_EQ(places(), QStringList({"ok@1", "C@2"}));

    vncustomcutwidget editor;
    add(editor, QStringLiteral("New"));
    // The new layout fills slot 0 and is placed before "ok": the list is ordered by slot, not by
    // time of adding.
    EXPECT_EQ(places(), QStringList({"New@0", "ok@1", "C@2"}));
    EXPECT_EQ(editor.listWidget->item(0)->text(), QStringLiteral("New"));
    editor.listWidget->setCurrentRow(1);
    confirmDelete(editor, true);
    // "ok" on slot 1 is deleted, so "C" moves from 2 to 1, while "New" before it stays on 0.
    EXPECT_EQ(places(), QStringList({"New@0", "C@1"}));
    close(editor);
    clearList();
    vncustomcutwidget::ImportInfo();
    EXPECT_EQ(places(), QStringList({"New@0", "C@1"}));
}

}  // namespace
