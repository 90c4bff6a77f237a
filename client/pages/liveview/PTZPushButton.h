#pragma once

#include <QMargins>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QVector>
#include <QWidget>

// The PTZ panel's direction disc: one piece of a sprite picture as its whole look. A press or
// release on the outer ring gives one of eight directions, one in the centre the auto scan;
// each is reported with `posPtzCurise`.
class PTZPushButton : public QWidget
{
    Q_OBJECT
public:
    // Codes, clockwise from up; 5 is the centre.
    enum Code { Up = 1, UpRight, Right, DownRight, Centre, Down, DownLeft, Left, UpLeft };
    static constexpr int kPieces = 10;  // the idle look and one per code

    explicit PTZPushButton(QWidget* parent = nullptr);

    // Cuts the picture into square pieces, row by row, and shows piece 0. A second call
    // appends its pieces after the first ones. The picture is read once, here: a press only
    // picks another piece and repaints.
    void setBorderImage(const QString& path, const int& pieceSize);

    // The code at a point of the disc, or 0 where the disc does not react.
    int codeAt(QPoint point) const;

signals:
    void posPtzCurise(int code, bool flag);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void showPiece(int piece);
    // The auto-scan toggle, shared by every disc of the process.
    static bool& autoScanToggle();

    QPixmap m_picture;
    // Each piece as the margins cut off the picture around it (top, right, bottom, left).
    QVector<QMargins> m_cuts;
    int m_piece = -1;  // the piece shown; none when out of range
};
