// The batch walk of a face search against devices that hold some records and claim any count:
// how many batches it asks for, what it keeps, and when it says the bound cut the result.

#include <gtest/gtest.h>

#include <QVector>

#include <algorithm>
#include <climits>
#include <limits>

#include "FaceRecordWalk.h"

namespace {

// A device holding records 1..held; `same` answers every batch from the first record
// whatever start it is asked for.
struct Device {
    int held = 0;
    bool same = false;
    QVector<qint64> answer(int start, int count) const
    {
        QVector<qint64> ids;
        const int from = same ? 0 : start;
        for (int i = from; i < held && i < from + count; ++i) ids << i + 1;
        return ids;
    }
};

struct Outcome {
    int batches = 0;
    int kept = 0;
    bool cut = false;
};

Outcome walk(qint64 declared, const Device& device, int batch, int bound = FaceRecordWalk::kMaxRecords)
{
    FaceRecordWalk w(bound);
    w.begin(declared);
    Outcome out;
    // The walk must end by itself; the cap only keeps a broken walk from running the test
    // for ever.
    for (int guard = 0; guard < 100000; ++guard) {
        const int n = w.nextBatch(batch);
        if (n == 0) break;
        const int start = w.startIndex();
        w.asked(n);
        ++out.batches;
        w.take(device.answer(start, n));
    }
    EXPECT_TRUE(w.ended());
    out.kept = w.kept();
    out.cut = w.cut();
    return out;
}

TEST(FaceRecordWalk, EndsAtTheFirstBatchThatBringsNothingNewWhateverTheCountClaims)
{
    const qint64 huge = std::numeric_limits<qint64>::max();
    const struct {
        const char* name;
        qint64 declared;
        Device device;
        int batches;
        int kept;
    } cases[] = {
        {"an honest count", 450, {450, false}, 3, 450},
        {"a count above what it holds", INT_MAX, {450, false}, 4, 450},
        {"the largest count", huge, {450, false}, 4, 450},
        {"the same batch for every start", INT_MAX, {450, true}, 2, 200},
        {"the same short batch", INT_MAX, {9, true}, 2, 9},
        {"a count below what it holds", 10, {450, false}, 1, 10},
        {"nothing found", 0, {450, false}, 0, 0},
        {"a negative count", -1, {450, false}, 0, 0},
        {"the most negative count", std::numeric_limits<qint64>::min(), {450, false}, 0, 0},
        {"a device that holds nothing", INT_MAX, {0, false}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = walk(c.declared, c.device, 200);
        EXPECT_EQ(out.batches, c.batches);
        EXPECT_EQ(out.kept, c.kept);
        EXPECT_FALSE(out.cut);
    }
}

TEST(FaceRecordWalk, KeepsNoRecordTwiceAndGoesOnWhileABatchBringsSomethingNew)
{
    FaceRecordWalk w;
    w.begin(6);
    w.asked(3);
    EXPECT_EQ(w.take({1, 2, 2}), (QVector<bool>{true, true, false}));
    EXPECT_FALSE(w.ended());
    EXPECT_EQ(w.startIndex(), 3) << "the start moves by what the answer carried";
    w.asked(3);
    EXPECT_EQ(w.take({2, 3, 1}), (QVector<bool>{false, true, false}));
    EXPECT_TRUE(w.ended()) << "the count is used up";
    EXPECT_EQ(w.kept(), 3);
}

TEST(FaceRecordWalk, TheBoundEndsTheWalkAndSaysItCutOnlyWhenMoreWasClaimed)
{
    const struct {
        const char* name;
        qint64 declared;
        int held;
        int kept;
        bool cut;
    } cases[] = {
        {"more than the bound", 12, 12, 5, true},
        {"a claim above the bound", INT_MAX, 5, 5, true},
        {"exactly the bound", 5, 5, 5, false},
        {"below the bound", 4, 4, 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome out = walk(c.declared, Device{c.held, false}, 3, 5);
        EXPECT_EQ(out.kept, c.kept);
        EXPECT_EQ(out.cut, c.cut);
    }
}

}  // namespace
