#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "PlaybackRecordLists.h"
#include "VnTableModel.h"

// The record files of one playback window as the rows of the record-file download dialog:
// check box and row number, begin, end, size, download state or progress, and the local path
// of a finished download. The list belongs to the page's timeline; the model reads it and
// writes the download state and progress into its entries in place, and on destruction clears
// both on every entry, so no selection or progress outlives the dialog. The model keeps which
// rows are checked, in the order they were checked, and where each finished file went.
// GUI thread only.
class VNPBDownloadFileModel : public VnTableModel
{
    Q_OBJECT

public:
    static constexpr int kCheckRole = 1280;     // column 0: bool
    static constexpr int kProgressRole = 1281;  // column 4: percent while downloading
    static constexpr int kPathRole = 1282;      // column 5: path of the finished download
    enum Column { kColumnCheck, kColumnBegin, kColumnEnd, kColumnSize, kColumnState, kColumnPath };
    // Download states of a record. A failed row is not fetched again before the next run.
    enum State { kStateUnchecked = 0, kStateWaiting = 1, kStateDownloading = 2, kStateFinished = 3, kStateFailed = 4 };
    // Values of checkStateToHeaderView, as the header's tri-state box reads them.
    enum HeaderState { kHeaderNone = 0, kHeaderSome = 1, kHeaderAll = 2 };

    VNPBDownloadFileModel();
    ~VNPBDownloadFileModel() override;

    // The window's record list; not owned. Given once, before the dialog is shown.
    void setRecfileInfo(QList<_recfile_info_t>* files);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // kCheckRole with 2 checks the row (state 1), any other value unchecks it (state 0).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Writes a row's progress and state; a row out of range changes nothing.
    void updateDownloadState(int row, int progress, int state);
    // Where the row's file was written; shown in column 5 from now on.
    void updateDownloadFilePath(int row, const QString& path);
    // The checked rows, in the order they were checked.
    QList<int> getChkFileLs() const { return m_checked; }
    // True when every checked row is finished (so also when none is checked).
    bool IsDownloadCompleted() const;
    void updateHeaderView();
    // The checked files' total size, MiB.
    double checkedSizeMiB() const;

signals:
    void checkStateToHeaderView(int state);
    void updateSelectFileSizeReq(double mib);

public slots:
    // kHeaderAll checks every row, any other value unchecks every row.
    void headerViewStateToTable(int state);

private:
    bool inRange(int row) const { return m_files != nullptr && row >= 0 && row < m_files->size(); }
    int headerState() const;
    void reset();

    QStringList m_headers;
    QList<_recfile_info_t>* m_files = nullptr;
    QList<int> m_checked;
    // One per record; empty until that record's file has been downloaded.
    QStringList m_paths;
};
