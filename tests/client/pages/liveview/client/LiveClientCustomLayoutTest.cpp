// Custom layouts in the whole client: the operator draws one in the editor the layout menu
// opens, the editor's closing writes it beside the client's executable, its button lays the
// live grid out in its shape, and a later start from that folder comes back in that shape.
//
// Each test starts its own client, so each runs in a process of its own. Needs an X display
// with OpenGL (Xvfb).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <functional>

#include "Dialog_Base.h"
#include "LiveClientSupport.h"
#include "PreviewVideoFrame.h"
#include "VNAddCustomLayout.h"
#include "VNPreview.h"
#include "VNVideoScreen.h"
#include "VNVideoScreenLayout.h"
#include "VNVideoScreenLayoutManager.h"
#include "VNVideoScreenLayoutMenu.h"
#include "Widget_Status.h"
#include "WindowStatus.h"
#include "XmlLanguage.h"
#include "ui_VNPreview.h"
#include "vnCustomScreen.h"
#include "vncustomcutwidget.h"

namespace {

using namespace liveview_client;

// Drives the layout editor through nested modal dialogs, then compares the saved XML and the
// grid's shape with one fixed 3 x 3 sample. The first test produces the file by mouse and
// keyboard; the second writes the sample into the client's folder before the start, so writing and
// reading are both held to kBigLayout. A dialog's steps must be armed with onNextDialog before the
// click that opens it, since that click returns only after the dialog has closed. Both tests check
// the grid with expectBigShape, which looks the layout up in slot 20, the index the first custom
// button reports.
constexpr int kCustomSlot = 20;

// Runs step on the next dialog frame that becomes modal, while its exec() runs.
void onNextDialog(std::function<void(Dialog_Base*)> step)
{
    // On the heap because it must outlive this call: it fires later, from the event loop that the
    // dialog's exec() runs.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        // With no modal widget, or one of another class, the cast gives null and the next tick, 20
        // ms later, looks again.
        auto* frame = qobject_cast<Dialog_Base*>(QApplication::activeModalWidget());
        if (frame == nullptr || !frame->isVisible()) return;
        // Stopped before step runs: step may open a dialog of its own, and this timer would
        // otherwise fire in that inner loop and run step a second time on the wrong frame.
        timer->stop();
        // Deleted later, not here, because the running lambda and its captured step belong to the
        // timer's connection. Qt holds the deletion back until control returns to this event loop,
        // so nested dialogs inside step do not bring it forward.
        timer->deleteLater();
        step(frame);
    });
    timer->start(20);
}

