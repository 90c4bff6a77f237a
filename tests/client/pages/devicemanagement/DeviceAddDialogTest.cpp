// The add and modify device dialog: what it refuses (and where it says so), what an accepted
// entry writes into the device, and that a refused or cancelled dialog leaves the device it
// was given as it was.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <functional>
#include <memory>

#include "DeviceIteminfo.h"
#include "Model_MsgHelper.h"
#include "Model_ServiceLocator.h"
#include "TemporarySettingsHome.h"
#include "VNEquipmentModel.h"
#include "VNXPComboBox.h"
#include "Widget_Device_Add.h"
#include "Widget_Popup.h"
#include "XmlLanguage.h"

namespace {

// The defaults form an entry the dialog accepts, so a case changes only what it is about. The
// spaces around the address are deliberate: they have to be trimmed before the address is stored.
struct Entry {
    QString name = QStringLiteral("Lobby");
    int loginType = 0;  // list item: 0 address, 1 P2P ID
    QString address = QStringLiteral(" 127.0.0.1 ");
    int protocol = 0;   // list item: 0 own protocol, 1 ONVIF
    QString port = QStringLiteral("6000");
    QString user = QStringLiteral("admin");
    QString password = QStringLiteral("123456");
};

class DeviceAddDialogTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        devicemanagementtest::UseTemporarySettingsHome();
        InitXmlLanguage(QStringLiteral(VN_SOURCE_DIR "/resources/lang/ENU.xml"));
    }

    void SetUp() override
    {
        listed(1, QStringLiteral("Hall"), QStringLiteral("10.0.0.5"), 6000, QString());
        listed(2, QStringLiteral("Gate"), QStringLiteral("10.0.0.6"), 6000, QStringLiteral("VNV7654321"));
        model.SetDeviceInfo(0);
        Model_ServiceLocator::vn_equipmentModel = &model;
    }

    void TearDown() override
    {
        // The global pointer is cleared before the devices go. qDeleteAll() frees them but leaves
        // the list as it was, so the list has to be cleared as well or the model would hold
        // dangling pointers.
        Model_ServiceLocator::vn_equipmentModel = nullptr;
        qDeleteAll(model.m_devList);
        model.m_devList.clear();
        model.SetDeviceInfo(0);
    }

    // Adds a device to the model's list, which keeps it until TearDown deletes it. A P2P ID
    // decides the login type: 5 with one, 0 without. The address is kept in both cases.
    DeviceIteminfo* listed(quint64 id, const QString& name, const QString& address, quint16 port, const QString& p2pId)
    {
        auto* dev = new DeviceIteminfo(false, nullptr);
        dev->ID = id;
        dev->Name = name;
        dev->Address = address;
        dev->Port = port;
        dev->User = QStringLiteral("admin");
        dev->Password = QStringLiteral("stored-pw");
        dev->P2PID = p2pId;
        dev->m_hasP2PId = !p2pId.isEmpty();
        dev->LoginType = p2pId.isEmpty() ? 0 : 5;
        model.m_devList.append(dev);
        return dev;
    }

    // The login type is set before the address and the protocol before the port, so whatever a
    // list change might put into its text field gives way to the entry's own text.
    static void fill(Widget_Device_Add& dialog, const Entry& e)
    {
        dialog.m_pDeviceName->setText(e.name);
        dialog.m_pLoginType->setCurrentIndex(e.loginType);
        dialog.m_pIpAddress->setText(e.address);
        dialog.m_pAgreementType->setCurrentIndex(e.protocol);
        dialog.m_pPort->setText(e.port);
        dialog.m_pUserName->setText(e.user);
        dialog.m_plinepassword->setText(e.password);
    }

    // Confirms; the result object when the dialog accepted, else null.
    static QObject* confirm(Widget_Device_Add& dialog)
    {
        QToolTip::hideText();
        return ended(dialog, [&] { QTest::mouseClick(dialog.m_pAddDevice, Qt::LeftButton); }, kResultFinished);
    }

    // Runs act; the object the dialog ended with (expecting `result`), null when it did not end.
    static QObject* ended(Widget_DialogBase& dialog, const std::function<void()>& act, ResultType result)
    {
        // Counts the signals apart from keeping their object, because an ending may carry a null
        // object and still has to differ from no ending at all.
        int calls = 0;
        QObject* out = nullptr;
        const QMetaObject::Connection c =
            QObject::connect(&dialog, &Widget_DialogBase::doneRequest, [&](ResultType r, QObject* o) {
                ++calls;
                EXPECT_EQ(r, result);
                out = o;
            });
        act();
        // The lambda holds references to this function's locals, so it must be disconnected before
        // the return; a later doneRequest from the same dialog would otherwise write to variables
        // that no longer exist.
        QObject::disconnect(c);
        EXPECT_LE(calls, 1);
        // An ending without an object is reported as the dialog itself, which leaves null to mean
        // that the dialog stayed open. The cancel check relies on this.
        return calls == 1 && out == nullptr ? &dialog : out;
    }

    VNEquipmentModel model;
};

