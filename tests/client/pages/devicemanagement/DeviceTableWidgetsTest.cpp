// The device table's painted parts on their own: the QR code of a P2P ID (read back by a
// QR decoder), the header's check box and the row painter's buttons and tool tips.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QHeaderView>
#include <QImage>
#include <QJsonObject>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QRegularExpression>
#include <QSet>

#include <zbar.h>

#include "DeviceIteminfo.h"
#include "PlainText.h"
#include "QBarcode.h"
#include "VnTreeView.h"
#include "VNEquipmentDelegate.h"
#include "VNEquipmentHeadView.h"
#include "VNEquipmentModel.h"
#include "Widget_QBarcode.h"
#include "widget_device_table.h"
#include "TreeFilterMode.h"
#include "TreeTestSupport.h"
#include "vnDevTreeView.h"
#include "vnTreeModelProxy.h"

#include <QDropEvent>
#include <QMimeData>
#include "XmlLanguage.h"

namespace {

// The 90 x 90 code area of a shown barcode, as painted.
QImage codeArea(QBarcode& code)
{
    // The barcode need not have been shown, so its layout may not have run yet. Setting the
    // layout's geometry by hand puts the code area in place before it is rendered.
    code.resize(200, 200);
    code.layout()->setGeometry(code.rect());
    QImage shot(code.size(), QImage::Format_RGB32);
    // A pixel that rendering leaves untouched stays red, so allWhite() cannot take a gap in the
    // painting for white.
    shot.fill(Qt::red);
    code.render(&shot);
    // The code's area is its one child widget.
    const QList<QWidget*> children = code.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(children.size(), 1);
    // EXPECT_EQ does not stop the test, so a missing child must not be dereferenced here. It gives
    // a null rectangle instead, which the size check below reports.
    const QRect area = children.value(0) != nullptr ? children.first()->geometry() : QRect();
    EXPECT_EQ(area.size(), QSize(QBarcode::kAreaSize, QBarcode::kAreaSize));
    if (code.parentWidget() == nullptr) EXPECT_EQ(area.center(), code.rect().center()) << "kept centred";
    return shot.copy(area);
}

// What a QR decoder reads in the picture, with a white quiet zone added around it.
std::string decode(const QImage& area)
{
    // The margin is in page pixels, added after the enlargement: a 90 pixel area becomes 360, and
    // with 40 on both sides the page is 440 x 440. The default scaling does not smooth, so the
    // edges between dark and light stay sharp for the decoder.
    const int margin = 40;
    QImage page(area.width() * 4 + 2 * margin, area.height() * 4 + 2 * margin, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    const QImage big = area.scaled(area.size() * 4).convertToFormat(QImage::Format_Grayscale8);
    // The rows are copied one by one because the page is wider than the picture. In this format a
    // pixel is one byte, so the width is also the number of bytes to copy.
    for (int y = 0; y < big.height(); ++y) {
        memcpy(page.scanLine(y + margin) + margin, big.constScanLine(y), size_t(big.width()));
    }
    zbar::ImageScanner scanner;
    // With ZBAR_NONE as the symbology the setting applies to every kind of code zbar knows.
    scanner.set_config(zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    std::string bytes;
    // zbar expects width x height bytes without gaps, while QImage may pad its rows to a multiple
    // of four bytes. Taking just the width of each row drops such padding. The image made below
    // refers to this buffer, so it has to live until the scan is done.
    for (int y = 0; y < page.height(); ++y) {
        bytes.append(reinterpret_cast<const char*>(page.constScanLine(y)), size_t(page.width()));
    }
    zbar::Image image(unsigned(page.width()), unsigned(page.height()), "Y800", bytes.data(), bytes.size());
    scanner.scan(image);
    // The first symbol found is the answer. With none found the result is an empty string, which
    // fails the comparison with the expected text.
    for (auto symbol = image.symbol_begin(); symbol != image.symbol_end(); ++symbol) {
        return symbol->get_data();
    }
    return std::string();
}

// Stops at the first pixel that differs even slightly from pure white. An area without pixels
// would pass, but codeArea() checks the size beforehand.
bool allWhite(const QImage& area)
{
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            if (area.pixel(x, y) != qRgb(255, 255, 255)) return false;
        }
    }
    return true;
}

TEST(QrCode, AP2PIdIsPaintedAsASymbolThatReadsBack)
{
    Widget_QBarcode dialog;
    dialog.InitWindows(QStringLiteral("vnv1234567"));
    EXPECT_EQ(dialog.m_pP2PShowEdit->text(), QStringLiteral("vnv1234567"));
    EXPECT_TRUE(dialog.m_pP2PShowEdit->isReadOnly());
    EXPECT_EQ(dialog.objectName(), QStringLiteral("Mydialogwidget"));
    QBarcode& code = *dialog.m_pQBarcode;
    // A QR symbol of version v has 17 + 4v modules a side, so version 2 gives 25. The two hints
    // that follow equal four pixels and one pixel for each of these modules.
    EXPECT_EQ(code.getQRWidth(), 25) << "the smallest version is 2";
    EXPECT_EQ(code.sizeHint(), QSize(100, 100));
    EXPECT_EQ(code.minimumSizeHint(), QSize(25, 25));
    EXPECT_EQ(decode(codeArea(code)), "vnv1234567");

    // A second text replaces the first; case is kept.
    code.setString(QStringLiteral("VNV1234567"));
    EXPECT_EQ(decode(codeArea(code)), "VNV1234567");
    // Sixty lower-case letters need byte mode, in which version 2 holds at most 32 bytes, so the
    // symbol has to grow. The painted area must not, which codeArea() checks again.
    const QString longer(60, QLatin1Char('x'));
    code.setString(longer);
    EXPECT_GT(code.getQRWidth(), 25);
    EXPECT_EQ(decode(codeArea(code)), longer.toStdString()) << "a larger version still fills the same area";
}

TEST(QrCode, WithoutASymbolTheAreaIsWhite)
{
    // The largest symbol holds 1273 bytes at level H, so 2000 cannot fit. In the last case a
    // symbol made from just the part before the zero character would have a width above 0 and fail
    // as well.
    const struct {
        const char* name;
        QString text;
        bool set;
    } cases[] = {
        {"nothing set", QString(), false},
        {"too long for level H", QString(2000, QLatin1Char('x')), true},
        {"a zero character", QStringLiteral("vnv12") + QChar(0) + QStringLiteral("34"), true},
    };
    for (const auto& c : cases) {
        // A new barcode for each case, so that no symbol or size is left over from the one before.
        QBarcode code;
        if (c.set) code.setString(c.text);
        EXPECT_EQ(code.getQRWidth(), 0) << c.name;
        EXPECT_EQ(code.sizeHint(), QSize(50, 50)) << c.name;
        EXPECT_EQ(code.minimumSizeHint(), QSize(50, 50)) << c.name;
        EXPECT_TRUE(allWhite(codeArea(code))) << c.name;
    }
}

void press(QWidget* widget, QPoint at)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

TEST(CheckHeader, OnlyTheBoxTogglesAndOnlyItsSectionReports)
{
    QStandardItemModel model(2, 3);
    QTableView view;
    // The view is the header's parent and deletes it, so the test must not.
    auto* header = new VNEquipmentHeadView(0, Qt::Horizontal, &view);
    view.setHorizontalHeader(header);
    view.setModel(&model);
    view.resize(400, 200);
    // With 60 pixels for section 0, the point x = 45 used below is still in it but beside the box,
    // which ends at x = 15, and x = 100 lies beyond it.
    header->resizeSection(0, 60);
    view.show();
    QSignalSpy reports(header, &VNEquipmentHeadView::checkStateChange);
    const QPoint box = header->checkBoxRect(0).center();
    EXPECT_EQ(header->checkBoxRect(0), QRect(3, 9, 13, 13));
    // In section 2 the box keeps the same inset of 3 pixels, counted from where the two sections
    // before it end.
    EXPECT_EQ(header->checkBoxRect(2).left(), 3 + header->sectionSize(0) + header->sectionSize(1));

    // The states are Qt's: 0 unchecked, 1 partly checked, 2 checked. A click on the box turns 0
    // and 1 into 2 and 2 into 0, so it does not lead to the partly checked state. Beside the box,
    // the check section still reports, with its state unchanged.
    const struct {
        const char* name;
        int before;
        QPoint at;
        int after;
        bool reported;
    } cases[] = {
        {"box, partly checked", 1, box, 2, true},
        {"box, checked", 2, box, 0, true},
        {"box, unchecked", 0, box, 2, true},
        {"check section beside the box", 1, QPoint(45, 15), 1, true},
        {"another section", 2, QPoint(100, 15), 2, false},
    };
    for (const auto& c : cases) {
        // Sets the starting state as the table would. The spy is cleared afterwards, so that what
        // it counts comes from the click alone.
        header->onCheckStateChangeToTable(c.before);
        reports.clear();
        // An item view such as the header gets its mouse events through its viewport, and the
        // points are in the viewport's coordinates.
        press(header->viewport(), c.at);
        EXPECT_EQ(header->checkState(), c.after) << c.name;
        // This has to be an ASSERT, because the next check reads the first report and there must
        // be one.
        ASSERT_EQ(reports.size(), c.reported ? 1 : 0) << c.name;
        if (c.reported) EXPECT_EQ(reports.first().first().toInt(), c.after) << c.name;
    }
    reports.clear();
    // The last case left the state at 2, so this is a real change and not a value the header could
    // ignore as already set.
    header->onCheckStateChangeToTable(1);
    EXPECT_TRUE(reports.isEmpty()) << "the model's state is shown, not sent back";
}

// A device table row as the device list answers it.
struct Row {
    bool online = true;
    bool hasP2p = false;
    // Matches the last argument of buttonRect(): 0 lays out three buttons, 1 and 2 lay out four.
    int upgrade = 0;
    // In the button test 3 stands for the ONVIF camera and 0 for a device with its own protocol.
    int factory = 0;
};

// Shows the delegate in a real view over a plain item model that carries just the columns and
// roles of the device model. The tests add rows, click at points computed from the cells'
// rectangles and watch the delegate's signals or the model's data.
class DelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setColumnCount(VNEquipmentModel::kColumnCount);
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.resize(1200, 300);
        view.horizontalHeader()->setDefaultSectionSize(100);
        // Four operation buttons take 115 pixels, more than the default section of 100.
        view.horizontalHeader()->resizeSection(VNEquipmentModel::kColActions, 200);
        view.verticalHeader()->setDefaultSectionSize(40);
        view.show();
        // The clicks rely on cell rectangles, which are settled once the window is shown. A fatal
        // failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Appends a row and returns its number, the value the delegate's signals are expected to
    // carry. The roles are set in every column, so the delegate finds them whichever cell it is
    // working on. Setting data also creates the items that the check box test later fetches with
    // item().
    int addRow(const Row& row)
    {
        const int r = model.rowCount();
        model.insertRow(r);
        for (int c = 0; c < VNEquipmentModel::kColumnCount; ++c) {
            const QModelIndex index = model.index(r, c);
            model.setData(index, row.online, VNEquipmentModel::kRoleOnline);
            model.setData(index, row.hasP2p, VNEquipmentModel::kRoleHasP2p);
            model.setData(index, row.upgrade, VNEquipmentModel::kRoleUpgradeState);
            model.setData(index, row.factory, VNEquipmentModel::kRoleFactoryType);
        }
        return r;
    }

