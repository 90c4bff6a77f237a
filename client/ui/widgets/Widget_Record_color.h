#pragma once

#include <QColor>
#include <QFrame>

// Fixed-size colour swatch; the colour shows at the next paint.
class Widget_Record_color : public QFrame
{
    Q_OBJECT

public:
    explicit Widget_Record_color(QWidget *parent = nullptr);

    void setBackground(const QColor &colour);
    QColor background() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_colour;
};