TEST_F(DeviceAddDialogTest, RefusalsNameTheFieldAndStoreNothing)
{
    const QString long33(33, QLatin1Char('u'));
    // The limit is 32 bytes of UTF-8, not 32 characters: U+00E4 takes two bytes, so these 17
    // characters make 34 and are refused, while 32 plain letters pass.
    const QString wide(17, QChar(0x00E4));  // 17 characters, 34 UTF-8 bytes
    const struct {
        const char* name;
        Entry entry;
        int text;      // tool tip; 0: accepted
        // Index into the fields array in the loop below; unused when the entry is accepted.
        int field;     // 0 name, 1 address, 2 port, 3 user, 4 password
    } cases[] = {
        {"empty name", [] { Entry e; e.name.clear(); e.address.clear(); return e; }(), 590, 0},
        {"empty address", [] { Entry e; e.address.clear(); e.port.clear(); return e; }(), 591, 1},
        {"empty port", [] { Entry e; e.port.clear(); e.user.clear(); return e; }(), 592, 2},
        {"empty user", [] { Entry e; e.user.clear(); return e; }(), 593, 3},
        {"33-byte user", [&] { Entry e; e.user = long33; return e; }(), 1400, 3},
        {"34-byte password", [&] { Entry e; e.password = wide; return e; }(), 1400, 4},
        {"password with a zero", [] { Entry e; e.password = QStringLiteral("12") + QChar(0) + "3"; return e; }(), 1400, 4},
        {"port 65536", [] { Entry e; e.port = QStringLiteral("65536"); return e; }(), 592, 2},
        {"port abc", [] { Entry e; e.port = QStringLiteral("abc"); return e; }(), 592, 2},
        {"port 0", [] { Entry e; e.port = QStringLiteral("0"); return e; }(), 592, 2},
        {"same name", [] { Entry e; e.name = QStringLiteral("Hall"); return e; }(), 595, 0},
        {"same address and port", [] { Entry e; e.address = QStringLiteral("10.0.0.5 "); return e; }(), 596, 1},
        {"same P2P ID", [] { Entry e; e.loginType = 1; e.address = QStringLiteral("VNV7654321"); return e; }(), 596, 1},
        {"same address, other port", [] { Entry e; e.address = QStringLiteral("10.0.0.5"); e.port = "6001"; return e; }(), 0, 0},
        {"empty password", [] { Entry e; e.password.clear(); return e; }(), 0, 0},
        {"32-byte user", [] { Entry e; e.user = QString(32, QLatin1Char('u')); return e; }(), 0, 0},
        {"%1 in the name", [] { Entry e; e.name = QStringLiteral("Lobby %1"); return e; }(), 0, 0},
        {"10,000-character name", [] { Entry e; e.name = QString(10000, QLatin1Char('n')); return e; }(), 0, 0},
    };
    for (const auto& c : cases) {
        // Built without a device, so the dialog starts from a blank one of its own. That is why an
        // empty name and port 0 prove below that nothing was written.
        Widget_Device_Add dialog(nullptr);
        QLineEdit* fields[] = {dialog.m_pDeviceName, dialog.m_pIpAddress, dialog.m_pPort, dialog.m_pUserName,
                               dialog.m_plinepassword};
        fill(dialog, c.entry);
        QObject* result = confirm(dialog);
        if (c.text == 0) {
            EXPECT_EQ(result, dialog.m_pDevice) << c.name;
            EXPECT_EQ(dialog.m_pDevice->Name, c.entry.name) << c.name;
            continue;
        }
        EXPECT_EQ(result, nullptr) << c.name;
        EXPECT_EQ(QToolTip::text(), LoadStringFromID(c.text)) << c.name;
        // The refused field also gets the focus, so the operator can correct it at once.
        EXPECT_EQ(dialog.focusWidget(), fields[c.field]) << c.name;
        EXPECT_TRUE(dialog.m_pDevice->Name.isEmpty()) << c.name << ": nothing is written before every check passed";
        EXPECT_EQ(dialog.m_pDevice->Port, 0) << c.name;
    }
    // Still only "Hall" and "Gate", although five entries were accepted: the dialog hands its
    // device back and does not list it.
    EXPECT_EQ(model.m_devList.size(), 2);
}