    // A click (press and release) at a point of a cell, relative to its top-left corner.
    void clickAt(QPoint at, QPoint releaseAt)
    {
        // Both points are in viewport coordinates, as cell() and buttonRect() return them. They
        // are separate so that a test can let go somewhere other than where it pressed.
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, releaseAt);
    }

    QRect cell(int row, int column) { return view.visualRect(model.index(row, column)); }

    QStandardItemModel model;
    QTableView view;
    VNEquipmentDelegate delegate;
};

TEST_F(DelegateTest, OperationButtonsSitCentredAndOnlyAvailableOnesAnswer)
{
    const QRect c(0, 0, 200, 40);
    // Buttons are 25 wide with gaps of 5, so three take 3 x 25 + 2 x 5 = 85 and start at (200 -
    // 85) / 2 = 57, rounded down. The third is two steps of 30 further, at 117. Four take 115,
    // start at 42 and put the last at 132. The top is (40 - 25) / 2 = 7.
    EXPECT_EQ(VNEquipmentDelegate::buttonRect(c, 0, 0), QRect(57, 7, 25, 25)) << "three buttons, 85 wide";
    EXPECT_EQ(VNEquipmentDelegate::buttonRect(c, 2, 0), QRect(117, 7, 25, 25));
    EXPECT_EQ(VNEquipmentDelegate::buttonRect(c, 0, 1), QRect(42, 7, 25, 25)) << "four buttons, 115 wide";
    EXPECT_EQ(VNEquipmentDelegate::buttonRect(c, 3, 2), QRect(132, 7, 25, 25));

    const struct {
        const char* name;
        Row row;
        bool remoteAndUpgrade;
    } cases[] = {
        {"online, own protocol", {true, false, 1, 0}, true},
        {"offline", {false, false, 1, 0}, false},
        {"online ONVIF camera", {true, false, 1, 3}, false},
    };
    QSignalSpy modify(&delegate, &VNEquipmentDelegate::ModifyInfo);
    QSignalSpy remote(&delegate, &VNEquipmentDelegate::RemoteInfo);
    QSignalSpy remove(&delegate, &VNEquipmentDelegate::deleteInfo);
    QSignalSpy upgrade(&delegate, &VNEquipmentDelegate::upgradeDev);
    // The order must be that of the buttons from left to right, because the loop compares spy i
    // with button i.
    QSignalSpy* spies[] = {&modify, &remote, &remove, &upgrade};
    for (const auto& c : cases) {
        const int r = addRow(c.row);
        const QRect actions = cell(r, VNEquipmentModel::kColActions);
        for (int i = 0; i < 4; ++i) {
            for (QSignalSpy* spy : spies) spy->clear();
            // The 1 must agree with the upgrade state of the rows above; with 0 the buttons would
            // be computed for a row of three and the clicks would miss their centres.
            const QPoint centre = VNEquipmentDelegate::buttonRect(actions, i, 1).center();
            clickAt(centre, centre);
            const bool answers = i == VNEquipmentDelegate::kModify || i == VNEquipmentDelegate::kDelete || c.remoteAndUpgrade;
            // All four signals are checked after each click, so a button that also sets off
            // another one is noticed.
            for (int s = 0; s < 4; ++s) {
                EXPECT_EQ(spies[s]->size(), s == i && answers ? 1 : 0) << c.name << ", button " << i;
            }
            // The rows stay in the table from case to case, so the number differs each time and a
            // fixed row would be found out.
            if (answers) EXPECT_EQ(spies[i]->first().first().toInt(), r) << c.name;
        }
        // Pressing a button and letting go outside it is no click.
        for (QSignalSpy* spy : spies) spy->clear();
        const QRect first = VNEquipmentDelegate::buttonRect(actions, 0, 1);
        // The button reaches about 12 pixels below its centre, so 30 further down is outside it
        // and also below the 40 pixel row.
        clickAt(first.center(), first.center() + QPoint(0, 30));
        for (QSignalSpy* spy : spies) EXPECT_TRUE(spy->isEmpty()) << c.name;
    }
}

