#pragma once

#include <QComboBox>
#include <QString>

class QListWidget;
class VNComboBoxItem;

// Editable combo box whose popup rows carry a remove button, for picking or forgetting a
// remembered entry in place. Each row has a text and a 64-bit key chosen by the owner;
// lookups and signals speak of keys. The combo box's own item texts stay empty: the text
// lives in the row widget, and the edit field is filled from it.
class VNComboBox : public QComboBox
{
    Q_OBJECT
public:
    // String ids of the removal question and its title.
    static constexpr int kRemoveQuestionTextId = 21;
    static constexpr int kRemoveTitleTextId = 108;

    explicit VNComboBox(QWidget* parent = nullptr);

    void insertItem(const QString& text, qint64 key);
    // Text of the first row with this key; empty when none has it.
    QString itemTextAt(qint64 key) const;
    // Text of the row at this position; empty outside the list.
    QString itemTextAtRow(int row) const;
    int getListWidgetCount() const;
    // The base class's selection; unless index is -1 the edit field then shows the row's
    // text and the popup closes.
    void setCurrentIndex(int index);

    void showPopup() override;
    void hidePopup() override;

signals:
    // A confirmed removal, sent while the row is still in the list.
    void removeItemReq(qlonglong id);

public slots:
    void SlotShowItem(qlonglong key);
    void SlotRemoveItem(qlonglong key);

private:
    VNComboBoxItem* rowWidget(int row) const;
    int rowOfKey(qint64 key) const;

    QListWidget* m_pList = nullptr;
};
