#pragma once

#include <QWidget>

class QAbstractButton;
class QSlider;
class QTimer;
class SSToolButton;
namespace Ui {
class Widget_emap_movePanel;
}

// The pan and zoom panel floating over a map editor: four arrows, a fit button, zoom in and
// out, and the zoom slider (percent, 33 to 330). It moves nothing itself: presses become
// signals, repeated every 150 ms while a step button is held, and the slider's value is
// relayed. Owned by the editor.
class Widget_emap_movePanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRepeatMs = 150;
    static constexpr int kZoomMinPercent = 33;
    static constexpr int kZoomMaxPercent = 330;

    explicit Widget_emap_movePanel(QWidget* parent = nullptr);
    ~Widget_emap_movePanel() override;

    QSlider* getSlider() const;
    // The slider at zoom * 100, cut toward zero; the slider clamps to its range.
    void setSliderValue(double zoom);
    // The repeat interval; tests shorten it.
    void setRepeatMs(int ms);

    SSToolButton* m_pButtonTop = nullptr;
    SSToolButton* m_pButtonLtft = nullptr;
    SSToolButton* m_pButtonFull = nullptr;
    SSToolButton* m_pButtonRight = nullptr;
    SSToolButton* m_pButtonBottom = nullptr;
    SSToolButton* m_pSliderBarAdd = nullptr;
    SSToolButton* m_pSliderbaReduce = nullptr;
    QSlider* m_pSlider = nullptr;

signals:
    void forwordToUp();
    void forwordToLeft();
    void forwordToRight();
    void forwordToDown();
    void larger();
    void smaller();
    void fullScreen();
    void valueChangedReq(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void moveContinue();

private:
    void emitFor(QObject* button);

    Ui::Widget_emap_movePanel* ui = nullptr;
    QTimer* m_pTimer = nullptr;
    QAbstractButton* m_pHeld = nullptr;
};
