#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>

class QAction;
class QMenu;
class VNFaceImageWidget;
class VNFlowlayout;

// The strip of compare pictures: one tile per picture record in a flow layout, numbered 1, 2,
// 3 ... as titles, at most kMaxPictures. Tiles whose upload to the device failed offer a menu
// to send them again; the strip itself never talks to a device, its owner acts on the
// signals. Walks over the tiles follow the tile map's order, not the screen's.
class VNComparePicWidget : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMaxPictures = 200;

    explicit VNComparePicWidget(QWidget* parent = nullptr);
    ~VNComparePicWidget() override;

    // The tile type of tiles created from now on.
    void setType(int type);
    // Adds one tile per record (picture from "FaceImage", "Image1" or "Image"; "bUpload" and
    // "bSelOnUi"); with `clear` the strip is emptied first. Ends with picSelReq(0) and
    // addPicFinish().
    void AddPicWidget(const QList<QJsonObject>& pics, bool clear);
    // Appends the records of every tile, or of the checked ones only.
    void getSelPic(QList<QJsonObject>& out, bool onlyChecked);
    void getAllPic(QList<QJsonObject>& out);
    void setAllPicChkStates(bool on);
    // Removes the checked tiles and appends their records; titles keep their numbers.
    void delSelPic(QList<QJsonObject>& out);
    // Numbers the titles 1 to n in screen order.
    void SortPic();
    // How many pictures the strip holds.
    int picCount() const { return m_tiles.size(); }
    // The tiles in screen order.
    QList<VNFaceImageWidget*> tiles() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void addPicFinish();
    void picSelReq(int state);
    // The operator asked to send this picture to the device again.
    void uploadPicReq(QJsonObject record);
    // A tile's check box changed: its record with "bSelOnUi" as the new state.
    void updataCurPicStatus(QJsonObject record);

private slots:
    void onCurPicStatus(VNFaceImageWidget* tile, int status);
    void onUploadAction();

private:
    void removeTile(VNFaceImageWidget* tile);

    VNFlowlayout* m_pLayout = nullptr;
    QMap<VNFaceImageWidget*, QJsonObject> m_tiles;
    int m_type = 0;
    QMenu* m_pMenu = nullptr;
    QAction* m_pActUpload = nullptr;
    // The tile the menu was last opened on; null once that tile is gone.
    QPointer<VNFaceImageWidget> m_pCurTile;
};
