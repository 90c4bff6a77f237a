#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class VNLogBaseClass;

// The result table of the log page: the whole result set of the last search or import, shown
// one page of 30 rows at a time, with the columns of the kind of log shown. The model owns
// every record of the set it holds and deletes them when the next set replaces it (or with
// itself); the page records only point into that set. GUI thread only.
class VNLocalLogsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int kRowsPerPage = 30;
    static constexpr int kKindAlarm = 0;
    static constexpr int kKindOperation = 1;
    static constexpr int kKindSystem = 2;
    // Header texts by string id.
    static constexpr int kTextRowNumber = 157;
    static constexpr int kTextGroup = 489;
    static constexpr int kTextChannel = 490;
    static constexpr int kTextDevice = 491;
    static constexpr int kTextType = 492;
    static constexpr int kTextTime = 493;
    static constexpr int kTextDetails = 494;

    explicit VNLocalLogsModel(QObject* parent = nullptr);
    ~VNLocalLogsModel() override;

    // Chooses the column layout: kind 2 the system layout, any other kind the alarm and
    // operation layout, not local the device layout (the stored kind then stays). The new
    // columns show with the next reset.
    void updateHeaderData(int kind, bool local);
    // Take over a new result set (a search result, imported entries); the records of the
    // current set are deleted and the page emptied.
    void setLogs(QList<VNLogBaseClass*> logs);
    void resetLogModel(QList<VNLogBaseClass*> logs);
    // Shows page `page` (counted from 1); a page past the end shows no rows.
    void onePageLogs(int page);

    int itemCount() const { return m_allLogs.size(); }
    // Valid for 0 <= i < itemCount() until the next set replaces the current one.
    VNLogBaseClass* getLogForIndex(int i) const { return m_allLogs.value(i); }
    int kind() const { return m_nKind; }
    bool isLocal() const { return m_bLocal; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void replaceLogs(QList<VNLogBaseClass*> logs);
    void buildHeaders();
    bool systemLayout() const { return m_bLocal && m_nKind == kKindSystem; }

    QList<VNLogBaseClass*> m_allLogs;
    QList<VNLogBaseClass*> m_pageLogs;
    QStringList m_headers;
    int m_nRowsPerPage = kRowsPerPage;
    int m_nKind = kKindAlarm;
    bool m_bLocal = true;
};