TEST_F(DeviceAddDialogTest, AnApostropheInTheNameIsRefusedWithAToast)
{
    // Unlike the refusals in the table above, this one is reported through the Msg() popup, so it
    // cannot share the table's tool tip check.
    Widget_Device_Add dialog(nullptr);
    Entry e;
    e.name = QStringLiteral("Lo'bby");
    fill(dialog, e);
    EXPECT_EQ(confirm(dialog), nullptr);
    ASSERT_NE(Msg()->popup(), nullptr);
    EXPECT_EQ(Msg()->popup()->text(), LoadStringFromID(594));
}

TEST_F(DeviceAddDialogTest, AnAcceptedEntryIsWrittenWithItsLoginType)
{
    // Under P2P the text itself decides the login type. With the maker's prefix, 3 + 16 = 19
    // characters still give 5, while 3 + 17 = 20 give 2. Text that is no such ID, like
    // cam.example.org, falls back to login type 0 and goes into the address. An ID leaves the
    // address empty, so one of the two is filled, never both.
    const struct {
        const char* name;
        Entry entry;
        // The stored value, which is not the list index: P2P is item 1 in the list but is stored
        // as 5 or 2.
        int loginType;
        QString address;
        QString p2pId;
        // Also differs from the list: ONVIF is item 1 there and is stored as 3.
        int factory;
        int portText;
    } cases[] = {
        {"address with spaces", Entry(), 0, QStringLiteral("127.0.0.1"), QString(), 0, 599},
        {"maker's P2P ID", [] { Entry e; e.loginType = 1; e.address = QStringLiteral("vnv1234567"); return e; }(), 5,
         QString(), QStringLiteral("vnv1234567"), 0, 599},
        {"maker's prefix, 19 characters", [] { Entry e; e.loginType = 1; e.address = QStringLiteral("vnv") + QString(16, '1'); return e; }(),
         5, QString(), QStringLiteral("vnv") + QString(16, '1'), 0, 599},
        {"maker's prefix, 20 characters", [] { Entry e; e.loginType = 1; e.address = QStringLiteral("vnv") + QString(17, '1'); return e; }(),
         2, QString(), QStringLiteral("vnv") + QString(17, '1'), 0, 599},
        {"maker's prefix, 21 characters", [] { Entry e; e.loginType = 1; e.address = QStringLiteral("vnv") + QString(18, '1'); return e; }(),
         2, QString(), QStringLiteral("vnv") + QString(18, '1'), 0, 599},
        {"address under P2P", [] { Entry e; e.loginType = 1; e.address = QStringLiteral("cam.example.org"); return e; }(), 0,
         QStringLiteral("cam.example.org"), QString(), 0, 599},
        {"ONVIF camera", [] { Entry e; e.protocol = 1; e.port = QStringLiteral("8080"); return e; }(), 0,
         QStringLiteral("127.0.0.1"), QString(), 3, 598},
    };
    for (const auto& c : cases) {
        Widget_Device_Add dialog(nullptr);
        fill(dialog, c.entry);
        // Read before confirming, since the port label has to follow the protocol list as soon as
        // an item is chosen.
        EXPECT_EQ(dialog.labPort->text(), LoadStringFromID(c.portText)) << c.name;
        // Had the dialog ended without an object, confirm() would return the dialog, which the
        // cast turns into null, so the assertion catches that too.
        auto* dev = qobject_cast<DeviceIteminfo*>(confirm(dialog));
        ASSERT_NE(dev, nullptr) << c.name;
        EXPECT_EQ(dev->LoginType, c.loginType) << c.name;
        EXPECT_EQ(dev->Address, c.address) << c.name;
        EXPECT_EQ(dev->P2PID, c.p2pId) << c.name;
        EXPECT_EQ(dev->m_hasP2PId, !c.p2pId.isEmpty()) << c.name;
        EXPECT_EQ(dev->FactoryType, c.factory) << c.name;
        EXPECT_EQ(dev->Port, c.entry.port.toUInt()) << c.name;
        EXPECT_EQ(dev->User, c.entry.user) << c.name;
        EXPECT_EQ(dev->Password, c.entry.password) << c.name;
        delete dev;  // handed over: the dialog no longer owns it
    }
}