TEST_F(DelegateTest, TheP2PButtonAnswersOnlyForADeviceWithAnId)
{
    QSignalSpy shown(&delegate, &VNEquipmentDelegate::getP2PID);
    // The two rows differ in nothing but the P2P flag, and both get the same click.
    const int without = addRow({true, false, 0, 0});
    const int with = addRow({true, true, 0, 0});
    for (int r : {without, with}) {
        const QPoint centre = VNEquipmentDelegate::centredRect(cell(r, VNEquipmentModel::kColP2p)).center();
        clickAt(centre, centre);
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().first().toInt(), with);
}

TEST_F(DelegateTest, TheCheckIndicatorTogglesItsRowOnly)
{
    for (int r = 0; r < 2; ++r) {
        addRow(Row());
        // Without the checkable flag the item does not accept a click on its indicator.
        model.item(r, VNEquipmentModel::kColCheck)->setCheckable(true);
        model.setData(model.index(r, VNEquipmentModel::kColCheck), Qt::Unchecked, Qt::CheckStateRole);
    }
    auto state = [&](int r) { return model.index(r, VNEquipmentModel::kColCheck).data(Qt::CheckStateRole).toInt(); };
    // This is the cell of row 1, the row being clicked; row 0 is there to show that it stays
    // unchecked.
    const QRect cell0 = cell(1, VNEquipmentModel::kColCheck);
    // The style decides where the indicator sits, so the test asks it instead of assuming a place.
    // Without HasCheckIndicator in the option the style would reserve no room for one.
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.rect = cell0;
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view.viewport());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    EXPECT_EQ(state(1), Qt::Checked);
    EXPECT_EQ(state(0), Qt::Unchecked);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell0.right() - 1, box.center().y()));
    EXPECT_EQ(state(1), Qt::Checked) << "beside the indicator nothing changes";
    // A second click on the indicator brings the first state back, so it toggles rather than just
    // checks.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    EXPECT_EQ(state(1), Qt::Unchecked);
}

