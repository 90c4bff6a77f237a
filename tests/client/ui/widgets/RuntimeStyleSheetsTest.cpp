/*
 * Pins the style sheets VNStyleSheet hands out and how it puts them on widgets. The two lookup
 * functions are compared as exact text, so a changed space or semicolon fails. The widget tests
 * then show that the two treat an unknown value differently: a title bar keeps the sheet it had,
 * while a day button loses it.
 */
#include "VNStyleSheet.h"

#include "Dialog_TitleBar.h"
#include "VnCalendarButton.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Shared by style indexes 0 and 2, and by the title bar built with index 2 further down.
const char kBlue[] = "background: rgb(15,76,178);color: white;";

// The return value tells whether a sheet was written. For an index outside 0 to 3 it is false and
// the caller's string stays as it was.
TEST(RuntimeStyleSheets, TitleBarSheetByStyleIndex)
{
    const struct
    {
        int index;
        bool set;
        const char *sheet;
    } cases[] = {
        {0, true, kBlue},
        {1, true, "background: rgb(228, 51, 51);font-size:20px;color: white;"},
        {2, true, kBlue},
        {3, true, "background: rgb(228, 51, 51);color: white;"},
        {4, false, "kept"},
        {5, false, "kept"},
        {-1, false, "kept"},
    };
    for (const auto &c : cases) {
        // A marker no real sheet equals, so an untouched string can be told from one that was
        // emptied.
        QString sheet = QStringLiteral("kept");
        EXPECT_EQ(VNStyleSheet::titleBarSheet(c.index, &sheet), c.set) << "index " << c.index;
        EXPECT_EQ(sheet.toStdString(), c.sheet) << "index " << c.index;
    }
}

// Statuses 0 to 3 have a sheet; others, negative or large, give an empty string instead of a
// failure report.
TEST(RuntimeStyleSheets, DayButtonSheetByStatus)
{
    const struct
    {
        int status;
        const char *sheet;
    } cases[] = {
        {0, "QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:black;}"
            "QPushButton:hover{background-color: rgb(172, 203, 219);}"
            "QPushButton:disabled{color:rgb(129,120,137)}"},
        {1, "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:red;}"
            "QPushButton:hover{background-color: rgb(172, 203, 219);}"
            "QPushButton:disabled{color:rgb(129,120,137)}"},
        {2, "QPushButton{border-color:rgb(135,135,135);border-radius:4px;background-color: rgb(59,146,201);"
            "color:rgb(255,255,255);}QPushButton:disabled{color:rgb(0,0,0)}"},
        {3, "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:rgb(129,120,137);}"
            "QPushButton:disabled{color:rgb(129,120,137)}"},
        {4, ""},
        {-1, ""},
        {1000, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VNStyleSheet::calendarButtonSheet(c.status).toStdString(), c.sheet) << "status " << c.status;
}

// The word is matched with its capitals, so "setstyle" does nothing. Index 5 has no sheet, so even
// the right word leaves the earlier one in place.
TEST(RuntimeStyleSheets, TitleBarTakesSheetOnlyForExactWord)
{
    VNStyleSheet styles;
    Dialog_TitleBar bar(2, nullptr);
    bar.setStyleSheet("earlier");
    styles.DialogTitleBar("setstyle", &bar);
    EXPECT_EQ(bar.styleSheet(), QStringLiteral("earlier"));
    styles.DialogTitleBar("SetStyle", &bar);
    EXPECT_EQ(bar.styleSheet(), QString::fromLatin1(kBlue));

    Dialog_TitleBar plain(5, nullptr);
    plain.setStyleSheet("earlier");
    styles.DialogTitleBar("SetStyle", &plain);
    EXPECT_EQ(plain.styleSheet(), QStringLiteral("earlier"));
}

TEST(RuntimeStyleSheets, UnknownStatusClearsDayButtonSheet)
{
    VNStyleSheet styles;
    // Declared before the button so that it outlives it.
    QWidget calendar;
    VnCalendarButton button(0, &calendar);
    // Gives the button a sheet first; otherwise an empty one at the end would prove nothing.
    styles.VnCalendarButton_("select_true", &button, 2);
    EXPECT_EQ(button.styleSheet(), VNStyleSheet::calendarButtonSheet(2));
    styles.VnCalendarButton_("select_true", &button, 4);
    EXPECT_EQ(button.styleSheet(), QString());
}

} // namespace
