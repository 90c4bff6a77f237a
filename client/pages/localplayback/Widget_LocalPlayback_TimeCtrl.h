#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QStaticText>
#include <QString>
#include <QTime>
#include <QWidget>

#include <vector>

#include "PlaybackRecordLists.h"
#include "TimelineScale.h"

class QPainter;
class SSToolButton;

// The 24-hour timeline of local playback: for the selected play window, or for four of them,
// the day's record files as coloured blocks on a twelve-tick scale at one of six zoom levels,
// each window's play pointer, and the time under the mouse. A press and release inside a row
// asks for a seek through SendChangePos. The timeline owns each window's entry list; the play
// windows fill it. GUI thread only.
class Widget_LocalPlayback_TimeCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit Widget_LocalPlayback_TimeCtrl(QWidget* parent = nullptr);
    ~Widget_LocalPlayback_TimeCtrl() override;

    // 4: four rows (windows 0 to 3) and 130 px high; any other value: one row (the selected
    // window) and 55 px high.
    void setSearchChlNum(int n);
    // The window shown in one-row mode and labelled red in four-row mode; no repaint.
    void setCurSelWnd(int index);

    // Window indices run from 0 to 15; other indices are ignored (0 entries, false).
    void AddWndRecTime(int window, _recfile_info_t info);
    void ClearWndRecFile(int window);
    int GetWndRecFileNum(int window);
    // sync true: switches the synchronised pointer (window ignored); else the window's own.
    void ShowPointer(int window, bool show, bool sync);
    void SetPointerPos(int window, int hour, int minute, int second, bool sync);
    // Whether a seek of the window to time lands on one of its entries.
    bool IsValidTime(int window, QTime time);

    // Pixels from the scale's left edge (x = 120) of a time of day; negative left of the view.
    int ChangeTimeToPos(int hour, int minute, int second);
    // The time of day under x when x lies on the scale; else false and time stays.
    bool GetCurTimeByPos(int x, QTime& time);
    // The view's start in seconds after midnight, the scroll offset included.
    int GetStartSecondTime();
    // Row band under p, or -1.
    int GetCurSelWnd(QPoint p);
    // -1, 0 or 1 by year, month, day, hour, minute and second.
    static int compareTime(const DateTime& a, const DateTime& b);
    // A pointer line from (x, y) over length - 4 px with the pointer picture above it.
    void DrawPointer(QPainter* painter, int x, int y, int length, QColor colour);
    // Takes the scale of the current zoom level, keeping the view start where it can.
    void ZoomChange();
    // Steps the view forward until the last seek time lies before its tenth tick.
    void AutoGoToMovPos();

signals:
    void SendChangePos(QTime tm, int wndIndex);

public slots:
    void btnZoomIn();
    void btnZoomOut();
    void btnNext();
    void btnForward();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row {
        bool pointerShown = false;
        QTime pointerTime{0, 0, 0};
        QList<_recfile_info_t> entries;
    };

    bool validWindow(int window) const { return window >= 0 && window < int(m_rows.size()); }
    int windowCount() const { return int(m_rows.size()); }
    bool fourRows() const;
    int shownRows() const;
    // The window a shown row stands for.
    int windowOfRow(int row) const;
    void setCursorShape(Qt::CursorShape shape);
    void paintRows(QPainter& painter);
    void paintScale(QPainter& painter);
    void paintBlocks(QPainter& painter, int row, int window);
    void paintPointers(QPainter& painter);
    // The seek the release at the mouse position asks for; false for none.
    bool seekOfRelease(QTime& time, int& window);

    std::vector<Row> m_rows;
    TimelineScale m_scale;
    SSToolButton* m_btnNext = nullptr;
    SSToolButton* m_btnForward = nullptr;
    SSToolButton* m_btnZoomOut = nullptr;
    SSToolButton* m_btnZoomIn = nullptr;
    int m_rowCountSetting = 4;
    int m_selectedWindow = 0;
    bool m_syncPlay = false;
    QTime m_syncPointerTime;
    QTime m_lastSeekTime{0, 0, 0};
    QPoint m_mousePos;
    QPoint m_prevMousePos;
    bool m_bandPressed = false;
    bool m_rowsPressed = false;
    int m_pressedRow = -1;
    bool m_hoverLine = false;
    int m_hoverOffset = 0;
    int m_cursorShape = -1;
    QString m_tipText;
    QFont m_rowLabelFont{QStringLiteral("Arial"), 10};
    QFont m_scaleFont;
    QPixmap m_pointerPicture;
    // Laid-out scale labels and row labels, one cache per font.
    QHash<QString, QStaticText> m_scaleTexts;
    QHash<QString, QStaticText> m_labelTexts;
};
