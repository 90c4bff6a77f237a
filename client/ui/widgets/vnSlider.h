#pragma once

#include <QSlider>

// Slider whose mouse release reports the clicked position in percent of its width. The
// release does not reach QSlider's own handling, and the value is not clamped.
class vnSlider : public QSlider
{
    Q_OBJECT

public:
    explicit vnSlider(QWidget *parent = nullptr);
    ~vnSlider() override;

    static int percentAt(int x, int width);

signals:
    void sliderClickSig(int percent);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
