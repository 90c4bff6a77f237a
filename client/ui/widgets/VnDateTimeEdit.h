#pragma once

#include <QDateTimeEdit>

class VnDateTimeEditPopup;

// A date-time edit with a picker of its own: a press in its rightmost 17 pixels opens a
// popup with a month calendar and a time list beside the edit; the popup's OK writes the
// chosen value into the edit and emits dateChangeEvent. The edit owns its popup, which has
// no parent. GUI thread only.
class VnDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit VnDateTimeEdit(QWidget* parent = nullptr);
    ~VnDateTimeEdit() override;

    VnDateTimeEditPopup* popup() const { return m_popup; }

    // Top-left corner of the popup for an edit at global position editTopLeft on a primary
    // screen of screenSize: beside the edit, on the side and at the height that keep it on
    // the screen's larger part.
    static QPoint popupPosition(const QPoint& editTopLeft, const QSize& editSize, const QSize& screenSize);

    // Width of the strip at the right edge whose presses open the popup.
    static constexpr int kPickerStripPx = 17;
    // A press this soon after the popup was hidden is the click that closed it.
    static constexpr qint64 kReopenGuardMs = 300;

signals:
    void dateChangeEvent(QDateTime endTime);

public slots:
    void currentDateTimeChanged(QDateTime datetime);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Init();

    VnDateTimeEditPopup* m_popup = nullptr;
};
