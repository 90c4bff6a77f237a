#pragma once

#include <QList>
#include <QString>

#include "Widget_DialogBase.h"

class QTableWidget;
class QTableWidgetItem;
class VNEmap;
namespace Ui {
class Widget_emap_addHotRegion;
}

// The content of the dialog that adds hot regions to the shown map: one row per map it may
// link (tick, name of the region to make, its text colour). Yes reports 1, Cancel -1; the
// editor reads the ticked rows and makes the regions. Nothing is written here.
class Widget_emap_addHotRegion : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int kColourEntries = 7;

    Widget_emap_addHotRegion(VNEmap* map, QList<VNEmap*> maps, QWidget* parent = nullptr);
    explicit Widget_emap_addHotRegion(QWidget* parent = nullptr);
    ~Widget_emap_addHotRegion() override;

    QList<VNEmap*> getEmapList() const { return m_maps; }
    void setEmapList(QList<VNEmap*> maps) { m_maps = maps; }
    QTableWidget* getTableWidget() const;
    // The colour list's entry: its text (strings 1206 to 1212) and swatch index.
    static QString colourText(int entry);
    static int colourSwatch(int entry);
    // The colour name an object widget understands ("green" ... "black") for an entry's text;
    // any other text unchanged.
    static QString colourNameForText(const QString& text);

private slots:
    void yes();
    void cancel();
    void clickItemResponse(QTableWidgetItem* item);
    void currentItemChangedResponse(QTableWidgetItem* current, QTableWidgetItem* previous);
    void getHotRegionColor(QString colour);
    void getHotRegionName(QString name);

private:
    void init();
    void CreateConnection();
    void InitText();

    Ui::Widget_emap_addHotRegion* ui = nullptr;
    VNEmap* m_pEmap = nullptr;
    QList<VNEmap*> m_maps;
};