TEST(DelegateStatus, EveryStatusHasItsTextAndALockOutCountsDown)
{
    // The expected texts are looked up by number in the language table, so it has to be loaded
    // before the first status is asked for.
    InitXmlLanguage(QStringLiteral(VN_SOURCE_DIR "/resources/lang/ENU.xml"));
    // A null limit or time is left out of the object altogether, which is how the test forms an
    // answer without that field.
    auto status = [](int code, QJsonValue limit = QJsonValue(), QJsonValue seconds = QJsonValue()) {
        QJsonObject o{{"m_nConnStatus", code}};
        if (!limit.isNull()) o.insert("loginlimitcount", limit);
        if (!seconds.isNull()) o.insert("times", seconds);
        return VNEquipmentDelegate::statusText(o);
    };
    EXPECT_EQ(status(1), LoadStringFromID(68));
    EXPECT_EQ(status(2), LoadStringFromID(67)) << "a closed link";
    EXPECT_EQ(status(14), LoadStringFromID(174));
    EXPECT_EQ(status(0), LoadStringFromID(66));
    EXPECT_EQ(status(99), LoadStringFromID(66));
    EXPECT_EQ(status(12, "5", "30"), LoadStringFromID(1302).arg(5).arg(30));
    EXPECT_EQ(status(12, "five", QJsonValue()), LoadStringFromID(1302).arg(0).arg(0)) << "no number counts as 0";
    // The comparison above would also hold if both sides were the same text without the numbers,
    // or empty. This makes sure the seconds really appear.
    EXPECT_TRUE(status(12, "5", "30").contains(QStringLiteral("30")));
    UnInitXmlLanguage();
}


