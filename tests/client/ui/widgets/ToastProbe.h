#pragma once

#include "Dialog_TitleBar.h"
#include "FileRevealer.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "VNStyleSheet.h"
#include "Widget_Popup.h"

#include <QLabel>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>

// What the toast tests read off a popup as the operator sees it, and a fixture that keeps
// every test away from the real desktop: a fixed available area, time-outs scaled down and
// a revealer that records what it was asked to show.
namespace toastprobe {

// The text row of the popup: the word-wrapped label outside the title bar.
inline QLabel* textLabel(Widget_Popup* popup)
{
    for (QLabel* label : popup->findChildren<QLabel*>()) {
        if (label->wordWrap() && label->parentWidget() == popup) {
            return label;
        }
    }
    return nullptr;
}

// The picture row: the label outside the title bar that is not the text row.
inline QLabel* iconLabel(Widget_Popup* popup)
{
    for (QLabel* label : popup->findChildren<QLabel*>()) {
        if (!label->wordWrap() && label->parentWidget() == popup) {
            return label;
        }
    }
    return nullptr;
}

inline QTimer* hideTimer(Widget_Popup* popup)
{
    return popup->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
}

// Whether some label of the title bar shows the title.
inline bool titleShown(Widget_Popup* popup, const QString& title)
{
    for (QLabel* label : popup->titleBar()->findChildren<QLabel*>()) {
        if (label->text() == title) {
            return true;
        }
    }
    return false;
}

class ToastTest : public ::testing::Test
{
protected:
    static constexpr int kAreaWidth = 800;
    static constexpr int kAreaHeight = 600;
    // 3000 ms become 30 ms.
    static constexpr double kScale = 0.01;

    void SetUp() override
    {
        Model_ServiceLocator::setWidgetStyleSheet(&styleSheet);
        Model_MsgHelper::setScreenArea([] { return QRect(0, 0, kAreaWidth, kAreaHeight); });
        Widget_Popup::setTimeoutScale(kScale);
        FileRevealer::setShowItemsCall([this](const QStringList& uris) {
            shownUris << uris;
            return true;
        });
        FileRevealer::setFolderOpener([](const QUrl&) { return false; });
    }

    void TearDown() override
    {
        Model_MsgHelper::setScreenArea({});
        Widget_Popup::setTimeoutScale(1.0);
        FileRevealer::setShowItemsCall({});
        FileRevealer::setFolderOpener({});
        Model_ServiceLocator::setWidgetStyleSheet(nullptr);
    }

    // The title bars' own colours; declared before the helper, which outlives no bar.
    VNStyleSheet styleSheet;
    Model_MsgHelper helper;
    QStringList shownUris;
};

} // namespace toastprobe
