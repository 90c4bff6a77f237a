#pragma once

#include <QList>
#include <QStringList>

#include <memory>

#include "Widget_DialogBase.h"

class CruiseTaskTree;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class SSToolButton;
class VNVideoScreenLayoutMenu;
class VNView;
class VNViewScreen;
class vnTreeItem;
class vnTreeModelProxy;

// The editor of one saved view: a name, a layout, and channels or whole groups dragged from
// a channel tree into the windows of its grid. In tour mode (the default) it edits one step
// of a tour with its dwell time; in view mode it edits a view of the live page's view tree
// and hands the result out as a vnTreeItem. It writes nothing to the database: the view it
// is given (owned by the caller) receives the result of a successful save. GUI thread only.
class AddCruiseTaskDialog : public Widget_DialogBase
{
    Q_OBJECT
public:
    // Window counts of the preset layouts 0 .. 16; a request for more takes layout 17.
    static const QList<int> kLayoutWindowCounts;

    AddCruiseTaskDialog(VNView* view, QWidget* parent = nullptr);
    ~AddCruiseTaskDialog() override;

    // Names a tour step must not take.
    void setTaskNames(QStringList names);
    // Switches to view mode; call before the dialog is shown.
    void setisCruiset();

    // Whether the fields or the grid differ from the view.
    bool isChanged() const;

    QLabel* m_pLanName = nullptr;
    QLineEdit* m_pEditName = nullptr;
    QLabel* m_pLabTime = nullptr;
    QLineEdit* m_pEditTime = nullptr;
    SSToolButton* m_pBtnLayout = nullptr;
    QFrame* m_pFramCtr = nullptr;
    CruiseTaskTree* m_pTreeView = nullptr;
    VNViewScreen* m_pViewScreen = nullptr;
    QToolButton* m_pBtnCancel = nullptr;
    QToolButton* m_pBtnSave = nullptr;
    VNVideoScreenLayoutMenu* m_pLayoutMenu = nullptr;

    int m_nLayoutIndex = 1;
    bool m_bCruise = true;
    QStringList m_taskNames;
    // 0 until a save in view mode begins; then 1 for a new view, 3 for a changed one.
    int m_nOperation = 0;

signals:
    // View mode: the edited view and the operation (1 new, 3 changed); the receiver takes
    // the node.
    void sigInform(vnTreeItem* item, int operation);

public slots:
    void showLayoutMenu();
    void switchScreenLayout(int index);
    void OnSaveBtnClick();
    void OnCancelBtnClick();
    void Init();
    void InitParam();

private:
    void setupUi();
    // Switches the grid to the smallest preset layout with at least count windows.
    void fitLayout(int count);
    void showLayout(int index);

    VNView* m_pView = nullptr;
    vnTreeModelProxy* m_pProxy = nullptr;
    std::unique_ptr<vnTreeItem> m_pEditedNode;
};
