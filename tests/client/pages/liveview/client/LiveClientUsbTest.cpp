// The tree's USB entry in the whole client: on the device's group whose mobile-device support
// is off, the password check comes first, then the switch-on request reaches the device and
// its answer shows the success toast.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "DeviceIteminfo.h"
#include "LiveClientSupport.h"
#include "Model_ServiceLocator.h"
#include "PreviewTree.h"
#include "VNPreview.h"
#include "VNWindBase.h"
#include "XmlLanguage.h"
#include "vnTreeModel.h"
#include "vnTreeModelProxy.h"

namespace {

using namespace liveview_client;

TEST(LiveClientUsb, TheUsbEntrySwitchesMobileDevicesOnAfterThePasswordCheck)
{
    runClient([](Live& live) {
        live.run.sim().JsonQuery().SetMobileDevEnable(false);
        const QModelIndex channel = Model_ServiceLocator::getGroupModel()->indexFromObject(live.channels.at(0));
        const QModelIndex group = live.page->m_pGroupProxy->mapFromSource(channel.parent());
        ASSERT_TRUE(group.isValid());
        live.tree->setCurrentIndex(group);
        // The tree remembers the device's state from its own query when its menu opens; the
        // device reports "0", which is also what the tree holds before any answer.
        ASSERT_FALSE(live.tree->m_bUsbOn);

        // The operator types the device's password into the check and confirms.
        int asked = 0;
        const QString password = device()->Password;
        VNWindBase::setDialogRunner([&](QDialog& dialog) {
            ++asked;
            auto* entry = dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
            if (entry == nullptr) return -1;
            EXPECT_GE(entry->maxLength(), 32);
            entry->setText(password);
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                if (button->text() == LoadStringFromID(754)) button->click();
            }
            return dialog.result();
        });
        live.tree->m_pActUsb->trigger();
        VNWindBase::setDialogRunner(nullptr);
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(liveclient::WaitUntil([&] { return lastToast() == LoadStringFromID(1259); }, 10000)) << lastToast().toStdString();
        EXPECT_EQ(live.run.sim().JsonQuery().Sets(), std::vector<std::string>{"1"});
        EXPECT_TRUE(live.run.sim().JsonQuery().MobileDevEnable());
    });
}

}  // namespace
