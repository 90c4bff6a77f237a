/*
 * Builds the fixed set of window grids from a constant table and hands them out by index. The
 * constructor turns each table row into a layout and applies its merges, and getLayout returns
 * pointers to those same objects. One shared manager is made on the first instance() call and
 * deleted by an exit handler. An atomic pointer, a flag and one mutex keep its creation and
 * removal in step.
 */
#include "VNVideoScreenLayoutManager.h"

#include <atomic>
#include <cstdlib>
#include <initializer_list>
#include <mutex>

namespace {

// A square of size x size cells with its top-left cell at (row, column). expandCell refuses a
// square that meets an already merged cell, so the squares of one grid must not overlap. A square
// of size n takes away n * n - 1 windows: the 7 x 7 grid with three squares of 2 and one of 3
// keeps 49 - 9 - 8 = 32.
struct Merge
{
    unsigned char row;
    unsigned char column;
    unsigned char size;
};

struct BuiltInLayout
{
    unsigned char rows;
    unsigned char columns;
    std::initializer_list<Merge> merges;
};

// In layout-index order; the merges are applied in the order given.
const BuiltInLayout kBuiltInLayouts[VNVideoScreenLayoutManager::kLayoutCount] = {
    {1, 1, {}},
    {2, 2, {}},
    {3, 3, {{0, 0, 2}}},
    {4, 4, {{0, 0, 3}}},
    {3, 3, {}},
    {4, 4, {{0, 0, 2}, {0, 2, 2}}},
    {5, 5, {{0, 0, 4}}},
    {4, 4, {{1, 1, 2}}},
    {5, 5, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 2}}},
    {5, 5, {{0, 0, 3}, {0, 3, 2}}},
    {4, 4, {}},
    {5, 5, {{0, 0, 3}}},
    {5, 5, {{0, 0, 2}, {0, 2, 2}}},
    {5, 5, {{0, 0, 2}}},
    {5, 5, {}},
    {7, 7, {{0, 0, 2}, {0, 2, 2}, {2, 0, 2}, {2, 2, 3}}},
    {8, 8, {}},
    {12, 12, {{0, 0, 3}, {0, 3, 3}}},
    {5, 7, {}},
    {7, 8, {}},
    {3, 3, {}},
    {4, 4, {}},
    {5, 5, {}},
    {6, 6, {}},
    {7, 7, {}},
};

std::mutex& instanceMutex()
{
    static std::mutex* mutex = new std::mutex; // outlives every exit handler
    return *mutex;
}

std::atomic<VNVideoScreenLayoutManager*> s_instance{nullptr};
bool s_instanceDestroyed = false; // guarded by instanceMutex()

void destroyInstance()
{
    VNVideoScreenLayoutManager* manager = nullptr;
    {
        // The lock ends with this block, before the delete: code run by the destructor that calls
        // instance() then gets null instead of waiting on a mutex its own thread holds.
        std::lock_guard<std::mutex> lock(instanceMutex());
        s_instanceDestroyed = true;
        manager = s_instance.exchange(nullptr, std::memory_order_acq_rel);
    }
    delete manager;
}

} // namespace

VNVideoScreenLayoutManager::VNVideoScreenLayoutManager(QObject* parent) : QObject(parent)
{
    for (int index = 0; index < kLayoutCount; ++index) {
        const BuiltInLayout& shape = kBuiltInLayouts[index];
        auto* layout = new VNVideoScreenLayout(shape.rows, shape.columns, this);
        for (const Merge& merge : shape.merges) {
            layout->expandCell(merge.row, merge.column, merge.size);
        }
        m_layouts[index] = layout;
    }
}

VNVideoScreenLayoutManager* VNVideoScreenLayoutManager::instance()
{
    // Once the manager is published, callers return here without taking the lock.
    if (VNVideoScreenLayoutManager* manager = s_instance.load(std::memory_order_acquire)) {
        return manager;
    }
    std::lock_guard<std::mutex> lock(instanceMutex());
    if (s_instanceDestroyed) {
        return nullptr;
    }
    // Looked at again under the lock, because another thread may have built the manager since the
    // first load.
    VNVideoScreenLayoutManager* manager = s_instance.load(std::memory_order_relaxed);
    if (manager == nullptr) {
        manager = new VNVideoScreenLayoutManager(nullptr);
        std::atexit(&destroyInstance);
        // Published only once fully built, so a reader that finds it never sees it half made.
        s_instance.store(manager, std::memory_order_release);
    }
    return manager;
}

int VNVideoScreenLayoutManager::count() const
{
    return kLayoutCount;
}

VNVideoScreenLayout* VNVideoScreenLayoutManager::getLayout(int index) const
{
    if (index < 0 || index >= kLayoutCount) {
        return nullptr;
    }
    // The QPointer gives null if the layout has been deleted in the meantime.
    return m_layouts[index].data();
}
