#pragma once

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QPoint>

// The record type the board shows and edits; its value is the bit of a plan cell.
enum LocalScheduleType {
    LocalScheduleNormal = 0,
    LocalScheduleAlarm = 1,
};

// The week plan of a local record strategy as a grid of 7 day rows (from Sunday) by 48
// half-hour columns. A left-button drag spans a rectangle whose cells all flip the current
// type's bit when the button is released. The board edits its own 336-byte copy of the plan.
class vnScheduleBoard : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kColumns = 48;
    static constexpr int kRows = 7;
    static constexpr int kPlanSize = kColumns * kRows;

    vnScheduleBoard(unsigned int options, QWidget* parent = nullptr);
    ~vnScheduleBoard() override;

    // Copies 336 bytes of data; changed (may be null) is set after every later edit.
    void setData(unsigned char* data, bool* changed);
    unsigned char* getDataPointer() { return m_pData; }
    void SetRecType(LocalScheduleType type);
    LocalScheduleType recType() const { return m_nRecType; }

    void UpdateScheduleView();
    void UpdateScheduleData();
    void DrawCell(QPainter& painter, LocalScheduleType type);
    void DrawScale(QPainter& painter);

    float cellWidth() const { return m_fCellWidth; }
    float cellHeight() const { return m_fCellHeight; }
    // True while a left-button drag is under way.
    bool dragging() const { return !m_startPos.isNull() || !m_curPos.isNull(); }
    const QPixmap& picture() const { return m_picture; }

signals:
    void ChangeSchedule(quint8* data);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    unsigned char* m_pData;
    bool* m_pChanged = nullptr;
    LocalScheduleType m_nRecType = LocalScheduleNormal;
    // (0, 0) in both marks the absence of a drag.
    QPoint m_startPos;
    // The left button went down on the board and has not been released: only then do moves
    // extend the rectangle (a move with another button held draws no rubber band).
    bool m_bLeftDown = false;
    QPoint m_curPos;
    int m_nWidth = 0;
    int m_nHeight = 0;
    float m_fCellWidth = 0;
    float m_fCellHeight = 0;
    float m_fRowHeight = 0;
    QPixmap m_picture;
    QColor m_normalColor{0, 150, 30, 255};
    QColor m_alarmColor{200, 0, 0, 255};
    QColor m_hourLineColor{100, 100, 100, 200};
    QColor m_halfHourLineColor{100, 100, 100, 80};
};
