#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>

class VNFlowlayout;
class vnAttendanceFaceImageWidget;

// The attendance page's grid of face tiles: one numbered tile per face record, flowed into
// rows; the page reads back which records are checked. It keeps no check state of its own:
// every answer reads the tiles. Walks over the tiles follow the tile map (ordered by tile
// identity), not the screen. It sends nothing to devices. GUI thread only.
class vnAttendanceCompareWidget : public QFrame
{
    Q_OBJECT
public:
    explicit vnAttendanceCompareWidget(QWidget* parent = nullptr);
    ~vnAttendanceCompareWidget() override;

    // Replaces every tile by one tile per record ("Image1" as the Base64 picture, "bSelOnUi"
    // true for a tile that starts checked), titled 1, 2, ... in list order; then emits
    // picSelReq(0) and addPicFinish().
    void AddPicWidget(QList<QJsonObject> records);
    // Appends the record of every tile, or of every checked tile when `onlyChecked`.
    void getSelPic(QList<QJsonObject>& out, bool onlyChecked);
    void setAllPicChkStates(bool on);
    // Removes every tile; no signal.
    void delAllPic();
    // Removes every checked tile and appends its record; no signal.
    void delSelPic(QList<QJsonObject>& out);

    // How many tiles the grid holds, and the tiles in screen order.
    int picCount() const { return m_tiles.size(); }
    QList<vnAttendanceFaceImageWidget*> tiles() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void addPicFinish();
    void picSelReq(int state);

private:
    void removeTile(vnAttendanceFaceImageWidget* tile);

    // The kind of the tiles the grid builds.
    int m_nType = 0;
    VNFlowlayout* m_pLayout = nullptr;
    QMap<vnAttendanceFaceImageWidget*, QJsonObject> m_tiles;
};
