/*
 * Checks the look a toast takes on for each way of asking for one: text colour, title bar sheet,
 * title style, picture and title. The tests drive the fixture's helper and read the result off its
 * popup with the toastprobe functions. One popup serves all toasts of a helper, so the colours of
 * one toast could linger on the next; several tests therefore send a failure first and then
 * another kind on the same popup.
 */
#include "ToastProbe.h"

#include "ResFun.h"
#include "VNAppSettings.h"
#include "XmlLanguage.h"

#include <QPixmap>

using toastprobe::iconLabel;
using toastprobe::textLabel;
using toastprobe::titleShown;
using toastprobe::ToastTest;

namespace {
const QString kBlueText = QStringLiteral("color:rgb(15,76,178);");
const QString kRedText = QStringLiteral("color:#E43333;");
const QString kRedBar = QStringLiteral("background-color:#E43333;");

// Asks VNStyleSheet for the sheet of a title style, so the expected value follows the style sheet
// instead of being copied here.
QString ownBarSheet(int styleIndex)
{
    QString sheet;
    VNStyleSheet::titleBarSheet(styleIndex, &sheet);
    return sheet;
}
} // namespace

TEST_F(ToastTest, FailureThenSuccessLeavesNoTraceOfTheFailureColours)
{
    helper.setMsg(QStringLiteral("Failed"), 0, true);
    Widget_Popup* popup = helper.popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->titleBar()->getStyleIndex(), 3);
    EXPECT_EQ(textLabel(popup)->styleSheet(), kRedText);
    EXPECT_EQ(popup->titleBar()->styleSheet(), kRedBar);
    EXPECT_EQ(textLabel(popup)->text(), QStringLiteral("Failed"));

    helper << ToastKind::Success << QStringLiteral("Saved");
    // The same popup must come back; a fresh one would have no failure colours to lose, and the
    // checks below would prove nothing.
    EXPECT_EQ(helper.popup(), popup);
    EXPECT_EQ(popup->titleBar()->getStyleIndex(), 2);
    EXPECT_EQ(textLabel(popup)->styleSheet(), kBlueText);
    // If this sheet were empty, the comparison below would pass for a bar whose own colours had
    // merely been cleared.
    EXPECT_FALSE(ownBarSheet(2).isEmpty());
    EXPECT_EQ(popup->titleBar()->styleSheet(), ownBarSheet(2));
    EXPECT_EQ(textLabel(popup)->text(), QStringLiteral("Saved"));
}

TEST_F(ToastTest, SuccessAfterFailureOnTheSameTitleStyleRestoresTheBarsSheet)
{
    // The information toast and the notice share title style 0.
    helper.NoticeInfo(QString(), QStringLiteral("Down"), 3, 0);
    Widget_Popup* popup = helper.popup();
    Dialog_TitleBar* bar = popup->titleBar();
    EXPECT_EQ(bar->styleSheet(), kRedBar);
    EXPECT_EQ(textLabel(popup)->styleSheet(), kRedText);

    // The style index is 0 before and after, so it cannot show the change. Only the sheet tells
    // whether the red set directly on the bar was replaced.
    helper.Popinfo(QStringLiteral("Info"), 0);
    EXPECT_EQ(popup->titleBar(), bar);
    EXPECT_EQ(bar->styleSheet(), ownBarSheet(0));
    EXPECT_EQ(textLabel(popup)->styleSheet(), kBlueText);
}

TEST_F(ToastTest, NoticeWithPromptKindTwoHasTheSuccessLook)
{
    // The third argument picks the look: 2 gives the blue text here, while 3 gives the red text
    // and bar in the test above.
    helper.NoticeInfo(QStringLiteral("Title"), QStringLiteral("Done"), 2, 1);
    Widget_Popup* popup = helper.popup();
    EXPECT_EQ(textLabel(popup)->styleSheet(), kBlueText);
    EXPECT_TRUE(popup->flag());
    EXPECT_TRUE(titleShown(popup, QStringLiteral("Title")));
}

TEST_F(ToastTest, TitleFollowsTheKind)
{
    // The expected titles are looked up after this call, so they are read in the same language
    // state as the popup's own.
    UnInitXmlLanguage();
    struct Case
    {
        QString text;
        int kind;
        QString title;
    };
    // The title goes by the kind, not by the file's ending: a picture path sent with kind 4 gets
    // string 81, as the text file with kind 3 does, and not string 30.
    const Case cases[] = {
        {QStringLiteral("/a/pic.png"), 1, LoadStringFromID(30)},
        {QStringLiteral("/a/clip.mp4"), 2, LoadStringFromID(306)},
        {QStringLiteral("/a/list.txt"), 3, LoadStringFromID(81)},
        {QStringLiteral("/a/pic.bmp"), 4, LoadStringFromID(81)},
    };
    for (const Case& c : cases) {
        helper.Popup(c.text, c.kind, true, false, 3000, true);
        ASSERT_NE(helper.popup(), nullptr);
        EXPECT_TRUE(titleShown(helper.popup(), c.title)) << c.kind;
        EXPECT_EQ(helper.popup()->kind(), c.kind);
    }
}

