#ifndef VN_TESTS_MODEL_LOCALPLAYBACK_LOCAL_TREE_SUPPORT_H
#define VN_TESTS_MODEL_LOCALPLAYBACK_LOCAL_TREE_SUPPORT_H

// The check tree of the checks tests (groups A, B and its sub-group C; 17 channels in A)
// with a local tree model beside it under a fatal QAbstractItemModelTester.

#include <QAbstractItemModelTester>

#include <memory>

#include "CheckTestSupport.h"
#include "vnItemData.h"
#include "vnLocalTreeModel.h"

namespace localtreetest {

constexpr int kLocalPbRole = vnItemData::kRoleLocalPbCheck;
constexpr int kLimitTextId = 285;  // every play window is taken

// A month request as heard: "<id>+" for a check, "<id>-" for an uncheck.
QString heardAs(const vnItemData* node, bool checked);

class LocalTree : public checktest::CheckTree
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new, empty local model in place of the former one.
    void freshLocal();
    // Gives the channels a local recording strategy; forget() takes every channel's away.
    void record(std::initializer_list<quint64> channelIds);
    void forget();
    // The local model's rows: "name(child child)", channels as "#<id>".
    QString localShape(const QModelIndex& parent = QModelIndex()) const;
    // The copy of a channel or group in the local model, by ID.
    QModelIndex localIndex(quint64 id) const;

    std::unique_ptr<vnLocalTreeModel> local;

private:
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

}  // namespace localtreetest

#endif
