#pragma once

#include <QListWidget>
#include <QMap>
#include <QString>

class VNCruisePlan;
class VNCruisePlanListItem;

// The tour plans of the tour settings page, one row each in the order they were added. It
// adds, renames and deletes plans through the shared plan collection and keeps its rows in
// step with what it did; a plan the live view is touring can be neither renamed nor deleted.
class VNCruisePlanList : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int kTextAddTitle = 553;
    static constexpr int kTextRenameTitle = 144;
    static constexpr int kTextTouring = 1305;
    static constexpr int kTextNameNotSaved = 141;

    explicit VNCruisePlanList(QWidget* parent = nullptr);
    ~VNCruisePlanList() override;

    VNCruisePlanListItem* addCruisePlanItemSub(const QString& name, bool bDefault);
    void addCruisePlanItem();
    void selAllPlan(bool checked);
    // False (with a toast) when a checked row's plan is touring now.
    bool isCruisePreview();
    void delSelItem();
    VNCruisePlan* getPlanForItem() const;
    // The row widget of a list row, or null.
    VNCruisePlanListItem* rowAt(int row) const;

    // Whether the live view is touring the plan now.
    static bool isTouring(const VNCruisePlan* plan);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void switchCruisePlan(VNCruisePlan* plan);
    void StateChangeReq(int state);

public slots:
    void ModifyItemRsp(VNCruisePlanListItem* row);

private:
    // Runs the name dialog; an empty result means it was not accepted.
    QString askName(int titleId, const QList<QString>& taken, const QString& name);

    QMap<VNCruisePlanListItem*, VNCruisePlan*> m_plans;
};
