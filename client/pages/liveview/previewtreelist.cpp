/*
 * Lets the operator manage a tree of groups and saved views, keeping database, name list and shown
 * tree in step. A menu action or click first puts its node into m_pCurItem, which later steps use
 * as parent or target. Group changes are made directly after a name prompt, while views go through
 * an editor whose result comes back by signal to addoralter. Changes are written to the database
 * first, and only on success are the names and the model updated, so a refused write leaves the
 * tree as it was.
 */
#include "previewtreelist.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>

#include "AddCruiseTaskDialog.h"
#include "Dialog_Base.h"
#include "Model_MsgHelper.h"
#include "VNChangeGroupName.h"
#include "VNTreeViewTable.h"
#include "VNView.h"
#include "VNWindBase.h"
#include "XmlLanguage.h"
#include "vnTreeItem.h"
#include "vnTreeViewModel.h"

namespace {

// Calls fn for node and every node below it, children after their parent.
template <typename Fn>
void forSubtree(vnTreeItem* node, const Fn& fn)
{
    fn(node);
    for (int i = 0; i < node->childCount(); ++i) {
        forSubtree(node->child(i), fn);
    }
}

}  // namespace

previewtreelist::previewtreelist(QWidget* parent)
    : QTreeView(parent),
      m_pModel(new vnTreeViewModel(nullptr)),
      m_pTable(new VNTreeViewTable(this)),
      m_pViewBuffer(new VNView(nullptr)),
      m_pMenu(new QMenu(this)),
      m_pActions(new QActionGroup(this))
{
    setModel(m_pModel);
    // An action created with a group as its parent joins that group, so the menu lists the actions
    // in this order of creation.
    m_pActNew = new QAction(LoadStringFromID(kTextNewView), m_pActions);
    m_pActNewGroup = new QAction(LoadStringFromID(kTextNewGroup), m_pActions);
    m_pActAlter = new QAction(LoadStringFromID(kTextChange), m_pActions);
    m_pActDelete = new QAction(LoadStringFromID(kTextDelete), m_pActions);
    m_pMenu->addActions(m_pActions->actions());
    expandAll();
    connect(m_pActNew, &QAction::triggered, this, &previewtreelist::OnTriggeredNew);
    connect(m_pActNewGroup, &QAction::triggered, this, &previewtreelist::OnTriggeredNewGroup);
    connect(m_pActAlter, &QAction::triggered, this, &previewtreelist::OnTriggeredAlter);
    connect(m_pActDelete, &QAction::triggered, this, &previewtreelist::OnTriggeredDelete);
    connect(this, &QTreeView::doubleClicked, this, &previewtreelist::onTreeDoubleClicked);
    connect(this, &QTreeView::clicked, this, &previewtreelist::onTreeClicked);
}

previewtreelist::~previewtreelist()
{
    // The view forgets its model before the model goes.
    setModel(nullptr);
    delete m_pModel;
    delete m_pViewBuffer;
}

void previewtreelist::contextMenuEvent(QContextMenuEvent* event)
{
    // popup() returns at once, so the index is kept for the action slots that run later.
    m_menuIndex = indexAt(event->pos());
    const vnTreeItem* node = m_menuIndex.isValid() ? m_pModel->itemFromIndex(m_menuIndex) : nullptr;
    const bool group = node != nullptr && node->m_nType == vnTreeItem::kTypeGroup;
    const bool innerGroup = group && node->m_nParentID != 0;
    // Empty space allows only a new group, and so does a group with parent 0. Any other group
    // allows all four actions, and a view can only be changed or deleted.
    m_pActNew->setEnabled(innerGroup);
    m_pActNewGroup->setEnabled(node == nullptr || group);
    m_pActAlter->setEnabled(innerGroup || (node != nullptr && !group));
    m_pActDelete->setEnabled(innerGroup || (node != nullptr && !group));
    m_pMenu->popup(event->globalPos());
}

// Makes the node under the menu the current one. Opened on empty space it returns false and leaves
// m_pCurItem untouched.
bool previewtreelist::takeMenuNode()
{
    if (!m_menuIndex.isValid()) {
        return false;
    }
    m_pCurItem = m_pModel->itemFromIndex(m_menuIndex);
    return true;
}

