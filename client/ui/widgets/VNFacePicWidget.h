#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

// A picture tile: keeps the encoded bytes of one picture and draws it stretched over the
// whole widget, decoded at the widget's size when that is smaller than the picture's. Bytes
// that do not decode, or none, draw no picture. With the play mark set,
// an empty tile is filled dark and a picture gets a play button in its middle.
class VNFacePicWidget : public QWidget
{
public:
    explicit VNFacePicWidget(QWidget* parent = nullptr);

    // Keeps the bytes and decodes them once (the format is recognised from the data); an
    // empty array clears the picture. Repaints.
    void setPicture(const QByteArray& picture);
    QByteArray picture() const { return m_picture; }
    // Whether the bytes gave a picture to draw.
    bool hasImage() const { return !m_image.isNull(); }

    void setText(const QString& text) { m_text = text; }
    QString text() const { return m_text; }
    void setPlayMark(bool mark);
    bool playMark() const { return m_playMark; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void decode();

    QByteArray m_picture;
    QImage m_image;
    QSize m_decodedFor;  // the size the picture was decoded for; invalid: its own size
    QString m_text;  // kept for the pages that label a tile; not drawn
    bool m_playMark = false;
};
