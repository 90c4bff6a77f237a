#pragma once

#include <QList>
#include <QListWidget>
#include <QPoint>

class DeviceIteminfo;
class QAction;
class QActionGroup;
class QDrag;
class QMenu;

// A list of channels, one row each with icon and name. In device-login mode the live page
// shows it instead of the channel tree: filled at construction with the login device's
// channels (row i is channel i), it shows their live state, offers a stream menu and is a drag
// source for the grid. Other pages use it as a channel picker with check boxes
// (addItemByDev, getChNo).
class PreviewDevList : public QListWidget
{
    Q_OBJECT
public:
    explicit PreviewDevList(QWidget* parent = nullptr);

    // Appends a checkable, unchecked row for each channel of dev; nothing for null.
    void addItemByDev(DeviceIteminfo* dev);
    // Appends the numbers of the checked rows, in row order; returns the number of rows.
    int getChNo(QList<int>& rows);

    QPoint m_dragStartPos;
    QListWidgetItem* m_pPressedItem = nullptr;
    DeviceIteminfo* m_pDev = nullptr;
    QMenu* m_pChMenu = nullptr;
    QAction* m_pActMainStream = nullptr;
    QAction* m_pActSubStream = nullptr;
    QAction* m_pActMobileStream = nullptr;
    QActionGroup* m_pChActions = nullptr;

public slots:
    // Redraws the live-state icon of row chNo from the login device's channel chNo.
    void updateItemIcon(int chNo);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // Runs a drag that is ready to go; the move action only.
    virtual void runDrag(QDrag* drag);
};
