/*
 * Builds the attendance table from two sources: the persons chosen for a search and the batches of
 * snaps matched to them. setPersonInfo fixes which ids may have rows and in what order, so it has
 * to run before setInfo, which drops snaps of other ids. updateHeaderData and setInitTime supply
 * the dates and duty rules; both raise m_ratingSet when something changed, and setInfo compares it
 * with each row's ratedWith to choose between a whole pass and a few single days. The attendance
 * objects sit in m_rows by id, while views address them by position through m_rowIds.
 */
#include "VNAttendanceTableModel.h"

#include <QDebug>
#include <QJsonValue>
#include <QSet>
#include <QVariant>

#include <climits>

#include "JsonInt64.h"
#include "XmlLanguage.h"

namespace {

constexpr int kStrNumber = 157;
constexpr int kStrName = 761;
constexpr int kStrGroup = 1034;
constexpr int kStrDetail = 494;
constexpr int kStrLate = 1337;
constexpr int kStrLeaveEarly = 1338;
constexpr int kStrAbsent = 1339;
constexpr int kStrNormal = 159;

// Times beyond year 9999 (or before year 1) are no calendar time; such a value reads like a
// missing one.
constexpr qint64 kMaxSnapSecs = 253402300799LL;
constexpr qint64 kMinSnapSecs = -62135596800LL;

// A number or numeric text; anything else, and a number no 64-bit integer holds, reads as 0.
using vnjson::int64Of;

// Snap times are 64-bit Unix seconds, taken as UTC like every face time.
QDateTime utcOf(const QJsonValue& value)
{
    qint64 secs = int64Of(value);
    // An out-of-range time is not dropped: it becomes 0, so the snap is filed under 1 January 1970
    // and gets a rating only if that date is among the searched ones.
    if (secs > kMaxSnapSecs || secs < kMinSnapSecs) secs = 0;
    return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC);
}

QString ratingText(int rating)
{
    switch (rating) {
    case VNAttendanceObj::kNormal:
        return LoadStringFromID(kStrNormal);
    case VNAttendanceObj::kLate:
        return LoadStringFromID(kStrLate);
    case VNAttendanceObj::kLeaveEarly:
        return LoadStringFromID(kStrLeaveEarly);
    case VNAttendanceObj::kLateAndLeaveEarly:
        // Rating 6 means both faults on one day, so both texts are joined, the late one first.
        return LoadStringFromID(kStrLate) + QLatin1Char('/') + LoadStringFromID(kStrLeaveEarly);
    case VNAttendanceObj::kAbsent:
        return LoadStringFromID(kStrAbsent);
    // A day that was not rated (0) has no words, which leaves its tool tip empty.
    default:
        return QString();
    }
}

QString dayTitle(const QDate& date)
{
    return QStringLiteral("%1.%2").arg(date.month()).arg(date.day());
}

}  // namespace

VNAttendanceTableModel::VNAttendanceTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    setHorizontalHeaderList();
}

VNAttendanceTableModel::~VNAttendanceTableModel() = default;

int VNAttendanceTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int VNAttendanceTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QModelIndex VNAttendanceTableModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return {};
    return createIndex(row, column);
}

QVariant VNAttendanceTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole) return kAlignment;
    // The position is resolved through m_rowIds, not through the id order of m_rows. A person
    // without an object gives null, and the row then has nothing but its alignment.
    const VNAttendanceObj* obj = getAttendanceForIndex(index.row());
    if (!obj) return {};
    const int column = index.column();
    const int days = m_dates.size();
    if (role == Qt::DisplayRole) {
        if (column == 0) return index.row() + 1;
        if (column == 1) return obj->m_name;
        if (column == 2) return obj->m_grpName;
        // The counters follow the last day column: with 7 dates they stand in columns 11, 12 and
        // 13.
        if (column == kFixedColumns + days) return obj->m_lateCount;
        if (column == kFixedColumns + days + 1) return obj->m_leaveEarlyCount;
        if (column == kFixedColumns + days + 2) return obj->m_absentCount;
        return {};
    }
    // Column 4 belongs to m_dates.at(0). The bounds keep at() inside the list when a role is asked
    // for a fixed or a counter column.
    if (column >= kFixedColumns && column < kFixedColumns + days) {
        const int rating = obj->m_results.value(m_dates.at(column - kFixedColumns), VNAttendanceObj::kNotRated);
        if (role == kRatingRole) return rating;
        // The day's icon in words, for the pointer and for assistive technology.
        if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) return ratingText(rating);
    }
    return {};
}

QVariant VNAttendanceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole) return kAlignment;
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size()) {
        return m_headers.at(section);
    }
    return {};
}

