// The layout menu: which preset buttons a page's window limit leaves and the popup's size,
// what each button announces, the custom buttons and the edit button's editor.
#include "LayoutDialogDriver.h"
#include "VNVideoScreenLayout.h"
#include "VNVideoScreenLayoutMenu.h"
#include "XmlLanguage.h"

#include <QAccessible>
#include <QComboBox>
#include <QSet>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using layouttest::CustomLayoutsFixture;
using layouttest::onNextDialog;

// The names assistive technology reads for the popup's shown buttons, in the popup's order.
QStringList busNames(VNVideoScreenLayoutMenu& menu)
{
    // Stays empty when the popup has no accessible interface; the loop condition covers that case.
    QStringList out;
    QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(&menu);
    for (int i = 0; popup != nullptr && i < popup->childCount(); ++i) {
        QAccessibleInterface* child = popup->child(i);
        auto* widget = child != nullptr ? qobject_cast<QWidget*>(child->object()) : nullptr;
        // isHidden() is true only for explicitly hidden widgets. isVisible() would be false for
        // every button here as long as the popup itself has not been shown.
        if (widget != nullptr && child->role() == QAccessible::Button && !widget->isHidden()) {
            out << child->text(QAccessible::Name);
        }
    }
    return out;
}

// Counts buttons that are not explicitly hidden, so it works on a menu that was never shown.
int shownPresets(const VNVideoScreenLayoutMenu& menu)
{
    int n = 0;
    for (int i = 0; i < VNVideoScreenLayoutMenu::kPickableLayouts; ++i) {
        n += menu.presetButton(i)->isHidden() ? 0 : 1;
    }
    return n;
}

TEST(LayoutMenu, WindowLimitLeavesThePresetsAndFixesTheSize)
{
    // A limit keeps the presets whose window count does not exceed it: 9 leaves the layouts with
    // 1, 4, 6, 8 and 9 windows. The expected width is 20 + 45 per button up to six buttons, so
    // five give 245. The expected height is 104 + 64 * (shown / 6) in whole numbers: 17 buttons
    // give 232, and 18 already give 296.
    const struct {
        int limit;
        int shown;
        QSize size;
    } cases[] = {
        {0, 0, {20, 104}},  {1, 1, {65, 104}},  {4, 2, {110, 104}},  {9, 5, {245, 104}},
        {10, 7, {290, 168}}, {16, 11, {290, 168}}, {64, 17, {290, 232}}, {128, 18, {290, 296}},
    };
    for (const auto& c : cases) {
        VNVideoScreenLayoutMenu menu(nullptr);
        menu.setLayoutNums(c.limit);
        EXPECT_EQ(shownPresets(menu), c.shown) << c.limit;
        EXPECT_EQ(menu.size(), c.size) << c.limit;
        EXPECT_EQ(menu.minimumSize(), c.size) << c.limit;
        EXPECT_EQ(menu.maximumSize(), c.size) << c.limit;
    }
    // A button hidden once stays hidden; the size counts only what this call hides.
    VNVideoScreenLayoutMenu menu(nullptr);
    menu.setLayoutNums(4);
    menu.setLayoutNums(128);
    EXPECT_EQ(shownPresets(menu), 2);
    // The second call hides nothing, so it sizes the popup for 18 buttons although only two are
    // left.
    EXPECT_EQ(menu.size(), QSize(290, 296));
}

TEST(LayoutMenu, EachPresetAnnouncesItsLayoutIndex)
{
    VNVideoScreenLayoutMenu menu(nullptr);
    QSignalSpy picked(&menu, &VNVideoScreenLayoutMenu::currentIndexChanged);
    EXPECT_TRUE(menu.windowFlags() & Qt::Popup);
    // Qt keeps the opacity in steps of 1/255, so 0.7 does not read back exactly.
    EXPECT_NEAR(menu.windowOpacity(), 0.7, 0.01);
    // Valid preset indexes run from 0 to 17; the manager's layouts from 18 on have no preset
    // button.
    EXPECT_EQ(menu.presetButton(-1), nullptr);
    EXPECT_EQ(menu.presetButton(18), nullptr);
    for (int i = 0; i < VNVideoScreenLayoutMenu::kPickableLayouts; ++i) {
        QToolButton* button = menu.presetButton(i);
        EXPECT_EQ(button->objectName(), QStringLiteral("toolbutton"));
        EXPECT_EQ(button->iconSize(), QSize(36, 36));
        EXPECT_FALSE(button->icon().pixmap(36, 36).isNull()) << i;
        button->click();
        // An assertion that stops the test, because last() on an empty spy would be invalid.
        // click() emits synchronously, so no event loop is needed.
        ASSERT_EQ(picked.size(), i + 1);
        EXPECT_EQ(picked.last().at(0).toInt(), i);
    }
    // The edit button and the custom buttons start hidden and appear only through
    // ShowCustomLayout(). Until then a custom button carries its number, counted from 1.
    EXPECT_TRUE(menu.editButton()->isHidden());
    EXPECT_EQ(menu.editButton()->text(), LoadStringFromID(1010));
    EXPECT_FALSE(menu.editButton()->icon().pixmap(36, 36).isNull());
    for (int k = 0; k < VNVideoScreenLayoutMenu::kCustomButtons; ++k) {
        EXPECT_TRUE(menu.customButton(k)->isHidden()) << k;
        EXPECT_EQ(menu.customButton(k)->text(), QString::number(k + 1));
        EXPECT_FALSE(menu.customButton(k)->icon().pixmap(36, 36).isNull());
    }
}

