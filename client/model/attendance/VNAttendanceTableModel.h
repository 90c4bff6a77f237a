#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTime>

#include <map>
#include <memory>

#include "VNAttendanceObj.h"

// Name and group of one person chosen for an attendance search.
struct PersonInfos
{
    QString name;
    QString grpName;
    qint64 grpId = 0;
};

// The attendance table: one row per chosen person, one column per searched day (role 257
// holds the day's rating), with the number, name, group, a detail-button column and the
// late, left-early and absent counts. The service locator keeps one for the whole run; the
// face request engine feeds it each batch of matched snaps through setInfo, and the page
// empties its rows at the start of every search. GUI thread only.
class VNAttendanceTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kRatingRole = Qt::UserRole + 1;  // 257
    static constexpr int kFixedColumns = 4;
    static constexpr int kMaxDays = 31;
    static constexpr int kCounterColumns = 3;
    static constexpr int kMaxColumns = kFixedColumns + kMaxDays + kCounterColumns;  // 38
    static constexpr int kAlignment = Qt::AlignHCenter | Qt::AlignVCenter;       // 0x84

    explicit VNAttendanceTableModel(QObject* parent = nullptr);
    ~VNAttendanceTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;

    // The header before any search: the fixed and counter titles, then 31 empty ones.
    void setHorizontalHeaderList();
    // One day column per date, headed "month.day" without leading zeros ("3.7").
    void updateHeaderData(QList<QDate> dates);
    // Duty times and rest days (Monday 1 .. Sunday 7) of the next rating and placeholders.
    void setInitTime(QTime onDuty, QTime offDuty, QList<int> restDays);
    // Registers the chosen persons (library face records) with the device's groups by id; a
    // person whose group the map lacks gets an empty group name.
    void setPersonInfo(QList<QJsonObject> persons, QMap<qint64, QJsonObject> groups);
    // Merges one batch of matched snaps ("SnapedFaceInfo" elements) and re-rates the persons
    // the batch touched.
    void setInfo(QJsonArray records);
    // Placeholder rows for chosen persons without any match: work days absent, rest days
    // normal.
    void setFailInfo(QList<qint64> ids);

    bool isWorkDay(const QDate& date) const;
    bool isHave(qint64 id) const;
    int itemCount() const;
    // The person at position `row` of the row ids; null when there is none.
    VNAttendanceObj* getAttendanceForIndex(int row) const;
    // The person's attendance object; null when the person has no row or no object yet.
    VNAttendanceObj* attendanceOf(qint64 personId) const;
    void getPersonInfo(QMap<qint64, PersonInfos>& out) const;

    // Drops every attendance object (the page's start of a search and change of device).
    // The person table, header, dates and duty times stay.
    void clearRows();

    // Read access for the page, the detail dialog and the export. The page shows the first
    // 4 + days + 3 of maxColumnCount() columns and hides the others.
    int maxColumnCount() const { return m_maxColumnCount; }
    QList<QDate> dates() const { return m_dates; }
    QList<int> restDays() const { return m_restDays; }
    QTime onDutyTime() const { return m_onDuty; }
    QTime offDutyTime() const { return m_offDuty; }
    QList<qint64> rowIds() const { return m_rowIds; }

private:
    int m_maxColumnCount = kMaxColumns;
    QTime m_onDuty{8, 30};
    QTime m_offDuty{17, 30};
    QStringList m_headers;
    QList<int> m_restDays;
    QList<QDate> m_dates;
    QList<qint64> m_rowIds;
    QSet<qint64> m_rowIdSet;  // the same ids, for the lookups of every snap
    QMap<qint64, PersonInfos> m_persons;

    struct Row
    {
        std::unique_ptr<VNAttendanceObj> obj;
        // The rating set the object was last rated with; another one needs a whole pass.
        quint64 ratedWith = 0;
        // Made by setFailInfo: stands for no match and is never rated.
        bool placeholder = false;
    };
    std::map<qint64, Row> m_rows;
    // Changes whenever the duty times, rest days or dates change (0: never rated).
    quint64 m_ratingSet = 1;
    // How often each date stands in m_dates.
    QMap<QDate, int> m_dateTimes;
};
