#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <qrencode.h>

// Paints a text as a QR code (level H, 8-bit bytes, version 2 or larger), black on white,
// into a fixed 90 x 90 area kept centred in the widget. A text that cannot be encoded (too
// long for level H) leaves the area white.
class QBarcode : public QWidget
{
public:
    static constexpr int kAreaSize = 90;

    explicit QBarcode(QWidget* parent = nullptr);
    ~QBarcode() override;

    void setString(QString text);
    // Modules per side of the current symbol; 0 without one.
    int getQRWidth() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // White background of the area, then the symbol.
    void drawImage(QPainter& painter, int x, int y, int w, int h);
    // The dark modules, scaled to fill the area exactly.
    void draw(QPainter& painter, int x, int y, int w, int h);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_string;
    QRcode* m_code = nullptr;
    QWidget* m_area = nullptr;
};
