#pragma once

#include <QFrame>
#include <QList>
#include <QRect>

class QHBoxLayout;
class QToolButton;
class SSToolButton;
class Widget_Video_Controlbar_Menu;

// A thin dark bar of equal-width tool buttons laid over a video window. Its owner creates the
// buttons, hands them over in display order and keeps deciding which are visible and enabled
// (in its handler of updateBtnStatus); the bar only lays them out. Each time it is shown it
// works out how many buttons fit across its width and moves the rest, by position, into a
// pop-up that drops down from an overflow button at its right end. When that pop-up closes
// the bar hides itself and says so.
class Widget_Video_Controlbar : public QFrame
{
    Q_OBJECT
public:
    // Every caller passes true for flag; the bar does not depend on it.
    Widget_Video_Controlbar(QWidget* parent, QList<SSToolButton*>& buttons, bool flag);
    ~Widget_Video_Controlbar() override;

    void setMenuHide();
    bool isShowMenu() const;
    // The pop-up's geometry in screen coordinates.
    QRect menuRect() const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;

signals:
    // The bar hid itself because its pop-up closed.
    void controlBarWasHiden();
    // Emitted in every layout pass after the buttons are distributed; the owner must connect
    // it directly and set every button's visibility in its handler, since the bar reads the
    // overflow buttons' visibility right after the emission.
    void updateBtnStatus();

public slots:
    void showMenu();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Init();
    void layoutButtons();

    QHBoxLayout* m_pLayout = nullptr;
    QList<SSToolButton*> m_btnList;
    QToolButton* m_pMenuBtn = nullptr;
    Widget_Video_Controlbar_Menu* m_pMenu = nullptr;
    bool m_bFlag = true;
    int m_nMargin = 5;
    int m_nSpacing = 4;
    int m_nBtnWidth = 24;
};
