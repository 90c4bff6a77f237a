#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

// The strip across the top of both setup pages: a row of dots from edge to edge, broken by
// one icon per step, and a bold caption under each icon. It paints everything itself and
// takes no input.
class Widget_Register_Wizard : public QWidget
{
public:
    static constexpr int kDotPitch = 6;
    static constexpr int kFirstDotX = 4;
    static constexpr int kIconWidth = 44;
    static constexpr int kIconHeight = 32;
    static constexpr int kDotsAfterIcon = 48;
    static constexpr int kPenWidth = 2;

    // The colours of one look of the strip.
    struct Scheme {
        QColor accent;
        QColor background;
        QColor reachedCaption;
        QColor pendingCaption;
    };

    // The dot and icon positions of a strip of width w and height h.
    struct Geometry {
        double dotY = 0;
        int iconTop = 0;
        int firstIconX = 0;
        int secondIconX = 0;
        int sideDots = 0;
        int middleDots = 0;
    };

    explicit Widget_Register_Wizard(QWidget* parent = nullptr);

    // The step shown at the next paint: 0 the first, 1 the second, anything else neither.
    void setStep(int step);
    int step() const { return m_nStep; }

    static Geometry geometryFor(int w, int h);
    // The scheme of the edition's branding flags; the green flags win over the grey one.
    static Scheme currentScheme();
    static QColor futureDotColour() { return QColor(243, 246, 247); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static void drawDots(QPainter& painter, int firstX, int count, double y);

    int m_nStep = -1;
};
