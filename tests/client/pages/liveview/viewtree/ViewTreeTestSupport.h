#pragma once

// Helpers of the view tree panel's tests: the view tables emptied to the template's top
// group, a scripted name dialog, and the tables' rows as text.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include "QtPrinters.h"

class QDialog;

namespace viewtreetest {

// Every test starts with only the top group "Views" (ID 1) and no view channels; name
// dialogs answer as scripted with answerNames.
class ViewTreeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // The next name dialogs type these names in turn and press OK; a dialog that stays open
    // (its name refused) is cancelled. An empty entry presses Cancel at once. Titles of the
    // dialogs run so far are in titles.
    void answerNames(const QStringList& names);

    QStringList titles;
    int dialogsLeft() const { return m_answers.size(); }

private:
    QStringList m_answers;
};

// TTreeGroup rows as "Name@ParentName/type/ScreenIndex" ("-" for none), in ID order.
QStringList GroupRows();
// TTreeChannel rows as "GroupName:ChID@VideoIndex/ChStream", in ID order.
QStringList ChannelRows();

}  // namespace viewtreetest

