#pragma once

#include <QList>
#include <QObject>

#include "MainViewStatus.h"

class PreviewVideoFrame;
class QTimer;
class VNVideoScreen;

// The last status of one grid: what a save records (which channel sits in which cell, the
// selection, the sound, the page shown and whether a cell was maximised), and the restore of a
// saved status at the next start, which re-opens the saved cells as their devices come online.
//
// A saved cell that this run has not opened (its device is offline or still logging in, the grid
// was not shown yet, the user lacks the right, or the operator ended the restore) is still a cell
// the operator placed: every save keeps it, until its channel is deleted or the operator empties
// its cell (another channel in it, a stop of the cell, a stop of every cell). So a quit at any
// moment of a start, or a whole run with a device offline, hands the next start the same grid.
//
// Owned by its grid; GUI thread only.
class GridLastStatus : public QObject
{
    Q_OBJECT
public:
    explicit GridLastStatus(VNVideoScreen& grid);

    // Fills the page shown, the maximised flag and the cells, in cell order.
    void getLastStatus(MainViewStatus& status);
    // Starts restoring a saved status (when the settings keep the live view's status): a first
    // round opens the cells that can open now, then the restore timer re-opens the others as
    // their devices come online, until every saved cell is open or can never be, or until the
    // operator acts on the grid.
    void restoreLayoutStatus(MainViewStatus& status);
    // 1 opened, 0 not yet possible, -1 never possible in this run (channel gone, no device, no
    // right, or a window index outside the grid's window limit).
    int restoreChannelStatus(StreamStatus& status);
    // An operator action on the grid ends a pending restore; the restore's own bindings do not.
    void endRestore();
    // The cell lost its channel or is given another: a saved cell waiting there is dropped.
    void forgetCell(PreviewVideoFrame* cell);
    // The operator stopped every cell: no saved cell waits any more.
    void forgetAll();

    static constexpr int kRestoreIntervalMs = 600;
    int m_nRestoreInterval = kRestoreIntervalMs;
    MainViewStatus m_lastStatus;         // head of the status being restored
    QList<StreamStatus> m_streamStatus;  // saved cells the restore still tries
    QList<StreamStatus> m_unopened;      // saved cells not opened in this run, kept by a save
    QTimer* m_pRestoreTimer = nullptr;

public slots:
    void doRestorePreview();

private:
    // Applies the saved page, maximised cell and selection of the status being restored.
    void restoreSavedPage();
    void forget(const StreamStatus& status);

    VNVideoScreen& m_grid;
    // True while the restore binds a saved cell, so that the binding does not end it.
    bool m_bRestoreBinding = false;
    // The saved page is laid out again on the next tick that opens a cell (and the first);
    // until the first, the page and maximised cell a save records are still the saved ones.
    bool m_bRestorePageDue = false;
};