// Names an import gives to a device or group whose name is taken: never one that is taken,
// also when nearly every number is, and a base holding "%" stays as it is.
TEST(DeviceListNames, ATakenNameGetsASuffixNoOtherNameHas)
{
    const struct {
        const char* name;
        QString base;
        int takenNumbers;  // the suffixes 0 .. takenNumbers-1 are taken
    } cases[] = {
        {"only the base taken", QStringLiteral("Lobby"), 0},
        {"all but ten numbers taken", QStringLiteral("Lobby"), 9990},
        {"every number taken", QStringLiteral("Lobby"), 10000},
        {"a base with percent signs", QStringLiteral("50%2 off %1"), 0},
    };
    for (const auto& c : cases) {
        // The base is itself taken, so returning it without a suffix would fail. With 9990 numbers
        // the suffixes up to 9989 are gone; with 10000 those up to 9999 are too, and a free name
        // needs a number outside that range.
        QSet<QString> taken{c.base};
        for (int n = 0; n < c.takenNumbers; ++n) taken.insert(QStringLiteral("%1(%2)").arg(c.base, QString::number(n)));
        // The name is asked for repeatedly, so a suffix that varies from call to call is checked
        // more than once.
        for (int draw = 0; draw < 20; ++draw) {
            const QString name = widget_device_table::freeName(c.base, [&](const QString& s) { return taken.contains(s); });
            EXPECT_FALSE(taken.contains(name)) << c.name << ": " << name.toStdString();
            ASSERT_TRUE(name.startsWith(c.base + QLatin1Char('('))) << c.name << ": " << name.toStdString();
            // The base is cut off by its length and not put into the pattern, so its percent signs
            // need no escaping. The number may have any count of digits.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\(\\d+\\)$")).match(name.mid(c.base.size())).hasMatch())
                << c.name << ": " << name.toStdString();
        }
    }
}

