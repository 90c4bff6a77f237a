#pragma once

#include <QFrame>
#include <QString>

class PreviewVideoFrame;
class QSlider;
class QSpinBox;
class Ui_PreviewRgbPanel;

// The pop-up with which the operator adjusts one live cell's picture: colour, brightness,
// contrast and saturation on sliders (sharpness is kept but never shown). It holds no logic
// of its own: it shows the values it is given and signals when the operator moves a slider or
// asks for the defaults; the control bar reads the values back or resets them.
class PreviewRgbPanel : public QFrame
{
    Q_OBJECT
public:
    explicit PreviewRgbPanel(QWidget* parent);
    ~PreviewRgbPanel() override;

    // Shows the values without signalling; the sixth is accepted and ignored.
    void setRgbValue(unsigned char color, unsigned char brightness, unsigned char contrast,
                     unsigned char saturation, unsigned char sharpness, unsigned char sixth);
    // Reads the five sliders (the spin boxes are not read).
    void getRgbValue(unsigned char& color, unsigned char& brightness, unsigned char& contrast,
                     unsigned char& saturation, unsigned char& sharpness);
    // Puts the text into the message line and repaints it at once.
    void setMessage(const QString& text);
    // The sharpness row stays hidden; kept for the callers that ask before each showing.
    void setSharpnessVisible();
    void InitText();

    // The cell the panel serves; set by the control bar before each showing.
    PreviewVideoFrame* m_pVideoFrame = nullptr;

signals:
    // The operator changed a slider's value.
    void refreshRgbRequest();
    // The operator asked for the default values.
    void resetRgbRequest();

private:
    Ui_PreviewRgbPanel* m_pUi = nullptr;
};
