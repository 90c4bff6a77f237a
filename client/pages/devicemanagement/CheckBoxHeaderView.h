#pragma once

#include <QHeaderView>

#include <memory>

class QCheckBox;

// Horizontal header whose check section draws a check box for all rows. A press inside the
// box toggles it (checked becomes unchecked, anything else checked); every press in the check
// section reports the header's state with both signals, the toggled one or the unchanged one.
// Presses elsewhere are the standard header's (sorting).
class CheckBoxHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    static constexpr int kBoxLeft = 3;
    static constexpr int kBoxTop = 9;
    static constexpr int kBoxSize = 12;

    CheckBoxHeaderView(int checkSection, Qt::Orientation orientation, QWidget* parent = nullptr);
    ~CheckBoxHeaderView() override;

    void setCheckSection(int section);
    int checkSection() const { return m_nCheckSection; }
    Qt::CheckState checkStateValue() const { return Qt::CheckState(m_nCheckState); }
    // Takes the state when it differs: repaints the check section and emits checkState.
    void setCheckState(Qt::CheckState state);
    // The box of the check section in header coordinates.
    QRect checkBoxRect() const;

signals:
    void checkStateChange(Qt::CheckState state);
    void checkState(Qt::CheckState state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    int m_nCheckSection;
    int m_nCheckState = Qt::Unchecked;
    // Style object handed to the style when the box is drawn; never shown.
    std::unique_ptr<QCheckBox> m_pCheckBox;
};