// A channel row dropped on the group tree: the payload must be exactly the 8-byte address of a
// live channel node; anything else moves nothing and is not read.
TEST(TableItemDrag, OnlyAPayloadNamingALiveChannelAsksForAMove)
{
    treetest::CheckedTree tree;
    // Group 1 holds groups 2 and 3, and channel 30 is in group 2. A valid move therefore goes to
    // group 3.
    tree.load({{1, 0, "Top"}, {2, 1, "a"}, {3, 1, "b"}}, {{30, 2, 100, 0}});
    vnTreeModelProxy proxy(true);
    proxy.setRexType(TreeFilterMode::kGroupsOnly);
    proxy.setSourceModel(tree.model.get());
    // The drag handlers are protected in the view; the using lines make them callable from the
    // test.
    struct Open : vnDevTreeView
    {
        using vnDevTreeView::dragMoveEvent;
        using vnDevTreeView::dropEvent;
    } view;
    view.setProxyModel(&proxy);
    view.setModel(&proxy);
    // The group page turns drops off; the handlers are called as the view's own.
    view.resize(200, 300);
    // Groups 2 and 3 are children of Top, and a row under a collapsed parent has no rectangle to
    // drop on.
    view.expandAll();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy asked(&view, &vnDevTreeView::dragInModReq);
    // The view shows the proxy's rows, so the group's index in the tree model has to be mapped
    // before the view can tell its place.
    auto over = [&](quint64 group) {
        return view.visualRect(proxy.mapFromSource(tree->indexFromObject(tree->getGroupByGrpID(group)))).center();
    };
    // Sends the move and then the drop, even when the move was refused. The drop handler thus has
    // to turn down a bad payload by itself. The result tells just whether the move was accepted.
    auto drop = [&](const QByteArray& payload, quint64 onto) {
        QMimeData data;
        data.setData(QStringLiteral("table-item-drag"), payload);
        QDragMoveEvent move(over(onto), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        view.dragMoveEvent(&move);
        const bool accepted = move.isAccepted();
        QDropEvent dropped(over(onto), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        view.dropEvent(&dropped);
        return accepted;
    };
    // Gives the bytes of the pointer's value, not of what it points to. left() can shorten them
    // but not add any, which is why the nine byte case appends one itself.
    auto address = [](const void* p, int size) {
        const quintptr a = quintptr(p);
        return QByteArray(reinterpret_cast<const char*>(&a), int(sizeof(a))).left(size);
    };
    vnChannelData* ch = tree->getChForID(30);
    // A local variable has a real address of the right length that belongs to no node of the tree.
    int foreign = 0;
    const struct {
        const char* name;
        QByteArray payload;
        quint64 onto;
    } refused[] = {
        {"empty", QByteArray(), 3},
        {"seven bytes", address(ch, 7), 3},
        {"nine bytes", address(ch, 8) + '\0', 3},
        {"an address outside the tree", address(&foreign, 8), 3},
        {"a group, not a channel", address(tree->getGroupByGrpID(3), 8), 2},
        {"onto the channel's own group", address(ch, 8), 2},
    };
    for (const auto& r : refused) {
        drop(r.payload, r.onto);
        EXPECT_TRUE(asked.isEmpty()) << r.name;
        // Cleared so that one wrongly accepted payload does not make the cases after it fail too.
        asked.clear();
    }
    EXPECT_TRUE(drop(address(ch, 8), 3));
    ASSERT_EQ(asked.size(), 1);
    // The request carries the channel first and the target group second. Both are resolved by the
    // tree model itself, so they must be its own indexes and not the proxy's.
    EXPECT_EQ(tree->objectPointFromIndex(asked.first().at(0).toModelIndex()), ch);
    EXPECT_EQ(tree->objectPointFromIndex(asked.first().at(1).toModelIndex()), tree->getGroupByGrpID(3));
}
}  // namespace

namespace {

// The delegate's cell look, as the view asks for it before painting.
class CellLook : public VNEquipmentDelegate
{
public:
    using VNEquipmentDelegate::initStyleOption;
};

// The tool tip the view shows over a point of its viewport.
QString toolTipAt(QAbstractItemView& view, QPoint at)
{
    QToolTip::hideText();
    // Sent directly to the viewport, the event needs no hovering or waiting, and the tip's text
    // can be read as soon as the call returns.
    QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &help);
    return QToolTip::text();
}

// The tags show whether a name is taken as markup instead of plain text, and the 150 letters make
// it wider than any cell or tree used below.
const QString kLongName = QStringLiteral("Gate <b>east</b> ") + QString(150, QLatin1Char('x')) + QStringLiteral(" end");

}  // namespace

