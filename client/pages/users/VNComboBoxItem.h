#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class SSToolButton;

// One row of a VNComboBox popup: the row's text and a remove button. A press on the row
// asks the combo box to select it; the remove button asks it to remove the row. The key is
// the owner's, not the row's position.
class VNComboBoxItem : public QWidget
{
    Q_OBJECT
public:
    VNComboBoxItem(const QString& text, qint64 key, QWidget* parent = nullptr);

    qint64 getItemData() const { return m_nKey; }
    QString getItemStr() const;

signals:
    void SignalRemoveItem(qlonglong data);
    void SignalShowItem(qlonglong data);

protected:
    // Selects the row itself: the list view never sees the press.
    void mousePressEvent(QMouseEvent* event) override;

private:
    qint64 m_nKey;
    QLabel* m_pLabel = nullptr;
    SSToolButton* m_pBtnRemove = nullptr;
};
