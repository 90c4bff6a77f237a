/*
 * Turns the attendance table into a one-sheet spreadsheet and reports the outcome in a toast.
 * exportTo derives the target path from the chosen name, lets fill write into a fresh document and
 * then saves it. fill places cells by 1-based row and column, with the three count columns shifted
 * right by the number of days. The rating texts come from a lookup object built once per fill, so
 * a big table does not load the interface strings for each cell.
 */
#include "AttendanceSheetExport.h"

#include <QDir>
#include <QStringList>
#include <QVector>

#include "Model_MsgHelper.h"
#include "VNAttendanceObj.h"
#include "VNAttendanceTableModel.h"
#include "XlsxDocument.h"
#include "XmlLanguage.h"

namespace {

const char kDayFormat[] = "MM.dd";
const char kSuffix[] = ".xlsx";

// The day cells' texts by rating code, looked up once per sheet.
class StateTexts
{
public:
    StateTexts()
        : m_normal(LoadStringFromID(AttendanceSheetExport::kTextNormal)),
          m_late(LoadStringFromID(AttendanceSheetExport::kTextLate)),
          m_leaveEarly(LoadStringFromID(AttendanceSheetExport::kTextLeaveEarly)),
          m_both(m_late + QLatin1Char('/') + m_leaveEarly),
          m_absent(LoadStringFromID(AttendanceSheetExport::kTextAbsent)),
          m_notRated(LoadStringFromID(AttendanceSheetExport::kTextNotRated))
    {
    }

    const QString& of(int state) const
    {
        switch (state) {
        case VNAttendanceObj::kNormal:
            return m_normal;
        case VNAttendanceObj::kLate:
            return m_late;
        case VNAttendanceObj::kLeaveEarly:
            return m_leaveEarly;
        case VNAttendanceObj::kLateAndLeaveEarly:
            return m_both;
        case VNAttendanceObj::kAbsent:
            return m_absent;
        default:
            return m_notRated;
        }
    }

private:
    // m_both is joined from m_late and m_leaveEarly. Members are initialised in declaration order,
    // so it must stay declared after those two.
    QString m_normal;
    QString m_late;
    QString m_leaveEarly;
    QString m_both;
    QString m_absent;
    QString m_notRated;
};

}  // namespace

QString AttendanceSheetExport::xlsxPath(const QString& chosen)
{
    // Without a slash lastIndexOf gives -1 and the name starts at 0. For "/a.b/May.v2.xls" the
    // name starts at 5 and the first dot from there is at 8, giving "/a.b/May.xlsx".
    const int nameStart = chosen.lastIndexOf(QLatin1Char('/')) + 1;
    const int dot = chosen.indexOf(QLatin1Char('.'), nameStart);
    return (dot < 0 ? chosen : chosen.left(dot)) + QLatin1String(kSuffix);
}

QString AttendanceSheetExport::stateText(int state)
{
    // of() returns a reference into the temporary; returning by value copies the text before the
    // temporary is destroyed.
    return StateTexts().of(state);
}

void AttendanceSheetExport::fill(XlsxDocument& doc, const VNAttendanceTableModel& table, const QList<QDate>& days)
{
    const int dayCount = days.size();
    // Three fixed columns come before the days. With 5 days these fill columns 4 to 8, and the
    // counts go to 9, 10 and 11.
    const int countsColumn = dayCount + 4;
    doc.write(1, 1, LoadStringFromID(kTextNumber));
    doc.write(1, 2, LoadStringFromID(kTextName));
    doc.write(1, 3, LoadStringFromID(kTextGroup));
    for (int i = 0; i < dayCount; ++i) {
        doc.write(1, 4 + i, days.at(i).toString(QLatin1String(kDayFormat)));
    }
    doc.write(1, countsColumn, LoadStringFromID(kTextLate));
    doc.write(1, countsColumn + 1, LoadStringFromID(kTextLeaveEarly));
    doc.write(1, countsColumn + 2, LoadStringFromID(kTextAbsent));

    const StateTexts texts;
    const int persons = table.itemCount();
    for (int p = 0; p < persons; ++p) {
        const VNAttendanceObj* person = table.getAttendanceForIndex(p);
        // A missing person leaves an empty row, because row and number both follow p: if p = 2 is
        // missing, row 4 stays blank and the next person is number 4 in row 5.
        if (person == nullptr) {
            continue;
        }
        const int row = p + 2;
        doc.write(row, 1, QString::number(p + 1));
        doc.write(row, 2, person->m_name);
        doc.write(row, 3, person->m_grpName);
        for (int i = 0; i < dayCount; ++i) {
            // A day without an entry in the person's results is written as not rated.
            doc.write(row, 4 + i, texts.of(person->m_results.value(days.at(i), VNAttendanceObj::kNotRated)));
        }
        doc.write(row, countsColumn, QString::number(person->m_lateCount));
        doc.write(row, countsColumn + 1, QString::number(person->m_leaveEarlyCount));
        doc.write(row, countsColumn + 2, QString::number(person->m_absentCount));
    }
}

bool AttendanceSheetExport::exportTo(const QString& chosen, const VNAttendanceTableModel& table,
                                     const QList<QDate>& days)
{
    const QString path = xlsxPath(chosen);
    XlsxDocument doc;
    fill(doc, table, days);
    if (!doc.saveAs(path)) {
        *Msg() << ToastKind::Failure << LoadStringFromID(kTextSaveFailed).arg(QDir::toNativeSeparators(path));
        return false;
    }
    Msg()->Popup(path, kSavedToastKind, true, false, kToastMs, true);
    return true;
}
