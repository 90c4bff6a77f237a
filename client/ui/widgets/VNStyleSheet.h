#pragma once

#include <QObject>
#include <QString>

class Dialog_TitleBar;
class VnCalendarButton;

// Style sheets that depend on a number known only at run time: the dialog title bar's colour
// by its style index and the calendar day buttons' look by their status. One instance per
// run, handed out by the service locator.
class VNStyleSheet : public QObject
{
    Q_OBJECT
public:
    explicit VNStyleSheet(QObject *parent = nullptr);

    // Styles the bar by its style index; does nothing unless word is exactly "SetStyle".
    void DialogTitleBar(QString word, Dialog_TitleBar *bar);
    // Styles a day button for its status (selector "select_true").
    void VnCalendarButton_(QString selector, VnCalendarButton *button, int status);

    // The sheet of a title-bar style index; false where the bar keeps its sheet.
    static bool titleBarSheet(int styleIndex, QString *sheet);
    // The sheet of a day-button status; "" for an unknown status.
    static QString calendarButtonSheet(int status);
};
