#pragma once

#include <QWidget>

class VNEditEmapWidget;
class VNEmap;

// One opened map on the e-map page: the map editor above a tool bar (back, hot-region and
// hot-spot buttons, clear alarms, preview).
class VNConfigEmapWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VNConfigEmapWidget(QWidget* parent = nullptr);
    ~VNConfigEmapWidget() override;

    // The widget Back returns to.
    void setPrevWidget(QWidget* widget) { m_pPrevWidget = widget; }
    QWidget* prevWidget() const { return m_pPrevWidget; }
    // Opens the map in the editor at the given size (the tool bar's height is taken off).
    void initEditEmapWidget(VNEmap* map, int width, int height);
    // Makes the shown map the e-map model's current map.
    void SetEmapID();

    VNEmap* getEmap() const { return m_pEmap; }
    quint64 getEmapID() const { return m_nEmapId; }
    VNEditEmapWidget* getEditWidget() const { return m_pEditWidget; }

signals:
    void onBackReq(QWidget* prevWidget);
    void openRegionReq(VNEmap* pEmap, QWidget* curWidget);
    void pressEmapObjSig(qulonglong channelId);

public slots:
    void onTreeChannelClicked(qulonglong chId);
    void showEditEmapObjectButtonResp(bool bEdit, int flag);

private slots:
    void OnPreviewBtnClick(bool bPreview);

private:
    VNEditEmapWidget* m_pEditWidget = nullptr;
    QWidget* m_pPrevWidget = nullptr;
    VNEmap* m_pEmap = nullptr;
    quint64 m_nEmapId = 0;
};
