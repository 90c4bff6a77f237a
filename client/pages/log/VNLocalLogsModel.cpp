/*
 * Serves log records to a table view from two lists: the full set, which it owns, and the current
 * page, which holds copies of some of its pointers. A new set goes in through replaceLogs, which
 * leaves the page empty, so onePageLogs has to follow before rows appear. The headers built from
 * kind and origin fix the column count, and data has to map the columns in the same order.
 */
#include "VNLocalLogsModel.h"

#include "VNLogBaseClass.h"
#include "XmlLanguage.h"

VNLocalLogsModel::VNLocalLogsModel(QObject* parent) : QAbstractTableModel(parent)
{
    buildHeaders();
}

VNLocalLogsModel::~VNLocalLogsModel()
{
    qDeleteAll(m_allLogs);
}

void VNLocalLogsModel::updateHeaderData(int kind, bool local)
{
    m_bLocal = local;
    // The device layout does not depend on the kind, since systemLayout also asks for a local log.
    if (local) {
        m_nKind = kind;
    }
    buildHeaders();
}

void VNLocalLogsModel::buildHeaders()
{
    m_headers.clear();
    m_headers << LoadStringFromID(kTextRowNumber);
    // The system layout ends up with 4 columns and the other two with 6; data relies on these
    // positions.
    if (!m_bLocal) {
        m_headers << LoadStringFromID(kTextDevice) << LoadStringFromID(kTextChannel);
    } else if (!systemLayout()) {
        m_headers << LoadStringFromID(kTextGroup) << LoadStringFromID(kTextChannel);
    }
    m_headers << LoadStringFromID(kTextType) << LoadStringFromID(kTextTime) << LoadStringFromID(kTextDetails);
}

void VNLocalLogsModel::setLogs(QList<VNLogBaseClass*> logs)
{
    replaceLogs(std::move(logs));
}

void VNLocalLogsModel::resetLogModel(QList<VNLogBaseClass*> logs)
{
    replaceLogs(std::move(logs));
}

void VNLocalLogsModel::replaceLogs(QList<VNLogBaseClass*> logs)
{
    beginResetModel();
    // The page pointers go first, as they point at records that may be deleted below.
    m_pageLogs.clear();
    QList<VNLogBaseClass*> previous;
    previous.swap(m_allLogs);
    m_allLogs = std::move(logs);
    // A set handed over twice must not free what it keeps.
    for (VNLogBaseClass* log : previous) {
        if (!m_allLogs.contains(log)) delete log;
    }
    endResetModel();
}

void VNLocalLogsModel::onePageLogs(int page)
{
    beginResetModel();
    m_pageLogs.clear();
    const int n = m_allLogs.size();
    const int r = m_nRowsPerPage;
    if (n > 0 && page >= 1) {
        // Page 3 starts at 30 * 2 = 60; with 65 records mid returns the last 5. The 64-bit product
        // keeps a huge page number from overflowing.
        const qint64 first = qint64(r) * (page - 1);
        if (first < n) {
            m_pageLogs = m_allLogs.mid(int(first), r);
        }
    }
    endResetModel();
}

int VNLocalLogsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_pageLogs.size();
}

int VNLocalLogsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_headers.size();
}

QModelIndex VNLocalLogsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= m_pageLogs.size() || column < 0 || column >= m_headers.size()) {
        return QModelIndex();
    }
    return createIndex(row, column, m_pageLogs.at(row));
}

QVariant VNLocalLogsModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_pageLogs.size()) {
        return QVariant();
    }
    const VNLogBaseClass* log = m_pageLogs.at(index.row());
    const int column = index.column();
    if (column == 0) {
        // Counts within the page, so the first row of page 2 shows 1 again.
        return index.row() + 1;
    }
    if (systemLayout()) {
        switch (column) {
        case 1: return log->TypeText;
        case 2: return log->HappenTime;
        case 3: return log->DetailText;
        default: return QVariant();
        }
    }
    switch (column) {
    case 1: return m_bLocal ? log->GroupName : log->DeviceName;
    case 2: return log->ChannelName;
    case 3: return log->TypeText;
    case 4: return log->HappenTime;
    case 5: return log->DetailText;
    default: return QVariant();
    }
}

QVariant VNLocalLogsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_headers.size()) {
        return QVariant();
    }
    return m_headers.at(section);
}