QString previewtreelist::askName(const QString& opening, qint64 parentId, int titleId)
{
    auto* content = new VNChangeGroupName(opening, nullptr);
    content->m_nameList = m_pModel->nameList();
    content->setparentid(parentId);
    Dialog_Base dialog(content, LoadStringFromID(titleId), window(), true, 0);
    dialog.activateWindow();
    dialog.raise();
    // A cancelled prompt gives an empty string, which callers treat as giving up.
    if (VNWindBase::runDialog(dialog) != kResultFinished) {
        return QString();
    }
    // Read while the dialog is still in scope, before its destructor runs.
    return content->getname();
}

void previewtreelist::OnTriggeredNew()
{
    if (!takeMenuNode()) {
        return;
    }
    // The buffer is shared with the editing of existing views, so what the last edit left in these
    // fields is cleared. The new view is stored later by addoralter, under the group that
    // takeMenuNode has just made current.
    m_pViewBuffer->m_nID = 0;
    m_pViewBuffer->m_strName.clear();
    m_pViewBuffer->m_chMap.clear();
    m_pViewBuffer->m_nameList = m_pModel->nameList();
    openViewEditor();
}

void previewtreelist::OnTriggeredNewGroup()
{
    // Used when the menu was opened on empty space; otherwise the clicked group becomes the
    // parent.
    qint64 parentId = kTopGroupID;
    if (takeMenuNode()) {
        parentId = m_pCurItem->m_nID;
    }
    const QString name = askName(QString(), parentId, kTextNewGroup);
    if (name.isEmpty()) {
        return;
    }
    auto* node = new vnTreeItem(nullptr);
    node->m_nParentID = parentId;
    node->m_nType = vnTreeItem::kTypeGroup;
    node->m_strName = name;
    // Only a stored group is shown: one the database refused would be gone at the next start.
    if (!m_pTable->addTreeGroup(*node)) {
        delete node;
        showSaveFailed();
        return;
    }
    m_pModel->addname(parentId, name);
    m_pModel->updateTree(node, vnTreeViewModel::kOpAdded);
    expandAll();
}

void previewtreelist::OnTriggeredAlter()
{
    if (!takeMenuNode()) {
        return;
    }
    vnTreeItem* node = m_pCurItem;
    if (node->m_nType != vnTreeItem::kTypeGroup) {
        // The editor works on this copy, so the shown view keeps its values until addoralter has
        // stored the changes.
        m_pViewBuffer->m_nID = node->m_nID;
        m_pViewBuffer->m_strName = node->m_strName;
        m_pViewBuffer->m_nLayoutIndex = node->m_nLayoutIndex;
        m_pViewBuffer->m_chMap = node->m_chMap;
        m_pViewBuffer->m_nameList = m_pModel->nameList();
        openViewEditor();
        return;
    }
    const QString name = askName(node->m_strName, node->m_nParentID, kTextRenameTitle);
    if (name.isEmpty()) {
        return;
    }
    const QString oldName = node->m_strName;
    // The table takes the values from the node itself, so the new name is set before storing and
    // put back if the write is refused.
    node->m_strName = name;
    if (!m_pTable->modTreeGroup(*node)) {
        node->m_strName = oldName;
        showSaveFailed();
        return;
    }
    // The old name is free again and the new one taken, as for views.
    m_pModel->delname(node->m_nParentID, oldName);
    m_pModel->addname(node->m_nParentID, name);
    m_pModel->updateTree(node, vnTreeViewModel::kOpChanged);
    expandAll();
}

void previewtreelist::OnTriggeredDelete()
{
    if (!takeMenuNode()) {
        return;
    }
    vnTreeItem* node = m_pCurItem;
    if (!m_pTable->delTreeGroup(node->m_nID)) {
        showSaveFailed();
        return;
    }
    // The rows of everything below a group go with it, so their names are free again too.
    forSubtree(node, [this](vnTreeItem* n) { m_pModel->delname(n->m_nParentID, n->m_strName); });
    if (node->m_nType == vnTreeItem::kTypeGroup) {
        m_pModel->delgrouplist(node->m_nID);
    }
    // A later save must not go under a node that is no longer shown.
    m_pCurItem = nullptr;
    m_pModel->updateTree(node, vnTreeViewModel::kOpDeleted);
    expandAll();
}