// Layouts with the same window count but another shape show labels of their own; each preset's
// tool tip says in words what its picture shows, and the accessibility bus reads that, the
// popup's name, the edit button's text and each custom layout's name.
TEST(LayoutMenu, EveryPresetHasItsOwnLabelAndIsNamedInWords)
{
    InitXmlLanguage(QStringLiteral(VN_TEST_BINARY_DIR "/bin/Language/ENU.xml"));
    // Unloads the strings on every way out, including a failed ASSERT. It is declared before the
    // menu, so the menu is destroyed while the strings are still loaded.
    struct Unload {
        ~Unload() { UnInitXmlLanguage(); }
    } unload;
    VNVideoScreenLayoutMenu menu(nullptr);
    QSet<QString> labels;
    QSet<QString> tips;
    QStringList described;
    for (int i = 0; i < VNVideoScreenLayoutMenu::kPickableLayouts; ++i) {
        QToolButton* button = menu.presetButton(i);
        const VNVideoScreenLayout* layout = VNVideoScreenLayoutManager::instance()->getLayout(i);
        EXPECT_FALSE(labels.contains(button->text())) << "label " << button->text().toStdString() << " twice";
        labels << button->text();
        EXPECT_FALSE(tips.contains(button->toolTip())) << i;
        tips << button->toolTip();
        // A label is the window count, or large plus small windows that add up to it.
        const QStringList parts = button->text().split(QLatin1Char('+'));
        // A label such as 2+8 splits into 2 and 8 and adds up to 10. A part that is not a number
        // counts as 0 and makes the sum fail.
        int sum = 0;
        for (const QString& part : parts) sum += part.toInt();
        EXPECT_EQ(sum, layout->count()) << i;
        // Layout 0 is exempt, since its tip is a fixed text without a count.
        EXPECT_TRUE(button->toolTip().startsWith(QString::number(layout->count()) + QLatin1Char(' ')) || i == 0)
            << button->toolTip().toStdString();
        described << button->toolTip();
    }
    EXPECT_EQ(described[0], LoadStringFromID(1421));
    EXPECT_EQ(described[4], LoadStringFromID(1422).arg(9));
    // The three arguments are the total, the large and the small windows. Layout 5 fills its 4 x 4
    // grid with two 2 x 2 windows and 8 single cells, 10 windows in all.
    EXPECT_EQ(described[5], LoadStringFromID(1423).arg(10).arg(2).arg(8));
    EXPECT_EQ(described[6], LoadStringFromID(1423).arg(10).arg(1).arg(9));
    EXPECT_EQ(described[7], LoadStringFromID(1423).arg(13).arg(1).arg(12));
    EXPECT_EQ(described[8], LoadStringFromID(1423).arg(13).arg(4).arg(9));

    // The edit button has to be shown first, as the bus names below leave out hidden buttons.
    menu.ShowCustomLayout();
    QAccessibleInterface* popup = QAccessible::queryAccessibleInterface(&menu);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->text(QAccessible::Name), LoadStringFromID(119));
    EXPECT_EQ(busNames(menu), described + QStringList{LoadStringFromID(1010)});
    EXPECT_EQ(menu.editButton()->toolTip(), LoadStringFromID(1284));
}

// A separate suite name is needed because GoogleTest does not allow TEST and TEST_F in one suite.
class LayoutMenuCustom : public CustomLayoutsFixture
{
};