// Drags with the left button on the canvas from the inside of cell a to the inside of cell b.
void drag(vnCustomScreen* canvas, int a, int b)
{
    const QPoint from = canvas->m_screens.at(a).rect.center();
    const QPoint to = canvas->m_screens.at(b).rect.center();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    // A move reports NoButton as its cause and the left button as held, which is how a widget
    // tells a drag from plain hovering. sendEvent delivers it at once, so the canvas has handled
    // the move before the release.
    QMouseEvent move(QEvent::MouseMove, to, canvas->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
}

// The 3 x 3 layout "Big" with cells 0, 1, 3 and 4 merged, as the editor writes it.
const char kBigLayout[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<customScreenConfig>\n"
    "    <screenName name=\"Big\" row=\"3\" colum=\"3\">\n"
    "        <elementScreen value=\"1\" rowSpan=\"2\" columnSpan=\"2\" right_line=\"1\" buttom_line=\"1\" Rect_x=\"2\" Rect_y=\"2\" Rect_w=\"222\" Rect_h=\"149\"/>\n"
    "        <elementScreen value=\"0\" rowSpan=\"1\" columnSpan=\"1\" right_line=\"0\" buttom_line=\"1\" Rect_x=\"224\" Rect_y=\"2\" Rect_w=\"222\" Rect_h=\"149\"/>\n"
    "        <elementScreen value=\"1\" rowSpan=\"1\" columnSpan=\"1\" right_line=\"0\" buttom_line=\"0\" Rect_x=\"446\" Rect_y=\"2\" Rect_w=\"222\" Rect_h=\"149\"/>\n"
    "        <elementScreen value=\"0\" rowSpan=\"1\" columnSpan=\"1\" right_line=\"1\" buttom_line=\"0\" Rect_x=\"2\" Rect_y=\"150\" Rect_w=\"222\" Rect_h=\"149\"/>\n"
    "        <elementScreen value=\"0\" rowSpan=\"1\" columnSpan=\"1\" right_line=\"0\" buttom_line=\"0\" Rect_x=\"224\" Rect_y=\"150\" Rect_w=\"222\" Rect_h=\"149\"/>\n"
    "        <elementScreen value=\"1\" rowSpan=\"1\" columnSpan=\"1\" right_line=\"0\" buttom_line=\"0\" Rect_x=\"446\" Rect_y=\"150\" Rect_w=\"222\" Rect_h=\"149\"/>\n"
    "        <elementScreen value=\"1\" rowSpan=\"1\" columnSpan=\"1\" right_line=\"0\" buttom_line=\"0\" Rect_x=\"2\" Rect_y=\"299\" Rect_w=\"222\" Rect_h=\"149\"/>\n"
    "        <elementScreen value=\"1\" rowSpan=\"1\" columnSpan=\"1\" right_line=\"0\" buttom_line=\"0\" Rect_x=\"224\" Rect_y=\"299\" Rect_w=\"222\" Rect_h=\"149\"/>\n"
    "        <elementScreen value=\"1\" rowSpan=\"1\" columnSpan=\"1\" right_line=\"0\" buttom_line=\"0\" Rect_x=\"446\" Rect_y=\"299\" Rect_w=\"222\" Rect_h=\"149\"/>\n"
    "        <elementSelScreen SelRect_left_top=\"0\" SelRect_right_bottom=\"4\"/>\n"
    "    </screenName>\n"
    "</customScreenConfig>\n";

// Every element of a file with its attributes, sorted, one line each: two files that differ
// only in the order of attributes give the same lines.
QStringList elementLines(const QByteArray& text)
{
    QDomDocument document;
    // Unreadable text gives one marker line instead of an empty list, so a broken file shows up as
    // a difference from the sample.
    if (!document.setContent(text)) return {QStringLiteral("not XML")};
    QStringList lines;
    // A std::function, since the lambda has to call itself by name for the children.
    std::function<void(const QDomElement&)> walk = [&](const QDomElement& element) {
        QStringList attributes;
        const QDomNamedNodeMap map = element.attributes();
        for (int i = 0; i < map.count(); ++i) {
            attributes << map.item(i).nodeName() + QLatin1Char('=') + map.item(i).nodeValue();
        }
        // Sorting removes the attribute order, which XML leaves open. The selection element
        // becomes "elementSelScreen SelRect_left_top=0 SelRect_right_bottom=4" whichever attribute
        // was written first.
        attributes.sort();
        lines << element.tagName() + QLatin1Char(' ') + attributes.join(QLatin1Char(' '));
        // A parent's line comes before its children's, and siblings keep their file order, so
        // swapped cells still count as a difference.
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            walk(child);
        }
    };
    walk(document.documentElement());
    return lines;
}

// Cell 0 of the grid covers two columns and two rows of the grid's base cells.
void expectBigShape(VNVideoScreen* grid)
{
    // A failed ASSERT leaves only this helper; the calling test goes on after it.
    ASSERT_EQ(grid->m_pCurLayout, VNVideoScreenLayoutManager::instance()->getLayout(kCustomSlot));
    // Nine base cells with four merged into one leave 9 - 4 + 1 = 6.
    EXPECT_EQ(grid->m_pCurLayout->count(), 6);
    const QRect big = grid->m_videos.at(0)->geometry();
    const QRect small = grid->m_videos.at(1)->geometry();
    EXPECT_TRUE(grid->m_videos.at(0)->isVisible());
    // Up to 4 pixels either way are accepted: with a small cell 200 wide, the big one may be 396
    // to 404.
    EXPECT_NEAR(big.width(), 2 * small.width(), 4) << big.width() << " " << small.width();
    EXPECT_NEAR(big.height(), 2 * small.height(), 4) << big.height() << " " << small.height();
}

TEST(LiveClientCustomLayout, TheEditorsLayoutIsWrittenBesideTheClientAndItsButtonLaysTheGridOut)
{
    runClient([](Live& live) {
        VNPreview* page = live.page;
        VNVideoScreenLayoutMenu* menu = page->layoutMenu();
        QTest::mouseClick(page->ui->m_pBtnLayout, Qt::LeftButton);
        ASSERT_TRUE(menu->isVisible());
        EXPECT_TRUE(menu->editButton()->isVisible());
        EXPECT_EQ(menu->editButton()->text(), LoadStringFromID(1010));

        // Set by the step below while the click on the edit button is still running, so the local
        // outlives its use. It stays false if the step leaves early on a failed ASSERT.
        bool edited = false;
        onNextDialog([&edited](Dialog_Base* frame) {
            auto* editor = qobject_cast<vncustomcutwidget*>(frame->getMainWidget());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->listWidget->count(), 0);
            EXPECT_FALSE(editor->CustomWidget->isEnabled());
            EXPECT_EQ(editor->CustomWidget->m_rows, 3);
            EXPECT_EQ(editor->CustomWidget->m_columns, 3);
            EXPECT_FALSE(editor->mergebtn->isEnabled());
            EXPECT_FALSE(editor->Unmergebtn->isEnabled());
            EXPECT_FALSE(editor->deleteBtn->isEnabled());

            bool named = false;
            // Armed inside the editor's step because the add button blocks in the name dialog.
            // Nothing may run the event loop between this and the click: the editor's frame is
            // still the active modal widget and would be taken for the name dialog.
            onNextDialog([&named](Dialog_Base* nameFrame) {
                auto* dialog = qobject_cast<VNAddCustomLayout*>(nameFrame->getMainWidget());
                ASSERT_NE(dialog, nullptr);
                // OK with no name typed is refused: the dialog stays open and a tooltip gives the
                // reason.
                QTest::mouseClick(dialog->BtnOK, Qt::LeftButton);
                EXPECT_TRUE(nameFrame->isVisible());
                EXPECT_EQ(QToolTip::text(), LoadStringFromID(1292));
                QTest::keyClicks(dialog->LayName, QStringLiteral("Big"));
                QTest::mouseClick(dialog->BtnOK, Qt::LeftButton);
                named = true;
            });
            QTest::mouseClick(editor->addBtn, Qt::LeftButton);
            EXPECT_TRUE(named);
            EXPECT_TRUE(editor->CustomWidget->isEnabled());
            // Cells count row by row, so on three columns 0 is row 0, column 0 and 4 is row 1,
            // column 1. The drag spans cells 0, 1, 3 and 4, the corners 0 and 4 that the sample's
            // selection element holds.
            drag(editor->CustomWidget, 0, 4);
            QTest::mouseClick(editor->mergebtn, Qt::LeftButton);
            edited = true;
            // Ends the editor's exec(), which lets the click on the edit button return.
            frame->closeDialog();
        });
        QTest::mouseClick(menu->editButton(), Qt::LeftButton);
        ASSERT_TRUE(edited);

        QFile file(live.run.folder() + QStringLiteral("/screen.xml"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QByteArray text = file.readAll();
        // Checked apart from the elements, because elementLines starts at the root element and
        // does not see the XML declaration.
        EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
        EXPECT_EQ(elementLines(text), elementLines(kBigLayout)) << text.constData();

        // The menu now offers the layout; its button lays the grid out in that shape.
        QTest::mouseClick(page->ui->m_pBtnLayout, Qt::LeftButton);
        ASSERT_TRUE(menu->customButton(0)->isVisible());
        EXPECT_EQ(menu->customButton(0)->text(), QStringLiteral("Big"));
        // The spy must be connected before the click, or it would miss the signal.
        QSignalSpy picked(menu, &VNVideoScreenLayoutMenu::currentIndexChanged);
        QTest::mouseClick(menu->customButton(0), Qt::LeftButton);
        ASSERT_EQ(picked.size(), 1);
        EXPECT_EQ(picked.first().at(0).toInt(), kCustomSlot);
        menu->hide();
        expectBigShape(live.grid);

        // Selects the merged cell first, so that the double click opens the channel there and
        // shows that a cell spanning four base cells plays video.
        live.grid->setSelectedVideo(live.grid->m_videos.at(0));
        doubleClick(live.tree, live.channels.at(0));
        EXPECT_TRUE(waitPaints(live.grid->m_videos.at(0)));
    });
}

TEST(LiveClientCustomLayout, AStartFromAFolderWithTheFileOpensTheLivePageInTheCustomShape)
{
    liveclient::Run run;
    QString error;
    // The run is prepared by hand here, because both files must lie in its folder before the
    // client starts and reads them.
    ASSERT_TRUE(run.prepare(&error)) << error.toStdString();
    QFile file(run.folder() + QStringLiteral("/screen.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kBigLayout);
    // Closing flushes the text to disk before the client opens the file.
    file.close();
    MainViewStatus live;
    // The saved page refers to its layout by slot number alone; the shape itself has to come from
    // screen.xml.
    live.screenIndex = kCustomSlot;
    ViewStatus view;
    view.viewType = ViewStatus::kLiveView;
    view.isCurView = true;
    view.order = 1;
    // The status is built from the inside out: appending stores a copy, so each record must be
    // filled in before it goes into the next.
    view.mainViews << live;
    WindowStatus window;
    window.isMainWindow = true;
    window.isCurWindow = true;
    window.views << view;
    ASSERT_TRUE(Widget_Status::saveWidgetsStatus({window}, run.folder() + QStringLiteral("/statusConfig.ini")));

    runClient(run, [](Live& live) {
        // Six cells in the slot show that the file was loaded; the checks after it show that the
        // page took that slot and laid the grid out by it.
        EXPECT_EQ(VNVideoScreenLayoutManager::instance()->getLayout(kCustomSlot)->count(), 6);
        EXPECT_EQ(live.page->m_nLayoutIndex, kCustomSlot);
        expectBigShape(live.grid);
    });
}

}  // namespace
