#pragma once

#include <QWidget>

class VNEmap;

// The map editor and viewer: one map's picture with its hot spots and hot regions, zoom,
// pan and thumbnail. (Interface for the page; the editing itself lives in the .cpp.)
class VNEditEmapWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VNEditEmapWidget(QWidget* parent = nullptr);
    ~VNEditEmapWidget() override;

    // Opens the map at the size the editor will have (0: its current width or height).
    void init(VNEmap* map, int width, int height);

    bool isEditMode() const { return m_bEditMode; }
    void setEditMode(bool edit) { m_bEditMode = edit; }

signals:
    void onDbClickRegion(VNEmap* map);
    void showEditEmapObjectButton(bool edit, int type);
    void pressEmaoObjectReq(quint64 channelId);

public slots:
    void onTreeChannelResp(quint64 channelId);
    void modifyEmapObject();
    void deleteEmapObject();
    void addHotRegion();
    void clearAllAlarm();

private:
    bool m_bEditMode = true;
    VNEmap* m_pEmap = nullptr;
};