// Stores the node as a view below m_pCurItem, which must not be null. On false the node is in
// neither model nor name list and the caller has to dispose of it.
bool previewtreelist::addView(vnTreeItem* node)
{
    node->m_nType = vnTreeItem::kTypeView;
    node->m_nParentID = m_pCurItem->m_nID;
    if (!m_pTable->addTreeView(*node)) {
        showSaveFailed();
        return false;
    }
    m_pModel->addname(node->m_nParentID, node->m_strName);
    m_pModel->updateTree(node, vnTreeViewModel::kOpAdded);
    expandAll();
    return true;
}

void previewtreelist::showSaveFailed()
{
    *Msg() << ToastKind::Failure << LoadStringFromID(kTextSaveFailed);
}

// Takes over the node: it ends up in the tree or is deleted, at once or later, so the sender must
// not keep it. An op that finds no current item changes nothing and the node is still disposed of
// at the end.
void previewtreelist::addoralter(vnTreeItem* node, int op)
{
    if (node == nullptr) {
        return;
    }
    if (op == kOpNewView && m_pCurItem != nullptr) {
        if (!addView(node)) {
            // The editor that emitted the node may still be on the stack.
            node->deleteLater();
        }
        return;
    }
    if (op == kOpSaveGrid) {
        // Saving needs a group with a non-zero id as the current item, as the new view is stored
        // under that id.
        if (m_pCurItem == nullptr || m_pCurItem->m_nID == 0 || m_pCurItem->m_nType != vnTreeItem::kTypeGroup) {
            *Msg() << ToastKind::Failure << LoadStringFromID(kTextNoGroup);
            delete node;
            return;
        }
        const QString name = askName(QString(), m_pCurItem->m_nParentID, kTextNewGroup);
        if (name.isEmpty()) {
            delete node;
            return;
        }
        node->m_strName = name;
        if (!addView(node)) {
            delete node;
        }
        return;
    }
    if (op == kOpChangedView && m_pCurItem != nullptr && node != m_pCurItem) {
        vnTreeItem* cur = m_pCurItem;
        // The changes are stored from the editor's node first, so a refusal leaves the
        // shown view as it was stored.
        node->m_nID = cur->m_nID;
        node->m_nParentID = cur->m_nParentID;
        node->m_nType = cur->m_nType;
        node->m_strPath = cur->m_strPath;
        if (m_pTable->modTreeView(*node)) {
            // Removed before added, so a view saved under an unchanged name still has it in the
            // list afterwards.
            m_pModel->delname(cur->m_nParentID, cur->m_strName);
            m_pModel->addname(cur->m_nParentID, node->m_strName);
            cur->m_strName = node->m_strName;
            cur->m_nLayoutIndex = node->m_nLayoutIndex;
            cur->m_chMap = node->m_chMap;
            m_pModel->updateTree(cur, vnTreeViewModel::kOpChanged);
            expandAll();
        } else {
            showSaveFailed();
        }
    }
    // The editor that emitted the node may still be on the stack.
    if (node != m_pCurItem) {
        node->deleteLater();
    }
}

void previewtreelist::onTreeDoubleClicked(const QModelIndex& index)
{
    if (!index.isValid()) {
        return;
    }
    m_pCurItem = m_pModel->itemFromIndex(index);
    // A double click on a group only makes it current; there is nothing to open.
    if (m_pCurItem->m_nType != vnTreeItem::kTypeGroup) {
        emit openview(m_pCurItem);
    }
}

// Remembers the clicked node, which decides where a later save of the grid goes.
void previewtreelist::onTreeClicked(const QModelIndex& index)
{
    if (index.isValid()) {
        m_pCurItem = m_pModel->itemFromIndex(index);
    }
}

// Expects m_pViewBuffer to be filled by the caller. The dialog's result is not looked at, because
// what the editor saves arrives through sigInform.
void previewtreelist::openViewEditor()
{
    auto* editor = new AddCruiseTaskDialog(m_pViewBuffer, nullptr);
    editor->setisCruiset();
    connect(editor, &AddCruiseTaskDialog::sigInform, this, &previewtreelist::addoralter);
    Dialog_Base dialog(editor, LoadStringFromID(kTextEditorTitle), window(), true, 0);
    dialog.activateWindow();
    dialog.raise();
    VNWindBase::runDialog(dialog);
}