TEST_F(DeviceAddDialogTest, AModifyThatIsRefusedOrCancelledLeavesTheListedDeviceAsItWas)
{
    DeviceIteminfo* hall = model.m_devList.first();
    // Flattens the device into strings, so one comparison covers all eight fields and a failure
    // prints the ones that differ.
    auto snapshot = [](const DeviceIteminfo& d) {
        return QStringList{d.Name, d.Address, QString::number(d.Port), d.User, d.Password, d.P2PID,
                           QString::number(d.LoginType), QString::number(d.FactoryType)};
    };
    const QStringList before = snapshot(*hall);
    {
        Widget_Device_Add dialog(hall);
        EXPECT_EQ(dialog.m_pDeviceName->text(), QStringLiteral("Hall"));
        EXPECT_EQ(dialog.m_pAddDevice->text(), LoadStringFromID(140));
        // "Gate" belongs to the other listed device and causes the refusal. The new port is valid
        // by itself, so it shows whether good fields are written although another one is refused.
        dialog.m_pDeviceName->setText(QStringLiteral("Gate"));
        dialog.m_pPort->setText(QStringLiteral("7000"));
        EXPECT_EQ(confirm(dialog), nullptr);
        EXPECT_EQ(QToolTip::text(), LoadStringFromID(595));
        EXPECT_EQ(snapshot(*hall), before) << "refused";

        // Cancels the same dialog that was just refused, with the rejected text still in its
        // fields; ended() returns the dialog because no device is handed back.
        EXPECT_EQ(ended(dialog, [&] { QTest::mouseClick(dialog.m_pCancel, Qt::LeftButton); }, kResultCancelled), &dialog);
        EXPECT_EQ(snapshot(*hall), before) << "cancelled";
    }
    EXPECT_EQ(model.m_devList.first(), hall) << "the dialog never deletes a listed device";
    {
        // Its own name, address and port are no duplicates.
        Widget_Device_Add dialog(hall);
        dialog.m_pUserName->setText(QStringLiteral("operator"));
        EXPECT_EQ(confirm(dialog), hall);
        EXPECT_FALSE(dialog.m_bNameChanged);
        EXPECT_EQ(hall->User, QStringLiteral("operator"));
        // The password field was not touched, so confirming must keep the stored password.
        EXPECT_EQ(hall->Password, QStringLiteral("stored-pw"));
    }
    Widget_Device_Add rename(hall);
    // A name no other device has, so the modify is accepted and has to be flagged as a rename.
    rename.m_pDeviceName->setText(QStringLiteral("Hall 2"));
    EXPECT_EQ(confirm(rename), hall);
    EXPECT_TRUE(rename.m_bNameChanged);
    EXPECT_EQ(hall->Name, QStringLiteral("Hall 2"));
}

