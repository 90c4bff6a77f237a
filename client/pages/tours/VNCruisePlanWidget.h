#pragma once

#include <QFrame>
#include <QMap>
#include <QPointer>

class VNCruisePlan;
class VNCruiseTaskWidget;
class VNFlowlayout;
class VNView;

// The plan editor of the tour settings page: the shown plan's views as tiles in a flow,
// led by an add tile. Views are made and changed in the view editor and stored in the view
// tables; the plan's view list follows, so the live view's next tour shows the change.
// Nothing of a plan that is touring now can be changed.
class VNCruisePlanWidget : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kMaxItems = 16;  // the add tile and at most 15 views
    static constexpr int kNewViewTime = 10;
    static constexpr int kNewViewLayout = 1;
    static constexpr int kTextTooManyViews = 554;
    static constexpr int kTextAddTitle = 555;
    static constexpr int kTextEditTitle = 556;
    static constexpr int kTextDeleteQuestion = 557;
    static constexpr int kTextDeleteTitle = 312;
    static constexpr int kTextTouring = 1305;

    explicit VNCruisePlanWidget(QWidget* parent = nullptr);
    ~VNCruisePlanWidget() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    VNCruiseTaskWidget* addTile() const { return m_pAddTile; }
    // The view tiles in layout order.
    QList<VNCruiseTaskWidget*> viewTiles() const;
    VNView* viewOf(VNCruiseTaskWidget* tile) const { return m_tiles.value(tile, nullptr); }

signals:
    void removeTaskWidget(QWidget* widget);

public slots:
    void OnSelPlanChanged(VNCruisePlan* plan);
    void ModifyOrDelRsp(bool bMod);
    void setAddBtnVisble(bool bHide);

private:
    VNCruiseTaskWidget* makeTile(VNView* view);
    void addView();
    void editView(VNCruiseTaskWidget* tile);
    void deleteView(VNCruiseTaskWidget* tile);
    // Runs the view editor on view; true when it was saved.
    bool runEditor(VNView* view, const QStringList& taken, int titleId);
    // False, with a toast, when the shown plan is touring now.
    bool mayChange();

    VNFlowlayout* m_pLayout = nullptr;
    VNCruiseTaskWidget* m_pAddTile = nullptr;
    QMap<VNCruiseTaskWidget*, VNView*> m_tiles;
    QPointer<VNCruisePlan> m_pPlan;
};