TEST_F(LayoutMenuCustom, CustomButtonsFollowTheListAndInstallTheirSlot)
{
    addPlain(QStringLiteral("A"), 3);
    vnCustomScreen* second = addPlain(QStringLiteral("Second"), 4);
    addPlain(QStringLiteral("C"), 5);
    // The second layout: a 4 x 4 grid whose top-left 2 x 2 cells are one window.
    QVector<vnCustomScreen::ScreenInfo> cells(16);
    // Cells are stored row by row, so with 4 columns the 2 x 2 window covers cells 0, 1, 4 and 5.
    // The first carries the spans; the other three get value 0 and are no windows of their own.
    cells[0].rowSpan = 2;
    cells[0].columnSpan = 2;
    cells[1].value = 0;
    cells[4].value = 0;
    cells[5].value = 0;
    // second is the entry already in the list, so this changes what the menu will offer.
    second->loadLayout(cells, QStringLiteral("Second"), 4, 4, {});

    VNVideoScreenLayoutMenu menu(nullptr);
    QSignalSpy picked(&menu, &VNVideoScreenLayoutMenu::currentIndexChanged);
    menu.ShowCustomLayout();
    EXPECT_FALSE(menu.editButton()->isHidden());
    const QStringList names = {"A", "Second", "C"};
    for (int k = 0; k < VNVideoScreenLayoutMenu::kCustomButtons; ++k) {
        EXPECT_EQ(menu.customButton(k)->isHidden(), k >= 3) << k;
        if (k < 3) {
            EXPECT_EQ(menu.customButton(k)->text(), names[k]);
            EXPECT_EQ(menu.customButton(k)->toolTip(), names[k]);
        }
    }

    // Skipping the 18 presets leaves the edit button, followed by the custom names in list order.
    EXPECT_EQ(busNames(menu).mid(VNVideoScreenLayoutMenu::kPickableLayouts),
              QStringList{LoadStringFromID(1010)} + names);

    menu.customButton(1)->click();
    ASSERT_EQ(picked.size(), 1);
    // Custom button k announces index 20 + k, so the second one gives 21.
    EXPECT_EQ(picked.last().at(0).toInt(), 21);
    VNVideoScreenLayout* slot = VNVideoScreenLayoutManager::instance()->getLayout(21);
    EXPECT_TRUE(slot->isCustom());
    // 16 cells less the 3 covered ones. The built-in layout 21 has 16 windows, so 13 shows that
    // the click replaced it in the process-wide manager.
    EXPECT_EQ(slot->count(), 13);
    EXPECT_EQ(slot->getScreenRowSize(0, 0), 2);

    // The list shrank since the buttons were shown: the button does nothing.
    delete vncustomcutwidget::m_CustomWidgets.takeLast();
    // This button stands for list position 2, while the list now ends at 1.
    menu.customButton(2)->click();
    EXPECT_EQ(picked.size(), 1);
    // Showing again hides the buttons the list no longer fills.
    menu.ShowCustomLayout();
    EXPECT_TRUE(menu.customButton(2)->isHidden());
}

TEST_F(LayoutMenuCustom, ClosingTheEditorStoresTheCanvasAndWritesTheFile)
{
    addPlain(QStringLiteral("A"), 3);
    VNVideoScreenLayoutMenu menu(nullptr);
    menu.ShowCustomLayout();
    // Shown for real, so that the check inside the dialog step proves the menu went away.
    menu.show();
    bool opened = false;
    // Has to be set up before the click, which does not return until the dialog closes. The step
    // runs during that click, so capturing locals by reference is sound.
    onNextDialog([&](Dialog_Base* frame) {
        auto* editor = layouttest::contentOf<vncustomcutwidget>(frame);
        ASSERT_NE(editor, nullptr);
        opened = true;
        EXPECT_FALSE(menu.isVisible());
        // The entries start at 3 rows, so index 3 means 6.
        editor->CutLayOutBox->setCurrentIndex(3);  // "6*6", still only on the canvas
        EXPECT_EQ(vncustomcutwidget::m_CustomWidgets[0]->m_rows, 3);
        frame->closeDialog();
    });
    menu.editButton()->click();
    // Without this flag a dialog that never opened would go unnoticed by the step's own checks.
    EXPECT_TRUE(opened);
    EXPECT_EQ(vncustomcutwidget::m_CustomWidgets[0]->m_rows, 6);
    const QByteArray text = fileText();
    EXPECT_TRUE(text.contains("row=\"6\"")) << text.constData();
    // The file holds one element per cell, 6 * 6 = 36.
    EXPECT_EQ(text.count("<elementScreen "), 36);
}

}  // namespace
