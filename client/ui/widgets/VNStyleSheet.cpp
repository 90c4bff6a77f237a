/*
 * Turns a style number into style-sheet text and applies it to a title bar or a calendar day
 * button. The two static functions only look the text up in the constant tables, so they work
 * without a widget; the two member functions check their string argument and the pointer, fetch
 * the number's sheet and set it. No state is kept between calls.
 */
#include "VNStyleSheet.h"

#include "Dialog_TitleBar.h"
#include "VnCalendarButton.h"

namespace {
// Bare declarations without a selector reach the bar and its child widgets alike.
const char kBlueBar[] = "background: rgb(15,76,178);color: white;";
const char kRedBarLarge[] = "background: rgb(228, 51, 51);font-size:20px;color: white;";
const char kRedBar[] = "background: rgb(228, 51, 51);color: white;";

// The position in this table is the status number, 0 to 3, so a new entry belongs at the end.
const char *const kDayButtonSheets[] = {
    // a weekday of the shown month
    "QPushButton{border-color:rgb(135,135,135);border-radius:4px; color:black;}"
    "QPushButton:hover{background-color: rgb(172, 203, 219);}"
    "QPushButton:disabled{color:rgb(129,120,137)}",
    // a weekend day of the shown month
    "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:red;}"
    "QPushButton:hover{background-color: rgb(172, 203, 219);}"
    "QPushButton:disabled{color:rgb(129,120,137)}",
    // a selected day
    "QPushButton{border-color:rgb(135,135,135);border-radius:4px;"
    "background-color: rgb(59,146,201);color:rgb(255,255,255);}"
    "QPushButton:disabled{color:rgb(0,0,0)}",
    // a day of the neighbouring months
    "QPushButton{border-color:rgb(135,135,135);border-radius:4px;color:rgb(129,120,137);}"
    "QPushButton:disabled{color:rgb(129,120,137)}",
};
} // namespace

VNStyleSheet::VNStyleSheet(QObject *parent) : QObject(parent) {}

bool VNStyleSheet::titleBarSheet(int styleIndex, QString *sheet)
{
    // Stays null only on the path that returns false, where the caller's string is left untouched.
    const char *text = nullptr;
    switch (styleIndex) {
    case 0:
    case 2:
        text = kBlueBar;
        break;
    case 1:
        text = kRedBarLarge;
        break;
    case 3:
        text = kRedBar;
        break;
    default:
        return false;
    }
    // A null sheet is allowed for callers that only ask whether the index has a sheet.
    if (sheet)
        *sheet = QString::fromLatin1(text);
    return true;
}

QString VNStyleSheet::calendarButtonSheet(int status)
{
    // Taken from the table, so the range check follows it: with four entries, status 4 is already
    // refused.
    const int count = int(sizeof(kDayButtonSheets) / sizeof(kDayButtonSheets[0]));
    if (status < 0 || status >= count)
        return QString(QLatin1String(""));
    return QString::fromLatin1(kDayButtonSheets[status]);
}

void VNStyleSheet::DialogTitleBar(QString word, Dialog_TitleBar *bar)
{
    if (!bar || word != QLatin1String("SetStyle"))
        return;
    QString sheet;
    if (titleBarSheet(bar->getStyleIndex(), &sheet))
        bar->setStyleSheet(sheet);
}

void VNStyleSheet::VnCalendarButton_(QString selector, VnCalendarButton *button, int status)
{
    if (!button || selector != QLatin1String("select_true"))
        return;
    // Unlike the title bar, the button's sheet is replaced for an unknown status too.
    button->setStyleSheet(calendarButtonSheet(status));
}
