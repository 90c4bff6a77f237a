#pragma once

#include <QLabel>

// A one-line label whose text, when wider than the label, is drawn shortened with "..." (at
// the end, in the middle or at the start as chosen) and shown whole in its tool tip. text()
// keeps the whole text; the text is plain text, never markup. The label may be squeezed to
// any width by its layout. GUI thread only.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    // Whether the text is too wide for the label at its present size.
    bool isElided() const;
    // The text as drawn.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode m_mode;
};
