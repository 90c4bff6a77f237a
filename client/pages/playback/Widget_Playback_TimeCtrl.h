#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QTime>
#include <QWidget>

#include <vector>

#include "PlaybackRecordLists.h"
#include "TimelineScale.h"

class QCheckBox;
class QPainter;
class SSToolButton;
class VnToolButton;
class Widget_Playback_TimeCtrl_Popup_Menu;

// The 24-hour timeline under the playback grid: one row per shown playback window with the
// window's record files as coloured segments, a scale of twelve ticks at one of six zoom
// levels, the play pointers and a red drag pointer. A press and release inside a row asks for
// a seek through SendChangePos. The timeline owns each window's record list. GUI thread only.
class Widget_Playback_TimeCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit Widget_Playback_TimeCtrl(QWidget* parent = nullptr);
    ~Widget_Playback_TimeCtrl() override;

    // The window index last handed out by getWndRecTime; shared by all timelines.
    static int m_iFishWndIndex;

    // Window index must be valid for these four.
    void AddWndRecTime(int index, _recfile_info_t rec);
    void ClearWndRecFile(int index);
    int GetWndRecFileNum(int index);
    QList<_recfile_info_t>* getAllRecFiles(int index);
    // 0 for a negative index.
    int getAllRecFilesCount(int index);
    // Null outside the windows; else remembers index in m_iFishWndIndex.
    _WndInfo* getWndRecTime(int index);
    // Fisheye mode: copies info into the window getWndRecTime remembered and selects it.
    void AddWndRecTimeFish(_WndInfo* info);

    void ShowPointer(int index, bool show, bool sync);
    void SetPointerPos(int index, int h, int m, int s, bool sync);
    // Whether a seek of the window to t lies within its recorded span.
    bool IsValidTime(int index, QTime t);
    // 4 shows four rows (windows 0 to 3), any other value one row (the selected window).
    void setSearchChlNum(int n);
    void setCurSelWnd(int index);
    int GetCurSelWnd_() const { return m_nCurSelWnd; }
    // Row whose mouse area holds p, else -1.
    int GetCurSelWnd(QPoint p);
    void SetFaceModeState(bool on);
    void SetBtnStatus(bool disabled);
    Widget_Playback_TimeCtrl_Popup_Menu* getPopupMenu() const { return m_pPopupMenu; }
    bool isSingleRow() const { return m_bSingleRow; }

    // Distance in pixels from the scale's left edge (x = 120) of a time of day.
    int ChangeTimeToPos(int h, int m, int s);
    // Adds to t the time under x when x lies on the scale.
    bool GetCurTimeByPos(int x, QTime& t);
    // The view's start in seconds after midnight, scroll offset included.
    int GetStartSecondTime();
    static int compareTime(const DateTime& a, const DateTime& b);

    void ZoomChange();
    void AutoGoToMovPos();
    void SetCurPlayPosCenter(bool forward);

    void DrawPointer(QPainter* painter, int x, int y, int h, QColor colour, bool arrow);
    void DrawPointerImage(QPainter* painter, int x, int y, int h, QColor colour);

    // Clip selection: two handles on the scale choose a time span, their height the rows.
    // On: the header buttons are disabled and no seek is asked for.
    void setVideoClipModel(bool on);
    bool isVideoClipModel() const { return m_bClipMode; }
    // Thirty minutes from the play position on row 0.
    void ShowDefaultThirtyMin();
    // Leaves clip selection and forgets the span; the start point stays.
    void setVideoClipArgument();
    // Bit k: row k (0 to 3) takes part in the clip and its window has record files.
    int GetCutCheckCount();
    // Invalid for an empty or unreadable text.
    QTime getCutStartTime() const;
    QTime getCutEndTime() const;
    // Selects rows 0 to y / 25 - 1.
    void getVideoClipFillRectCount(int y);
    // Holds p inside the clip area unless it lies strictly inside.
    void setVideoClipValidPoint(QPoint& p);
    void setVideoClipFillRect(QPainter& painter);
    void displayCheckBox(int row, QPoint, QPoint);
    QString videoClipStartTime() const { return m_videoClipStartTime; }
    QString videoClipEndTime() const { return m_videoClipEndTime; }
    QPoint videoClipStartPoint() const { return m_pVideoClipStartPoint; }
    QPoint videoClipEndPoint() const { return m_pVideoClipEndPoint; }
    QRect videoClipStartRect() const { return m_clipStartRect; }
    QRect videoClipEndRect() const { return m_clipEndRect; }

