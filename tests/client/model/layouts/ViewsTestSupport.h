#pragma once

// Fixture of the saved-view tests: the view tables emptied before every test but for the
// view tree's top group "Views" (ID 1).

#include <QMap>
#include <QString>

#include <ostream>

#include "TablesTestSupport.h"
#include "ViewChInfo.h"
#include "QtPrinters.h"

namespace viewtest {

class ViewsTest : public tabletest::TablesTest
{
protected:
    void SetUp() override;
};

// A channel map from {window, channel ID, stream} triples.
QMap<qint64, ViewChInfo> Channels(std::initializer_list<std::tuple<qint64, quint64, quint64>> entries);

}  // namespace viewtest

bool operator==(const ViewChInfo& a, const ViewChInfo& b);
std::ostream& operator<<(std::ostream& os, const ViewChInfo& ch);

