#ifndef VN_TESTS_MODEL_TREE_TEST_SUPPORT_H
#define VN_TESTS_MODEL_TREE_TEST_SUPPORT_H

// Helpers of the device tree's tests: rows as the table loaders hand them over, a model
// checked by QAbstractItemModelTester from its first row, and the tree as one line of text.

#include <QAbstractItemModelTester>
#include <QMap>
#include <QString>

#include <memory>

#include "vnChannelData.h"
#include "vnGroupData.h"
#include "vnTreeModel.h"

namespace treetest {

struct GroupRow {
    quint64 id;
    quint64 parent;
    const char* name;
};

struct ChannelRow {
    quint64 id;
    quint64 group;
    quint64 device;
    quint64 no;
};

// A group or channel node as a loader makes it.
vnGroupData* LoadedGroup(const GroupRow& row);
vnChannelData* LoadedChannel(const ChannelRow& row);

// A tree model under a fatal model tester, installed in the service locator.
class CheckedTree
{
public:
    CheckedTree();
    ~CheckedTree();
    CheckedTree(const CheckedTree&) = delete;
    CheckedTree& operator=(const CheckedTree&) = delete;

    // Loads the rows through the group and channel copies and builds the tree.
    void load(std::initializer_list<GroupRow> groups, std::initializer_list<ChannelRow> channels);
    void load(const QList<GroupRow>& groups, const QList<ChannelRow>& channels);

    vnTreeModel& operator*() { return *model; }
    vnTreeModel* operator->() { return model.get(); }

    std::unique_ptr<vnTreeModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The rows below `parent` as the views see them: "name(child child(...))"; channels show as
// "#<id>" and groups with equal names can be told apart with withIds ("name#id").
QString Shape(const vnTreeModel& model, const QModelIndex& parent = QModelIndex(), bool withIds = false);

}  // namespace treetest

#endif