signals:
    void SendChangePos(QTime tm, int wndIndex);
    void ResetVideoClipRequest();
    void RecfileOutOfBounds(int wndIndex);

public slots:
    void btnZoomIn();
    void btnZoomOut();
    void btnNext();
    void btnForward();
    void setRectType(int index, int type);
    void popupMenuResponse(VnToolButton* button);
    void checkFillRectCount(bool checked);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool validWnd(int index) const { return index >= 0 && index < m_nWndCount; }
    int shownRows() const;
    int wndOfRow(int row) const;
    bool inHeader(QPoint p) const;
    bool inBody(QPoint p) const;
    void setCursorShape(Qt::CursorShape shape);
    void releaseInBody();
    void paintRowSegments(QPainter& painter, int row, int wnd);
    void paintPointers(QPainter& painter);
    bool wndHasRecords(int wnd) const;
    // Moves a grabbed handle to the mouse and takes its time and rows from there.
    void dragClipHandle(QPoint mouse, QString& text, QPoint& point);
    // Runs the range dialog for one handle; true with the typed time when accepted.
    bool typeClipTime(bool start, QString& text, QPoint& point);
    QTime clipBoundMin();
    QTime clipBoundMax();

    static constexpr int kTicksInView = TimelineScale::kTicksInView;
    static constexpr int kLabelWidthPx = TimelineScale::kLabelWidthPx;
    static constexpr int kHeaderHeightPx = TimelineScale::kBandHeightPx;
    static constexpr int kRowPitchPx = TimelineScale::kRowPitchPx;

    SSToolButton* m_pBtnNext = nullptr;
    SSToolButton* m_pBtnForward = nullptr;
    SSToolButton* m_pBtnZoomPlus = nullptr;
    SSToolButton* m_pBtnZoomMinus = nullptr;
    QList<VnToolButton*> m_menuButtons;
    Widget_Playback_TimeCtrl_Popup_Menu* m_pPopupMenu = nullptr;
    int m_nWndCount = 0;
    TimelineScale m_scale;
    int m_nDragPointerX = 0;
    int m_nPressedRow = -1;
    int m_nCursorShape = Qt::CrossCursor;
    std::vector<int> m_recTypeFilters;
    int m_nRowsMode = 4;
    int m_nCurSelWnd = 0;
    bool m_bSingleRow = false;
    bool m_bPressedInHeader = false;
    bool m_bPressedInBody = false;
    bool m_bDragPointerShown = false;
    bool m_bSyncPointer = false;
    bool m_bFisheyeMode = false;
    bool m_bFaceMode = false;
    QColor m_headerColour{245, 247, 248};
    QColor m_bodyColour{245, 247, 248};
    QColor m_rowLabelColour;
    QPoint m_mousePos;
    QPoint m_prevMousePos;
    QTime m_syncTime;
    QTime m_lastClickedTime{0, 0, 0};
    QString m_hoverText;
    QFont m_rowLabelFont{QStringLiteral("Arial"), 10};
    std::vector<_WndInfo> m_wndInfos;
    QPixmap m_pointerPicture;
    QFont m_scaleFont;
    QString m_windowLabel;
    // Laid-out scale texts and row labels, one cache per font.
    QHash<QString, QStaticText> m_scaleTexts;
    QHash<QString, QStaticText> m_labelTexts;

    quint8 m_clipRowsWithRecords = 0;
    quint8 m_clipSelectedRows = 0;
    bool m_bClipMode = false;
    QString m_videoClipStartTime;
    QString m_videoClipEndTime;
    std::vector<QCheckBox*> m_clipCheckBoxes;
    bool m_bClipEndGrabbed = false;
    bool m_bClipStartGrabbed = false;
    bool m_bClipHandleGrabbed = false;
    bool m_bClipPressed = false;
    QRect m_clipEndRect;
    QRect m_clipStartRect;
    QPoint m_pVideoClipEndPoint;
    QPoint m_pVideoClipStartPoint;
};
