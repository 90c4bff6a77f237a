#pragma once

#include <QPersistentModelIndex>
#include <QTreeView>

class QAction;
class QActionGroup;
class QMenu;
class VNChangeGroupName;
class VNTreeViewTable;
class VNView;
class vnTreeItem;
class vnTreeViewModel;

// The live page's panel of saved views: a tree of groups and views in which the operator
// makes groups, makes and changes views in the view editor, renames and deletes nodes and
// opens a view with a double-click. The page also saves its grid here (addoralter, op 2).
// It owns its model, and through it every node. GUI thread only.
class previewtreelist : public QTreeView
{
    Q_OBJECT
public:
    // addoralter's operations.
    static constexpr int kOpNewView = 1;
    static constexpr int kOpSaveGrid = 2;
    static constexpr int kOpChangedView = 3;

    static constexpr int kTextNewView = 1369;
    static constexpr int kTextNewGroup = 1370;
    static constexpr int kTextChange = 1371;
    static constexpr int kTextDelete = 54;
    static constexpr int kTextEditorTitle = 553;
    static constexpr int kTextRenameTitle = 144;
    static constexpr int kTextNoGroup = 196;
    // A group or view the database refused to store, change or delete.
    static constexpr int kTextSaveFailed = 141;
    // Where groups made on empty space go: the top group of the template database.
    static constexpr qint64 kTopGroupID = 1;

    explicit previewtreelist(QWidget* parent = nullptr);
    ~previewtreelist() override;

    vnTreeViewModel* treeModel() const { return m_pModel; }
    // The node last clicked, double-clicked or opened the menu on; null when none or when
    // it was deleted.
    vnTreeItem* currentNode() const { return m_pCurItem; }
    QMenu* contextMenu() const { return m_pMenu; }
    // The view editor's input; kept between edits so a new view starts with the last layout.
    VNView* viewBuffer() const { return m_pViewBuffer; }

signals:
    // A view was double-clicked.
    void openview(vnTreeItem* item);

public slots:
    void OnTriggeredNew();
    void OnTriggeredNewGroup();
    void OnTriggeredAlter();
    void OnTriggeredDelete();
    // Adds a view (op 1 from the view editor, op 2 the page's grid, named here) under the
    // current group, or stores the changes of the current view (op 3). Takes node: it joins
    // the tree or is deleted. The tree shows only what was stored: a refused write leaves
    // it as it was and shows toast 141, as for groups made, renamed and deleted.
    void addoralter(vnTreeItem* node, int op);
    void onTreeDoubleClicked(const QModelIndex& index);
    void onTreeClicked(const QModelIndex& index);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The menu node made current; false when the menu opened on no node.
    bool takeMenuNode();
    // Runs a name dialog with a copy of the model's names; the accepted name, or empty.
    QString askName(const QString& opening, qint64 parentId, int titleId);
    // Stores node as a view under the current node and shows it; false, with the failure
    // shown and nothing stored or shown, when the database refused it.
    bool addView(vnTreeItem* node);
    void showSaveFailed();
    // The view editor on the view buffer.
    void openViewEditor();

    vnTreeViewModel* m_pModel = nullptr;
    VNTreeViewTable* m_pTable = nullptr;
    VNView* m_pViewBuffer = nullptr;
    QMenu* m_pMenu = nullptr;
    QActionGroup* m_pActions = nullptr;
    QAction* m_pActNew = nullptr;
    QAction* m_pActNewGroup = nullptr;
    QAction* m_pActAlter = nullptr;
    QAction* m_pActDelete = nullptr;
    QPersistentModelIndex m_menuIndex;
    vnTreeItem* m_pCurItem = nullptr;
};
