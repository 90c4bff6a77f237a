/*
 * Converts snapped-face JSON records into visit objects once, in setInfo, so data() only reads
 * ready values while a view paints. The visits live in m_visits as unique pointers; setInfo and
 * ClearModel replace them inside a model reset, and index() hands out raw pointers to them. The
 * row count follows m_visits and the column count follows m_headers, which the constructor fills.
 * visitAt holds the row bounds check that data() relies on.
 */
#include "VNRepeatVisitorsTableModel.h"
#include "RepeatVisitorValues.h"

#include <QJsonValue>
#include <QVariant>

#include <climits>

#include "DeviceIteminfo.h"
#include "Model_ServiceLocator.h"
#include "XmlLanguage.h"
#include "vnChannelData.h"
#include "vnTreeModel.h"


namespace {

constexpr int kStrNumber = 157;
constexpr int kStrChannel = 808;
constexpr int kStrStartTime = 267;
constexpr int kStrEndTime = 77;
constexpr int kStrPlay = 1354;

// Prints the time in the zone it carries, with no conversion. A time that utcOf read as 0 shows as
// 1970-01-01 00:00:00, not as an empty cell.
QString shown(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

}  // namespace

VNRepeatVisitorsTableModel::VNRepeatVisitorsTableModel(QObject* parent) : QAbstractTableModel(parent)
{
    setHorizontalHeaderList();
}

VNRepeatVisitorsTableModel::~VNRepeatVisitorsTableModel() = default;

void VNRepeatVisitorsTableModel::setHorizontalHeaderList()
{
    // The position in this list is the column number, so the order must match the cases in data();
    // the fifth entry sits at kPlayColumn.
    m_headers = QStringList{LoadStringFromID(kStrNumber), LoadStringFromID(kStrChannel), LoadStringFromID(kStrStartTime),
                            LoadStringFromID(kStrEndTime), LoadStringFromID(kStrPlay)};
}

vnChannelData* VNRepeatVisitorsTableModel::channelOf(DeviceIteminfo* device, int chn)
{
    vnTreeModel* tree = Model_ServiceLocator::getGroupModel();
    // A visit whose record named no channel keeps -1 and ends here, without a query to the tree.
    if (!device || !tree || chn < 0) return nullptr;
    QList<vnChannelData*> channels;
    tree->getChsForDev(device->ID, channels, chn);
    return channels.isEmpty() ? nullptr : channels.first();
}

void VNRepeatVisitorsTableModel::setInfo(QList<QJsonObject> records, DeviceIteminfo* device)
{
    // The reset makes views drop their indexes, which matters because those hold raw pointers to
    // the visits freed by the clear below.
    beginResetModel();
    m_visits.clear();
    m_visits.reserve(std::size_t(records.size()));
    for (const QJsonObject& record : qAsConst(records)) {
        auto visit = std::make_unique<VNRepeatVisitorsBaseObj>();
        visit->m_startTime = repeatvisit::utcOf(record.value(QStringLiteral("StartTime")));
        visit->m_endTime = repeatvisit::utcOf(record.value(QStringLiteral("EndTime")));
        visit->m_nPicId = repeatvisit::int64Of(record.value(QStringLiteral("UUId")));
        // The channel is the one the record names: the device's own answer, not a lookup in
        // the face pages' caches.
        const QJsonValue chn = record.value(QStringLiteral("Chn"));
        // int64Of reads a wrong type as 0, which would pass as channel 0; this test leaves a
        // missing or null "Chn" at -1.
        if (chn.isDouble() || chn.isString()) {
            const qint64 number = repeatvisit::int64Of(chn);
            // Checked before narrowing: 4294967297 cast to a 32-bit int would turn into channel 1.
            if (number >= 0 && number <= INT_MAX) visit->m_nChn = int(number);
        }
        // The name is stored as text in the row, so a later rename shows only after the next
        // setInfo; with no channel found it stays empty.
        if (vnChannelData* channel = channelOf(device, visit->m_nChn)) {
            visit->m_strChName = Model_ServiceLocator::getChName(channel);
        }
        m_visits.push_back(std::move(visit));
    }
    endResetModel();
}

void VNRepeatVisitorsTableModel::ClearModel()
{
    beginResetModel();
    m_visits.clear();
    endResetModel();
}

int VNRepeatVisitorsTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_visits.size());
}

int VNRepeatVisitorsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QModelIndex VNRepeatVisitorsTableModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return {};
    // The pointer is good only until the next reset, so an index must not be kept across setInfo
    // or ClearModel.
    return createIndex(row, column, m_visits[std::size_t(row)].get());
}

const VNRepeatVisitorsBaseObj* VNRepeatVisitorsTableModel::visitAt(int row) const
{
    if (row < 0 || row >= rowCount()) return nullptr;
    return m_visits[std::size_t(row)].get();
}

QVariant VNRepeatVisitorsTableModel::data(const QModelIndex& index, int role) const
{
    const VNRepeatVisitorsBaseObj* visit = index.isValid() ? visitAt(index.row()) : nullptr;
    if (!visit) return {};
    // Answered before the column switch, so the play column gets it too.
    if (role == Qt::TextAlignmentRole) return kAlignment;
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case 0:
        return index.row() + 1;
    case 1:
        return visit->m_strChName;
    case 2:
        return shown(visit->m_startTime);
    case 3:
        return shown(visit->m_endTime);
    default:
        return {};
    }
}

QVariant VNRepeatVisitorsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole) return kAlignment;
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size()) {
        return m_headers.at(section);
    }
    return {};
}