TEST_F(ToastTest, PicturesRowIsCentredAboveTheText)
{
    helper << ToastKind::Success << QStringLiteral("Saved");
    Widget_Popup* popup = helper.popup();
    QLabel* icon = iconLabel(popup);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->alignment(), Qt::AlignCenter);
    QLabel* text = textLabel(popup);
    EXPECT_EQ(text->alignment(), Qt::AlignCenter);
    EXPECT_EQ(text->textInteractionFlags(), Qt::TextBrowserInteraction);
    // Both labels are direct children of the popup, so their y values share one origin and can be
    // compared.
    EXPECT_LT(icon->y(), text->y());
    EXPECT_LT(popup->titleBar()->y(), icon->y());
}

TEST_F(ToastTest, EditionWithGreenFailuresUsesItsOwnColours)
{
    VNAppSettings* settings = Model_ServiceLocator::getSettings();
    ASSERT_NE(settings, nullptr);
    settings->m_bGreenFailureToast = true;
    helper.setMsg(QStringLiteral("Failed"), 0, true);
    // Switched back before any assertion can leave the test, since the settings object does not
    // belong to the fixture. The toast above has already taken its colours, so the checks still
    // see the green look.
    settings->m_bGreenFailureToast = false;
    Widget_Popup* popup = helper.popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(textLabel(popup)->styleSheet(), QStringLiteral("color: black;"));
    EXPECT_EQ(popup->titleBar()->styleSheet(), QStringLiteral("background-color:#00b450;"));

    // A second failure on the same popup must be red again, which shows that the switch is read
    // for each toast and not just once.
    helper.setMsg(QStringLiteral("Failed again"), 0, true);
    EXPECT_EQ(textLabel(popup)->styleSheet(), kRedText);
}

// Each kind of plain toast has its own look: the tick only for a success, the failure red for
// a failure, and for a notice neither (the notice picture, the ordinary colours).
TEST_F(ToastTest, EachKindHasItsOwnLook)
{
    const auto picture = [](const char* name) {
        return QPixmap(ResFun::GetPngResUrlByName(QLatin1String(name), true, QString())).toImage();
    };
    const QImage tick = picture("common/CustomDialog/success");
    const QImage cross = picture("common/CustomDialog/failed");
    const QImage notice = picture("common/CustomDialog/notice");
    // A picture that cannot be loaded gives a null image, and two null images compare equal, so
    // the check in the loop needs a real one.
    ASSERT_FALSE(notice.isNull());
    ASSERT_NE(notice, tick);
    struct Case
    {
        ToastKind kind;
        int titleStyle;
        QImage picture;
        QString textSheet;
        QString barSheet;
    };
    // The order matters because the cases share one popup: the notice comes once after a failure
    // and once after a success, so it has to replace the look of both.
    const Case cases[] = {
        {ToastKind::Failure, 3, cross, kRedText, kRedBar},
        {ToastKind::Notice, 0, notice, kBlueText, ownBarSheet(0)},
        {ToastKind::Success, 2, tick, kBlueText, ownBarSheet(2)},
        {ToastKind::Notice, 0, notice, kBlueText, ownBarSheet(0)},
    };
    for (const Case& c : cases) {
        helper << c.kind << QStringLiteral("Said");
        Widget_Popup* popup = helper.popup();
        ASSERT_NE(popup, nullptr);
        // The case's place in the array, used to name it in a failure message; the two notices
        // could not be told apart by kind.
        const int at = int(&c - cases);
        EXPECT_EQ(popup->titleBar()->getStyleIndex(), c.titleStyle) << at;
        EXPECT_EQ(iconLabel(popup)->pixmap(Qt::ReturnByValue).toImage(), c.picture) << at;
        EXPECT_EQ(textLabel(popup)->styleSheet(), c.textSheet) << at;
        EXPECT_EQ(popup->titleBar()->styleSheet(), c.barSheet) << at;
        EXPECT_EQ(textLabel(popup)->text(), QStringLiteral("Said")) << at;
        EXPECT_TRUE(popup->isVisible()) << at;
    }
}
