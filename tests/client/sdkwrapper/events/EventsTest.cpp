// The custom events copy what they carry, cut it at 4 MiB and end it with two NULs, so a
// receiver may read it as text after the poster's buffer is gone.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QAlaramEvent.h"
#include "QDevDataEvent.h"
#include "QPicDataEvent.h"
#include "VNEventTypes.h"

namespace {

// This is 4194304 bytes of kept payload. The two closing NULs come on top of it and are not part
// of len().
constexpr int kCap = 4 * 1024 * 1024;

::testing::AssertionResult endsWithTwoNuls(const char* data, int len)
{
    if (data == nullptr) return ::testing::AssertionFailure() << "no payload";
    // Both reads lie past len, so this holds only for a payload that owns at least len + 2 bytes.
    if (data[len] != '\0' || data[len + 1] != '\0') return ::testing::AssertionFailure() << "no two NULs";
    return ::testing::AssertionSuccess();
}

// Leaves a freed block of non-zero bytes that the next allocation of that size is likely
// to get back, so a payload that skips its closing NULs shows it.
void dirtyHeap(std::size_t size)
{
    std::unique_ptr<char[]> block(new char[size]);
    std::memset(block.get(), 'x', size);
    // The empty asm takes the pointer and claims to touch memory, so the compiler must keep the
    // memset. Without it the writes to a block about to be freed could be dropped, and the heap
    // would stay as it was.
    asm volatile("" : : "r"(block.get()) : "memory");
}

TEST(DevDataEvent, TextsAreCopiedCutAtTheCapAndEndInTwoNuls)
{
    struct Case {
        std::size_t length;
        int kept;
    };
    for (const Case& c : {Case{0, 0}, Case{5, 5}, Case{100, 100}, Case{kCap, kCap}, Case{kCap + 17, kCap}}) {
        SCOPED_TRACE(c.length);
        std::string text(c.length, 'x');
        // The block has the size of the kept text plus its two NULs: 7 bytes for 5 characters,
        // 4194306 for the text that is 17 over the cap.
        dirtyHeap(std::size_t(c.kept) + 2);
        QDevDataEvent event(VNEvent::Preview, text.c_str(), nullptr);
        text.assign(c.length, 'y');  // the poster's buffer changes or goes away
        EXPECT_EQ(event.len(), c.kept);
        ASSERT_TRUE(endsWithTwoNuls(event.data(), event.len()));
        EXPECT_EQ(std::string(event.data(), std::size_t(event.len())), std::string(std::size_t(c.kept), 'x'));
        EXPECT_EQ(event.value1(), 0);
        EXPECT_EQ(event.value2(), -1);
    }
    // A null text differs from the empty one in the first case above: the empty text still gives a
    // payload of two NULs, the null one gives no payload at all. The cast gives the pointer the
    // type of the text form.
    QDevDataEvent none(VNEvent::Preview, static_cast<const char*>(nullptr), nullptr);
    EXPECT_EQ(none.data(), nullptr);
    EXPECT_EQ(none.len(), 0);
}

TEST(DevDataEvent, BytePayloadsKeepEmbeddedNulsAndRefuseEmptyOrNegativeSizes)
{
    // With NULs at 1 and 3, a copy that stopped at the first NUL would keep only "a".
    const char bytes[] = {'a', '\0', 'b', '\0', 'c'};
    int user = 0;
    QDevDataEvent event(VNEvent::FaceAlarm, bytes, 5, &user);
    ASSERT_EQ(event.len(), 5);
    EXPECT_EQ(std::string(event.data(), 5), std::string(bytes, 5));
    EXPECT_TRUE(endsWithTwoNuls(event.data(), 5));
    EXPECT_EQ(event.user(), &user);
    EXPECT_EQ(event.type(), QEvent::Type(1033));

    // The pointer is valid here, so the size alone must decide that nothing is kept.
    for (int size : {0, -1, -100000}) {
        QDevDataEvent empty(VNEvent::FaceAlarm, bytes, size, nullptr);
        EXPECT_EQ(empty.data(), nullptr) << size;
        EXPECT_EQ(empty.len(), 0) << size;
    }
    QDevDataEvent nullBytes(VNEvent::FaceAlarm, static_cast<const char*>(nullptr), 5, nullptr);
    EXPECT_EQ(nullBytes.data(), nullptr);

    std::vector<char> big(std::size_t(kCap) + 3, 'z');
    QDevDataEvent cut(VNEvent::FaceRequest, big.data(), int(big.size()), nullptr);
    EXPECT_EQ(cut.len(), kCap);
    EXPECT_TRUE(endsWithTwoNuls(cut.data(), cut.len()));
}

TEST(DevDataEvent, NamedAndNumberedForms)
{
    QDevDataEvent named(VNEvent::DevJsonAlarm, "MsgMotionAlarm", "[1]", nullptr);
    EXPECT_EQ(named.text(), QStringLiteral("MsgMotionAlarm"));
    EXPECT_STREQ(named.data(), "[1]");

    // 0xE9 alone is not valid UTF-8, so the name matches the two-byte form C3 A9 below only if it
    // is read as Latin-1.
    const char latin1[] = {'c', char(0xE9), '\0'};
    QDevDataEvent accented(VNEvent::P2PStatus, latin1, nullptr, nullptr);
    EXPECT_EQ(accented.text(), QString::fromUtf8("c\xC3\xA9"));
    EXPECT_EQ(accented.data(), nullptr);

    QDevDataEvent unnamed(VNEvent::DevJsonAlarm, static_cast<const char*>(nullptr), "{}", nullptr);
    EXPECT_TRUE(unnamed.text().isEmpty());
    EXPECT_STREQ(unnamed.data(), "{}");

    // The second number is 0 on purpose, to tell a given value from the -1 that the text form
    // leaves.
    QDevDataEvent numbered(VNEvent::RemoteTest, 12, 0, "{\"a\":1}", nullptr);
    EXPECT_EQ(numbered.value1(), 12);
    EXPECT_EQ(numbered.value2(), 0);
    EXPECT_STREQ(numbered.data(), "{\"a\":1}");

    QDevDataEvent numbersOnly(VNEvent::ParamQuery, 3, 4, nullptr, nullptr);
    EXPECT_EQ(numbersOnly.data(), nullptr);
    EXPECT_EQ(numbersOnly.len(), 0);
    EXPECT_EQ(numbersOnly.value1(), 3);
    EXPECT_EQ(numbersOnly.value2(), 4);
}

TEST(AlaramEvent, ReportsAreCopiedToTheCapAndNegativeSizesCopyNothing)
{
    std::vector<char> report(616, 0);
    // The marks sit on the first and last byte with zeros between, so a copy that is short by one
    // byte or stops at a NUL loses the 9.
    report[0] = 1;
    report[615] = 9;
    int user = 0;
    QAlaramEvent event(VNEvent::DevAlarm, 191, report.data(), int(report.size()), &user);
    // Same length, so the vector overwrites its storage in place, and an event that kept only the
    // pointer would now read 0x55.
    report.assign(report.size(), 0x55);
    ASSERT_EQ(event.len(), 616);
    EXPECT_EQ(event.data()[0], 1);
    EXPECT_EQ(event.data()[615], 9);
    EXPECT_EQ(event.kind(), 191);
    EXPECT_EQ(event.user(), &user);

    QAlaramEvent negative(VNEvent::DevAlarm, 191, report.data(), -5, nullptr);
    EXPECT_EQ(negative.data(), nullptr);
    EXPECT_EQ(negative.len(), 0);

    std::vector<char> big(std::size_t(kCap) + 1, 1);
    QAlaramEvent cut(VNEvent::DevAlarm, 287, big.data(), int(big.size()), nullptr);
    EXPECT_EQ(cut.len(), kCap);
}

TEST(PicDataEvent, KeepsThePictureAndItsTime)
{
    char picture[] = {'\x89', 'P', 'N', 'G'};
    // The time needs more than 32 bits, so a narrowing on the way would change it.
    QPicDataEvent event(VNEvent::Picture, picture, 4, 1234567890123ull, nullptr);
    picture[1] = 'X';
    ASSERT_EQ(event.len(), 4);
    EXPECT_EQ(event.data()[1], 'P');
    EXPECT_EQ(event.time(), 1234567890123ull);
}

}  // namespace
