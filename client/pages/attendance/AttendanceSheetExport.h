#pragma once

#include <QDate>
#include <QList>
#include <QString>

class VNAttendanceTableModel;
class XlsxDocument;

// The attendance table written as a spreadsheet: a header row (number, name, group, one
// column per day headed "MM.dd", the late, left-early and absent counts) and one row per
// person in table order, every cell as text. No widget of its own: the page asks for the file
// name in its save dialog and hands it to exportTo, which writes the file and shows the
// outcome toast. GUI thread only; holds no state between exports.
class AttendanceSheetExport
{
public:
    // The toast that shows the saved file: kind 3 (the saved-file title), for 3000 ms.
    static constexpr int kSavedToastKind = 3;
    static constexpr int kToastMs = 3000;
    // The interface texts of the sheet.
    static constexpr int kTextNumber = 157;
    static constexpr int kTextName = 761;
    static constexpr int kTextGroup = 1034;
    static constexpr int kTextNormal = 159;
    static constexpr int kTextLate = 1337;
    static constexpr int kTextLeaveEarly = 1338;
    static constexpr int kTextAbsent = 1339;
    static constexpr int kTextNotRated = 1350;
    static constexpr int kTextSaveFailed = 1558;  // names the file

    // The file the chosen name stands for: the name part cut before its first "." (the
    // folder keeps its dots) and ".xlsx" appended.
    static QString xlsxPath(const QString& chosen);
    // The cell text of a day's rating; late and left early shows both texts joined by "/".
    static QString stateText(int state);
    // Writes the header row and the persons' rows into doc.
    static void fill(XlsxDocument& doc, const VNAttendanceTableModel& table, const QList<QDate>& days);
    // The whole export of the chosen name: the sheet written to xlsxPath(chosen), then the
    // saved file's path as a toast, or a failure toast naming the file when it could not be saved. Returns whether
    // the file was saved.
    static bool exportTo(const QString& chosen, const VNAttendanceTableModel& table, const QList<QDate>& days);
};
