#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;
class SSRadioButton;
class SSToolButton;

namespace Ui {
class VNFisheyeModeWidget;
}

// The dewarping library's display combination as the client's signals carry it: 0 to 40 for
// the combinations of the four mountings, 41 for none.
typedef int FISHEYE_COMB_TYPE_E;

// The panel where the operator says how a fisheye camera is mounted (ceiling, wall, desktop,
// tilt) and which dewarped display of it to show. It holds only button state: every click on
// a display button, and every mounting change, announces a combination through
// setFisheyeModeReq; the hosting window passes it on. Each mounting's page keeps its own
// choice. The lists are public and their order is fixed: windows save and restore the
// panel's choice as indexes into them.
class VNFisheyeModeWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VNFisheyeModeWidget(QWidget* parent = nullptr);
    ~VNFisheyeModeWidget() override;

    // Back to the first button of every page and the ceiling mounting, silently; the page
    // shown stays.
    void restoreFishMode();
    // Back to the first button of every page and the ceiling page, announcing combination 0.
    void resetFishBtn();

    QList<SSRadioButton*> m_listMountBtn;  // ceiling, wall, desktop, tilt
    QList<SSToolButton*> m_listCeilBtn;
    QList<SSToolButton*> m_listWallBtn;
    QList<SSToolButton*> m_listDesktopBtn;
    QList<SSToolButton*> m_listTiltBtn;

signals:
    void setFisheyeModeReq(FISHEYE_COMB_TYPE_E mode);

private:
    void Init();
    void createConncet();
    // The ceiling mounting and the first button of each page, in the order they are clicked.
    QList<QAbstractButton*> defaultButtons() const;
    // Shows the mounting's page and announces that page's checked button again.
    void showMounting(QWidget* page, const QList<SSToolButton*>& buttons);

    Ui::VNFisheyeModeWidget* ui;
};
