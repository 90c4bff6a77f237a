#pragma once

#include <QByteArray>
#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class VNFaceImageWidget;
class VNFlowlayout;
class VNRepeatVisitorsObj;

// The grid of result pictures of the face pages: one tile per record of the shown page, in a
// flow layout. Every fill replaces the whole content and ends with picSelReq(0) (not after a
// library-group fill) and addPicFinish(); paging is the owner's. It keeps each tile's record
// and hands records, never tiles, to its owner. A right press over a snapped-face tile in face
// mode makes it current and offers the quick compare. Walks over the tiles follow the tile
// map's order, not the screen's.
class VNSearchPicWidget : public QFrame
{
    Q_OBJECT
public:
    explicit VNSearchPicWidget(QWidget* parent = nullptr);
    ~VNSearchPicWidget() override;

    // Snapped faces ("FaceImage", "StartTime", "Chn", "Similarity", "UUId").
    void AddPicWidget(const QList<QJsonObject>& faces);
    // Human and vehicle pictures ("ObjectImage", "StartTime", "Chn", "UUId").
    void AddHVPicWidget(const QList<QJsonObject>& objects);
    // Faces of a library group; those whose "Id" is among the chosen records start checked.
    void AddGrpFacePic(const QList<QJsonObject>& faces, const QMap<VNFaceImageWidget*, QJsonObject>& chosen);
    // Library persons; those whose "Id" is in chosenIds start checked.
    void AddPicPersonSerach(const QList<QJsonObject>& persons, const QList<qlonglong>& chosenIds);
    // Repeat visitors seen at least `threshold` times; the visitors stay the caller's.
    void AddRepeatVisitorsPic(QList<VNRepeatVisitorsObj*>& visitors, bool groupsChosen, int sortRule, int threshold);
    // The visits of one visitor, sorted in place latest first.
    void AddDoubleClickedPic(QList<VNRepeatVisitorsObj*>& visits);

    // Appends the record of every checked tile.
    void getSelPic(QList<QJsonObject>& out);
    void setAllPicChkStates(bool on);
    // Checks the first tile whose record equals `record`.
    void setOnePicChkStates(QJsonObject record);
    // Toggles, or unchecks, the first tile with that id.
    void setChkStatus(qlonglong id);
    void setUnChecked(qlonglong id);
    // False when the tile with that id is titled "Stranger"; true otherwise.
    bool judgePic(qlonglong id);
    // Shows the tiles whose full title contains `text` (any case), hides the others.
    void compareName(QString text);
    // Removes the checked tiles.
    void DelSelPic();
    // Sorts visitors in place: 0 time ascending, 1 time descending, 2 count ascending,
    // 3 count descending; any other rule leaves the list.
    static void sortByRule(int rule, QList<VNRepeatVisitorsObj*>& list);

    // The page's mode: face search (true, the default) or human and vehicle search.
    void setFaceSearch(bool face);
    bool isFaceSearch() const { return m_bFaceSearch; }
    // How many tiles the grid shows, and the tiles in screen order.
    int picCount() const { return m_tiles.size(); }
    QList<VNFaceImageWidget*> tiles() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // A tile's check box changed: emits selPicObj with a copy of its record.
    void selPicStatus(int status);

signals:
    void picClickReq(qlonglong id);
    void picDoubleClickReq(qlonglong id);
    void OpenInfoPage(qlonglong id);
    void picSelReq(int state);
    void selPicObj(int state, QJsonObject record);
    void addPicFinish();
    void quickCompareReq(qlonglong id);

private slots:
    void onQuickCompare();

private:
    void clearTiles();
    void beginFill();
    // Ends a fill: picSelReq(0) when `reportSelection`, then addPicFinish().
    void endFill(bool reportSelection);
    // A tile of this grid, checked before anything is connected so that it reports nothing.
    VNFaceImageWidget* makeTile(const QByteArray& picture, int type, bool showInfo, bool checked);
    void connectTile(VNFaceImageWidget* tile, bool clicks, bool visitor);
    void placeTile(VNFaceImageWidget* tile, const QJsonObject& record);
    VNFaceImageWidget* findTile(qlonglong id) const;

    VNFlowlayout* m_pLayout = nullptr;
    QMenu* m_pMenu = nullptr;
    QAction* m_pActCompare = nullptr;
    // The tile the menu was last opened on; null once that tile is gone.
    QPointer<VNFaceImageWidget> m_pCurTile;
    QMap<VNFaceImageWidget*, QJsonObject> m_tiles;
    // Tiles of the snapped-face fill: the ones that offer the quick compare.
    bool m_bFaceTiles = false;
    bool m_bFaceSearch = true;
};
