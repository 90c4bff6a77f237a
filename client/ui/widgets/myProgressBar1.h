#pragma once

#include <QFrame>

class QPainter;

// Ten-cell load bar of the CPU and clock panel: a background in the bar colour, a flat
// yellow filled part and black cell lines.
class myProgressBar1 : public QFrame
{
    Q_OBJECT

public:
    explicit myProgressBar1(QWidget *parent = nullptr);
    ~myProgressBar1() override;

    void setValue(double value);
    void setRange(double min, double max);
    double value() const { return m_value; }
    double minimum() const { return m_min; }
    double maximum() const { return m_max; }

    QSize sizeHint() const override;

    // Left x coordinates of the cell lines for a bar of this width. The step is at least one
    // pixel, so a bar narrower than ten pixels still ends its row of lines.
    static QVector<int> cellLines(int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void initVariables();
    void drawBar(QPainter *painter);
    void drawBg(QPainter *painter);

    double m_min = 0.0;
    double m_max = 100.0;
    double m_value = 0.0;
};
