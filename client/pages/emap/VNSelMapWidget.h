#pragma once

#include <QFrame>
#include <QMap>

class QToolButton;
class VNCruiseTaskWidget;
class VNEmap;
class VNFlowlayout;

// The map list of the e-map page: the add button first (a tile-sized picture button, the one
// way to add maps), then one picture tile per map of the e-map model. A double click on a
// tile opens its map; its bar's buttons modify or delete it.
class VNSelMapWidget : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kTileWidth = 235;
    static constexpr int kTileHeight = 210;

    explicit VNSelMapWidget(QWidget* parent = nullptr);
    ~VNSelMapWidget() override;

    // Rebuilds the map tiles from the model.
    void Init();

    // The add button and the map tiles with their maps (for the page and tests).
    QToolButton* addTile() const { return m_pAddTile; }
    QMap<QWidget*, VNEmap*> mapTiles() const { return m_tiles; }

signals:
    void openEmapEdit(VNEmap* pEmap, QWidget* widget);
    void removeMapWidget(QWidget* widget);

public slots:
    void ModifyOrDelRsp(bool bMod);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openAddDialog();
    VNCruiseTaskWidget* makeTile(VNEmap* map);

    VNFlowlayout* m_pLayout = nullptr;
    QToolButton* m_pAddTile = nullptr;
    QMap<QWidget*, VNEmap*> m_tiles;
};