void VNAttendanceTableModel::setHorizontalHeaderList()
{
    m_headers = QStringList{LoadStringFromID(kStrNumber),    LoadStringFromID(kStrName),
                            LoadStringFromID(kStrGroup),     LoadStringFromID(kStrDetail),
                            LoadStringFromID(kStrLate),      LoadStringFromID(kStrLeaveEarly),
                            LoadStringFromID(kStrAbsent)};
    // The 7 titles and 31 empty ones make 38 entries, equal to kMaxColumns. columnCount() is the
    // length of this list, so padding it widens the table.
    for (int i = 0; i < kMaxDays; ++i) m_headers.append(QString());
    m_maxColumnCount = kMaxColumns;
}

void VNAttendanceTableModel::updateHeaderData(QList<QDate> dates)
{
    // The list is rebuilt without the empty padding, so columnCount() becomes 4 + days + 3, for
    // instance 14 for a week.
    m_headers = QStringList{LoadStringFromID(kStrNumber), LoadStringFromID(kStrName), LoadStringFromID(kStrGroup),
                            LoadStringFromID(kStrDetail)};
    for (const QDate& date : dates) m_headers.append(dayTitle(date));
    m_headers << LoadStringFromID(kStrLate) << LoadStringFromID(kStrLeaveEarly) << LoadStringFromID(kStrAbsent);
    if (dates != m_dates) {
        m_dates = dates;
        m_dateTimes.clear();
        // A date listed twice is counted twice by a whole pass. The tally lets rerateDay take out
        // and put back the same number of times.
        for (const QDate& date : m_dates) ++m_dateTimes[date];
        ++m_ratingSet;
    }
}

void VNAttendanceTableModel::setInitTime(QTime onDuty, QTime offDuty, QList<int> restDays)
{
    // Equal values leave m_ratingSet alone; raising it would make the next setInfo rate every row
    // that is no placeholder from scratch.
    if (onDuty == m_onDuty && offDuty == m_offDuty && restDays == m_restDays) return;
    m_onDuty = onDuty;
    m_offDuty = offDuty;
    m_restDays = restDays;
    ++m_ratingSet;
}

void VNAttendanceTableModel::setPersonInfo(QList<QJsonObject> persons, QMap<qint64, QJsonObject> groups)
{
    // The new selection replaces the old one, while m_persons keeps the names registered earlier.
    // After an empty list setInfo finds no id it accepts and drops each snap.
    m_rowIds.clear();
    m_rowIdSet.clear();
    if (persons.isEmpty()) {
        qDebug() << __FILE__ << __LINE__ << "List is Empty";
        return;
    }
    for (const QJsonObject& person : persons) {
        const qint64 id = int64Of(person.value(QStringLiteral("Id")));
        // The first entry of an id wins. A second one would give the same person two row
        // positions.
        if (m_rowIdSet.contains(id)) continue;
        const qint64 grpId = int64Of(person.value(QStringLiteral("GrpId")));
        m_rowIds.append(id);
        m_rowIdSet.insert(id);
        // A group the device's map lacks (or an empty map) leaves the group name empty; the
        // person still gets a row.
        const QString grpName = groups.value(grpId).value(QStringLiteral("Name")).toString();
        m_persons.insert(id, PersonInfos{person.value(QStringLiteral("Name")).toString(), grpName, grpId});
    }
}

