#pragma once

#include <QPointer>
#include <QWidget>

#include "PreviewVideoFrame.h"
#include "Widget_Video_Controlbar.h"

class PreviewRgbPanel;
class QTimer;
class SSToolButton;

// The floating control bar of one live grid. It watches the grid's cells through an event
// filter and, while the mouse is over a cell whose preview is open, shows a bar of tool
// buttons (snapshot, record, zoom, talk, fisheye) along the cell's bottom edge. The buttons
// act on that cell and follow the operator's rights, the channel's capabilities and the
// cell's state. A repeating check hides the bar shortly after the mouse has left the cell.
// The manager itself shows nothing and stays at the grid's origin, so cursor positions
// mapped into it are grid coordinates, the coordinates of the cells' geometries.
// The bar, its buttons and the colour panel are built the first time they are needed (the
// pointer reaches a cell, the bar is placed): most grids are shown long before, or without,
// the operator's pointer reaching a cell. A bar built late sets its buttons from the served
// cell's session as every placing does.
class VideoControlBarManager : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHideCheckMs = 400;

    explicit VideoControlBarManager(QWidget* grid);
    ~VideoControlBarManager() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The bar, built with its buttons on the first call; null once the grid's teardown has
    // taken it (it is not built again then).
    Widget_Video_Controlbar* bar();
    // The colour panel, built on the first call.
    PreviewRgbPanel* rgbPanel();

    // Places the bar inside the cell (hidden) and sets its buttons; false for a null cell.
    bool locateControlBar(PreviewVideoFrame* cell);
    // Hides the bar and its menu.
    void hideControlBar();
    // What a cell's hiding does to the bar (it goes, with its menu, unless the cell plays back
    // a recording); the grid calls it for cells it re-lays without hiding them.
    void cellHidden(PreviewVideoFrame* cell);
    // Loads the colour values of the panel's cell into the panel.
    void initRgbPanelData();

    // The hide check's interval (default kHideCheckMs); tests shorten it.
    void setHideCheckInterval(int ms);

    // A tour runs in the grid (written by the grid).
    bool m_bCruise = false;

    // The cell the bar serves. The bar lives inside a cell; both are followed by guarded
    // pointers because the grid's teardown deletes the cells (and with them the bar) before
    // the manager. The bar, its buttons and the panel are null until bar() and rgbPanel()
    // have built them.
    QPointer<PreviewVideoFrame> m_pCurFrame;
    QPointer<Widget_Video_Controlbar> m_pBar;
    PreviewRgbPanel* m_pRgbPanel = nullptr;
    QTimer* m_pHideTimer = nullptr;
    SSToolButton* m_pSnapBtn = nullptr;
    SSToolButton* m_pRecordBtn = nullptr;
    SSToolButton* m_pTalkBtn = nullptr;
    SSToolButton* m_pZoomBtn = nullptr;
    SSToolButton* m_pRgbBtn = nullptr;
    SSToolButton* m_pFisheyeBtn = nullptr;
    SSToolButton* m_pPlaybackBtn = nullptr;
    bool m_bHandling = false;

signals:
    // Asks the grid to select a cell.
    void setVideoSelRequest(PreviewVideoFrame* cell);

public slots:
    void OnCaptureBtnClick();
    void OnRecordBtnClick();
    void OnZoomBtnClick();
    void OnTalkBtnClick();
    void OnRGBBtnClick();
    // Sets the buttons for the cell the bar serves.
    void updateButtonStatus();
    void doControlBarWasHiden();
    void doRgbRefresh();
    void doRgbResetDefault();
    void OnFisheyeBtnClick();
    void OnPlaybackBtnClick();

private slots:
    void checkHide();

private:
    void buildBar();
    // The bar was built and the grid's teardown has taken it since.
    bool barGone() const { return m_bBarBuilt && m_pBar == nullptr; }
    void cellEntered(PreviewVideoFrame* cell);
    void cellLeft(PreviewVideoFrame* cell);
    // Tells the cell that the bar no longer covers it.
    void releaseCell(PreviewVideoFrame* cell);
    void setRecordPicture(bool recording);
    SSToolButton* makeButton(const QString& tooltip, const char* picture, bool checkable);
    QPoint cursorInGrid() const;

    bool m_bBarBuilt = false;
};
