#pragma once

#include "VNVideoScreenLayout.h"

#include <QObject>
#include <QPointer>

#include <array>

// The fixed list of grid layouts, by layout index: 0 to 17 the layouts the layout menu
// offers, 18 and 19 plain 5 x 7 and 7 x 8 grids, 20 to 24 the slots that receive custom
// layouts. The layouts are the manager's children and die with it. The live view and the
// editors share the process-wide manager; each playback page builds one of its own, whose
// custom slots stay plain grids.
class VNVideoScreenLayoutManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLayoutCount = 25;
    static constexpr int kFirstCustomSlot = 20;

    explicit VNVideoScreenLayoutManager(QObject* parent = nullptr);

    // The process-wide manager, made on the first call from any thread and deleted at
    // program exit; null from then on.
    static VNVideoScreenLayoutManager* instance();

    int count() const;
    // The layout itself (not a copy), or null for an index outside 0 .. count() - 1.
    VNVideoScreenLayout* getLayout(int index) const;

private:
    std::array<QPointer<VNVideoScreenLayout>, kLayoutCount> m_layouts;
};