void VNAttendanceTableModel::setInfo(QJsonArray records)
{
    // Each touched date of each touched person; the others keep their ratings.
    QMap<qint64, QSet<QDate>> touched;
    beginResetModel();
    for (const QJsonValue& value : records) {
        const QJsonObject snap = value.toObject();
        const QJsonValue matched = snap.value(QStringLiteral("MatchedFaceId"));
        // Tested before the conversion, because int64Of turns a missing id into 0, which could
        // pass for a person's id.
        if (matched.isUndefined() || matched.isNull()) {
            qDebug() << __FILE__ << __LINE__ << "snap without MatchedFaceId dropped";
            continue;
        }
        const qint64 id = int64Of(matched);
        // Only the chosen persons have rows; a snap of anyone else (a late reply of an
        // earlier search) would make a row that no view can show.
        if (!m_rowIdSet.contains(id)) {
            qDebug() << __FILE__ << __LINE__ << "snap of a person not searched dropped" << id;
            continue;
        }
        auto it = m_rows.find(id);
        if (it == m_rows.end() || it->second.placeholder) {
            // A placeholder stood for "no match", which this snap disproves.
            Row row;
            row.obj = std::make_unique<VNAttendanceObj>();
            row.obj->m_id = id;
            const PersonInfos info = m_persons.value(id);
            row.obj->m_name = info.name;
            row.obj->m_grpName = info.grpName;
            // The assignment destroys a placeholder's object, so pointers taken from it earlier
            // end here. The new row has ratedWith 0, which differs from m_ratingSet (it starts at
            // 1), so its first rating is a whole pass.
            it = m_rows.insert_or_assign(id, std::move(row)).first;
        }
        VNAttendanceObj::HumanType record;
        record.start = utcOf(snap.value(QStringLiteral("StartTime")));
        record.end = utcOf(snap.value(QStringLiteral("EndTime")));
        record.startTime = record.start.time();
        record.endTime = record.end.time();
        record.picId = int64Of(snap.value(QStringLiteral("UUId")));
        // Clamped before narrowing: 5000000000 becomes INT_MAX instead of wrapping round to an
        // unrelated channel number.
        record.chn = int(qBound<qint64>(INT_MIN, int64Of(snap.value(QStringLiteral("Chn"))), INT_MAX));
        it->second.obj->addRecord(record);
        // This is the same UTC date addRecord uses as its key. A snap that ends after midnight
        // touches only the day it started.
        touched[id].insert(record.start.date());
    }
    endResetModel();

    for (auto it = touched.cbegin(); it != touched.cend(); ++it) {
        Row& row = m_rows.at(it.key());
        // The whole pass already covers the snaps just added, hence no single days afterwards.
        if (row.ratedWith != m_ratingSet) {
            row.obj->Analysis_data(m_onDuty, m_offDuty, m_dates, m_restDays);
            row.ratedWith = m_ratingSet;
            continue;
        }
        for (const QDate& date : it.value()) {
            const int times = m_dateTimes.value(date, 0);
            // A snap outside the searched dates stays filed but changes no rating or counter. With
            // duty from 8:30 to 17:30, a listed day that was absent and now gets a snap from 9:00
            // to 18:00 lowers the absent count by one and raises the late count by one.
            if (times > 0) row.obj->rerateDay(date, times, m_restDays);
        }
    }
    // New duty times, rest days or dates reach every rated row at the next batch, as a
    // whole pass over everyone would.
    for (auto& entry : m_rows) {
        Row& row = entry.second;
        // Placeholders must stay out of this pass: their null times read as 0, and the rule rates
        // 0 with 0 as normal, which would wipe out the absences.
        if (row.placeholder || row.ratedWith == m_ratingSet) continue;
        row.obj->Analysis_data(m_onDuty, m_offDuty, m_dates, m_restDays);
        row.ratedWith = m_ratingSet;
    }
}

// An existing row of the same id is replaced together with its snaps, so the list should hold only
// persons without a match. The dates and rest days have to be set beforehand.
void VNAttendanceTableModel::setFailInfo(QList<qint64> ids)
{
    beginResetModel();
    for (qint64 id : ids) {
        Row row;
        row.placeholder = true;
        row.obj = std::make_unique<VNAttendanceObj>();
        VNAttendanceObj& obj = *row.obj;
        obj.m_id = id;
        const PersonInfos info = m_persons.value(id);
        obj.m_name = info.name;
        obj.m_grpName = info.grpName;
        for (const QDate& date : m_dates) {
            VNAttendanceObj::HumanType record;
            // Placeholders carry null times; their date is the key they are filed under.
            const bool work = isWorkDay(date);
            record.status = work ? VNAttendanceObj::kAbsent : VNAttendanceObj::kNormal;
            obj.m_records.insert(date, record);
            // Status and rating share their codes, so the status can be stored as the day's result
            // without a rating pass.
            obj.m_results.insert(date, record.status);
            if (work) ++obj.m_absentCount;
        }
        m_rows.insert_or_assign(id, std::move(row));
    }
    endResetModel();
}

bool VNAttendanceTableModel::isWorkDay(const QDate& date) const
{
    return !m_restDays.contains(date.dayOfWeek());
}

bool VNAttendanceTableModel::isHave(qint64 id) const
{
    return m_rowIdSet.contains(id);
}

int VNAttendanceTableModel::itemCount() const
{
    return int(m_rows.size());
}

VNAttendanceObj* VNAttendanceTableModel::getAttendanceForIndex(int row) const
{
    if (row < 0 || row >= m_rowIds.size()) return nullptr;
    auto it = m_rows.find(m_rowIds.at(row));
    // The row keeps ownership. The pointer ends with clearRows() or when a new row replaces this
    // one.
    return it == m_rows.end() ? nullptr : it->second.obj.get();
}

VNAttendanceObj* VNAttendanceTableModel::attendanceOf(qint64 personId) const
{
    // m_rows may still hold objects of an earlier selection; this test hides them.
    if (!m_rowIdSet.contains(personId)) return nullptr;
    auto it = m_rows.find(personId);
    return it == m_rows.end() ? nullptr : it->second.obj.get();
}

void VNAttendanceTableModel::getPersonInfo(QMap<qint64, PersonInfos>& out) const
{
    // Merges into the caller's map: entries of other ids stay there, and persons of earlier
    // selections are included.
    for (auto it = m_persons.cbegin(); it != m_persons.cend(); ++it) out.insert(it.key(), it.value());
}

void VNAttendanceTableModel::clearRows()
{
    beginResetModel();
    // The row ids stay registered, so a batch that arrives after this builds rows again.
    m_rows.clear();
    endResetModel();
}