// Texts of a device too wide for their cells keep their start and end, and the whole text,
// as written, is the cell's tool tip.
TEST(LongTexts, TheDeviceTableShortensThemInTheMiddleWithTheWholeTextAsToolTip)
{
    VNEquipmentModel model;
    auto* dev = new DeviceIteminfo(false, nullptr);
    dev->ID = 7;
    dev->Name = kLongName;
    dev->Address = QStringLiteral("127.0.0.1:16000");
    dev->AgreementType = QStringLiteral("Private Protocol");
    // Filling the lists directly sends none of the model's row signals, so it has to happen before
    // the view gets the model. Both lists hold the same pointer, and the device is deleted once,
    // through m_devList at the end.
    model.m_devList.append(dev);
    model.m_showDevList.append(dev);
    QTableView view;
    CellLook delegate;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.horizontalHeader()->setDefaultSectionSize(60);
    view.resize(900, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const struct {
        int column;
        QString text;
    } cases[] = {{VNEquipmentModel::kColName, kLongName},
                 {VNEquipmentModel::kColAddress, dev->Address},
                 {VNEquipmentModel::kColProtocol, dev->AgreementType}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const QModelIndex index = model.index(0, c.column);
        QStyleOptionViewItem look;
        look.initFrom(view.viewport());
        // The flag is set beforehand so that its absence afterwards proves the delegate took it
        // away.
        look.features |= QStyleOptionViewItem::WrapText;  // as a table that wraps words asks
        delegate.initStyleOption(&look, index);
        EXPECT_EQ(look.textElideMode, Qt::ElideMiddle);
        EXPECT_FALSE(look.features & QStyleOptionViewItem::WrapText) << "one line, not its first word";
        // Guards the test itself: a text that fitted its cell would say nothing about shortening.
        EXPECT_GT(look.fontMetrics.horizontalAdvance(c.text), view.visualRect(index).width()) << "too wide for its cell";
        EXPECT_EQ(toolTipAt(view, view.visualRect(index).center()), PlainText::toolTip(c.text));
    }
    EXPECT_FALSE(model.index(0, VNEquipmentModel::kColNumber).data(Qt::ToolTipRole).isValid()) << "a number is never cut";
    qDeleteAll(model.m_devList);
}

// In a tree of the pages' 210 pixels a long name is not wider than the tree (where its end
// would be cut off) but shortened in the middle, and its row's tool tip holds it whole.
TEST(LongTexts, TheDeviceTreeShortensThemInTheMiddleWithinItsWidth)
{
    treetest::CheckedTree tree;
    // Kept in a variable because the tree is given a bare pointer to these bytes, which must stay
    // valid until load() returns.
    const QByteArray name = kLongName.toUtf8();
    tree.load({{1, 0, "Top"}, {5, 1, name.constData()}}, {});
    VnTreeView view;
    view.setModel(tree.model.get());
    view.setHeaderHidden(true);
    view.resize(210, 300);
    view.expandAll();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The first child of the first top-level row, which is the long-named group under Top. The
    // next check confirms this before its rectangle is used.
    const QModelIndex row = tree->index(0, 0, tree->index(0, 0));
    ASSERT_EQ(row.data().toString(), kLongName);
    const QRect rect = view.visualRect(row);
    EXPECT_LE(rect.right(), view.viewport()->width()) << "the name's column ends inside the tree";
    EXPECT_EQ(view.textElideMode(), Qt::ElideMiddle);
    EXPECT_EQ(toolTipAt(view, rect.center()), PlainText::toolTip(kLongName));
}