TEST_F(DeviceAddDialogTest, EveryRowAndButtonLiesInsideTheForm)
{
    // Null builds the add form and a listed device the modify form; both have to fit.
    for (QObject* device : {static_cast<QObject*>(nullptr), static_cast<QObject*>(model.m_devList.first())}) {
        Widget_Device_Add dialog(device);
        dialog.show();
        // Geometry is only meaningful once the window is shown and laid out, hence the wait.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        for (QWidget* w : {static_cast<QWidget*>(dialog.m_pAddDevice), static_cast<QWidget*>(dialog.m_pCancel),
                           static_cast<QWidget*>(dialog.m_plinepassword)}) {
            // The widgets may sit in nested containers, so their position is mapped to the dialog
            // before it is compared with the dialog's rectangle.
            const QRect inForm(w->mapTo(&dialog, QPoint(0, 0)), w->size());
            EXPECT_TRUE(dialog.rect().contains(inForm)) << w->objectName().toStdString() << (device ? " modify" : " add");
        }
    }
}

TEST_F(DeviceAddDialogTest, TheStoredPasswordIsReplacedNotEdited)
{
    DeviceIteminfo* hall = model.m_devList.first();
    const struct {
        const char* name;
        int key;
        QString after;
    } cases[] = {
        {"a typed character starts a new password", Qt::Key_X, QStringLiteral("x")},
        {"backspace empties it", Qt::Key_Backspace, QString()},
    };
    for (const auto& c : cases) {
        Widget_Device_Add dialog(hall);
        QLineEdit* field = dialog.m_plinepassword;
        // The action to show the password stays hidden while the field stands for the stored one,
        // and appears once the operator's own input has replaced it.
        EXPECT_FALSE(dialog.m_pShowPwdAction->isVisible()) << c.name;
        // Places the cursor inside the text, where an ordinary edit would insert a character or
        // remove just one. The expected "x" and empty text therefore prove that the whole content
        // was replaced.
        field->setCursorPosition(3);
        QTest::keyClick(field, Qt::Key(c.key), Qt::NoModifier);
        EXPECT_EQ(field->text(), c.after) << c.name;
        EXPECT_TRUE(dialog.m_pShowPwdAction->isVisible()) << c.name;
        // Typing changes only the field; the device keeps its password until the dialog is
        // confirmed.
        EXPECT_EQ(hall->Password, QStringLiteral("stored-pw")) << c.name;
    }
}

TEST_F(DeviceAddDialogTest, ALockedDeviceCountsDownInTheDialog)
{
    DeviceIteminfo* hall = model.m_devList.first();
    hall->m_loginStatus = 12;
    hall->m_loginLimit = QStringLiteral("5");
    hall->m_lockSeconds = QStringLiteral("2");
    // Started before the dialog is built, so the inactive timer checked next shows that the dialog
    // stopped it. Two running timers would take the seconds down twice as fast.
    hall->startDevLockTimedown();
    Widget_Device_Add dialog(hall);
    EXPECT_FALSE(hall->m_lockTimer->isActive()) << "the device's own count-down waits";
    EXPECT_TRUE(dialog.m_pDevLoginStatus->text().isEmpty());
    const QString first = LoadStringFromID(1302).arg(QStringLiteral("5"), QStringLiteral("2"));
    // A tick writes the text first and lowers the seconds afterwards: the first one shows 2 and
    // leaves "1" in the device. The label stays empty until then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.m_pDevLoginStatus->text() == first; }, 3000));
    EXPECT_EQ(hall->m_lockSeconds, QStringLiteral("1"));
    // The next ticks show 1 and then 0, and the timer stops with 0 on display. The seconds stay at
    // "0" and do not go below it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.m_pLockTimer->isActive(); }, 5000));
    EXPECT_EQ(hall->m_lockSeconds, QStringLiteral("0"));
    EXPECT_EQ(dialog.m_pDevLoginStatus->text(), LoadStringFromID(1302).arg(QStringLiteral("5"), QStringLiteral("0")));
}

}  // namespace
