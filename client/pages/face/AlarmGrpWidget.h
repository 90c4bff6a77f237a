#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

class QListWidgetItem;

namespace Ui {
class AlarmGrpWidget;
}

// The popup check list of one device's face groups that the attendance and repeat-visitor
// pages show at their group button: the first row ticks or clears every group, the status
// line and its update button let the operator ask the device for its groups again. The page
// owns the popup, fills it from the device's group map and reads the ticked rows back; the
// popup itself never talks to a device. GUI thread only.
class AlarmGrpWidget : public QFrame
{
    Q_OBJECT
public:
    // The group id the select-all row stands for.
    static constexpr qint64 kAllGroupsId = -1;
    static constexpr int kRowHeight = 30;

    explicit AlarmGrpWidget(QWidget* parent = nullptr);
    ~AlarmGrpWidget() override;

    // Replaces every row by the select-all row and one row per group, in ascending id; with
    // `skipStranger` the group named exactly "Stranger" gets none. Every row starts unticked.
    // The third argument has no effect.
    void updateAlarmGrpItem(QMap<qint64, QJsonObject> groups, bool skipStranger, bool unused = false);
    // Shows or hides the update button and the status label together.
    void setItemStatus(bool shown);
    void setLabText(QString text);
    bool LabHaveText() const;
    // Every row, in list order, the select-all row first.
    QList<QListWidgetItem*> getItems() const;
    // Appends the rows that belong to no list yet; a row of a list stays where it is.
    void haveItemList(QList<QListWidgetItem*> items);
    // Appends the group id of every ticked row but the select-all row, in list order; a row
    // the popup did not make reads 0.
    void getCheckedItems(QList<qint64>& ids) const;

signals:
    // The ticked rows (the select-all row among them when it is ticked) after each click.
    void clickedGroup(QList<QListWidgetItem*> items);
    void updateGroup();

private slots:
    void OnListItemClicked(QListWidgetItem* item);
    void OnUpdataBtnClick();

private:
    QListWidgetItem* makeRow(const QString& text, qint64 id);

    Ui::AlarmGrpWidget* ui = nullptr;
    // Row to the group id it stands for; the select-all row maps to kAllGroupsId.
    QMap<QListWidgetItem*, qint64> m_itemIds;
};
