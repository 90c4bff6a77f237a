#pragma once

#include <QWidget>

class QPushButton;
class SSToolButton;
class VNEditEmapWidget;
class VNEmap;
namespace Ui {
class VNConfigEmapWidget;
}

// One opened map on the e-map page's stack: the map editor above a tool bar with Back, the
// hot-region and hot-spot buttons, clear alarms and the edit/preview switch. The tool bar
// keeps nothing but the shown map; the editor does the work. The page makes one per opened
// map and removes it when the operator goes back.
class VNConfigEmapWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VNConfigEmapWidget(QWidget* parent = nullptr);
    ~VNConfigEmapWidget() override;

    // Shows the map in the editor, which gets the height less the tool bar's.
    void initEditEmapWidget(VNEmap* map, int width, int height);
    // Makes the shown map the e-map model's current map.
    void SetEmapID();
    void setPrevWidget(QWidget* widget) { m_pPrevWidget = widget; }
    QWidget* prevWidget() const { return m_pPrevWidget; }
    VNEmap* getEmap() const { return m_pEmap; }
    quint64 getEmapID() const { return m_nEmapID; }
    VNEditEmapWidget* getEditWidget() const;

public slots:
    void onTreeChannelClicked(qulonglong chId);
    void showEditEmapObjectButtonResp(bool bEdit, int flag);

signals:
    void onBackReq(QWidget* prevWidget);
    void openRegionReq(VNEmap* pEmap, QWidget* curWidget);
    void pressEmapObjSig(qulonglong chId);

private slots:
    void OnPreviewBtnClick(bool bPreview);

private:
    void Init();
    void CreateConnect();

    Ui::VNConfigEmapWidget* ui = nullptr;
    QWidget* m_pPrevWidget = nullptr;
    VNEmap* m_pEmap = nullptr;
    quint64 m_nEmapID = 0;
};
