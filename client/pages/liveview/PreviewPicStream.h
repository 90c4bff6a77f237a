#pragma once

#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class devBase;
namespace Ui {
class PreviewPicStream;
}

// The still picture of a channel in the channel image settings dialog: the last picture the
// dialog's own preview delivered, scaled to the widget, with two draggable captions standing
// for the device's on-screen display (the channel name and the date-time). The OSD tab reads
// the captions' positions when it saves and places them when the device's values arrive.
// Owned by the dialog's form. GUI thread only.
class PreviewPicStream : public QWidget
{
    Q_OBJECT
public:
    // Which caption a press grabbed.
    enum DragTarget { kDragNone = -1, kDragName = 0, kDragTime = 1 };

    explicit PreviewPicStream(QWidget* parent = nullptr);
    ~PreviewPicStream() override;

    // Decodes the bytes (format detected from the data); bytes that do not decode leave the
    // picture as it was. Returns whether the picture changed.
    bool drawPic(const unsigned char* data, int len);
    void drawPic(QImage image);
    // The date-time caption shows `time` in the chosen date order and clock format; a
    // format pair outside the table keeps the caption's text.
    void UpdataTime(QDateTime time);
    // Takes effect at the next UpdataTime.
    void InitFormat(int dateFormat, int timeFormat);
    // Sets the name and places both captions, pushed inside the picture where they would
    // stick out.
    void InitPos(QString name, QPoint namePos, QPoint timePos);
    // Clamps `point` so that a box of width x height at it stays inside the widget; returns
    // the largest position allowed (widget size minus box size).
    QPoint ModifyPoint(QPoint& point, int width, int height) const;
    // The preview that feeds the picture; not owned and not used here.
    void setPreviewID(devBase* dev, void* handle);
    void HideOrShowLab(bool show);
    // The caption keeps the size it got when it was placed.
    void SetChnName(QString name);

    // The date-time format of a date order (0 to 2) and clock (0 24-hour, 1 12-hour); empty
    // outside the table.
    static QString timeFormatText(int dateFormat, int timeFormat);

    QPoint chnNamePos() const { return m_chnNamePos; }
    QPoint timePos() const { return m_timePos; }
    const QImage& image() const { return m_image; }
    QLabel* nameLabel() const { return m_chnNameLabel; }
    QLabel* timeLabel() const { return m_timeLabel; }
    int dateFormat() const { return m_dateFormat; }
    int timeFormat() const { return m_timeFormat; }
    devBase* sourceDev() const { return m_sourceDev; }
    void* sourceHandle() const { return m_sourceHandle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // A move of the grabbed caption; false when the move is refused (out of bounds).
    bool dragTo(const QPoint& mouse);

    Ui::PreviewPicStream* m_ui = nullptr;
    QImage m_image;
    QLabel* m_chnNameLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    QPoint m_chnNamePos;
    QPoint m_timePos;
    QRect m_chnNameRect;
    QRect m_timeRect;
    int m_dateFormat = 0;
    int m_timeFormat = 0;
    bool m_dragging = false;
    int m_dragTarget = kDragNone;
    QPoint m_anchor;
    QPoint m_lastMousePos;
    devBase* m_sourceDev = nullptr;
    void* m_sourceHandle = nullptr;
};
