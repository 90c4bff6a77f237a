// The messages of the device password change: the fixed read request and write header, and
// the rewrite of the device's account array, which refuses every answer it cannot use.
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "DevUserPwdChange.h"
#include "DevUserPwdRewriteCheck.h"

// Checks the message helpers of DevUserPwdChange without a device or a dialog. The fixed request
// and header are parsed back and compared as JSON objects, so key order and spacing play no part
// in those comparisons. The rewrite table goes through CheckRewrite, which returns an empty text
// when its own rules hold and reports through a flag whether write data came out. The last test
// covers the choice of password key from a flag in a JSON object.
TEST(DevUserPwdRewrite, RequestAndHeaderAreTheFixedObjects)
{
    const QJsonObject request = QJsonDocument::fromJson(DevUserPwdChange::readRequest().toUtf8()).object();
    EXPECT_EQ(request, (QJsonObject{{"data", "{\"nClient\":0}"}, {"type", 900}, {"message", 505}}));
    const QJsonObject header = QJsonDocument::fromJson(DevUserPwdChange::writeHeader().toUtf8()).object();
    EXPECT_EQ(header, (QJsonObject{{"message", 505}, {"type", 2000}, {"data", ""}}));
    // Indented, as the device expects.
    EXPECT_TRUE(DevUserPwdChange::readRequest().contains('\n'));
}

TEST(DevUserPwdRewrite, AnswersAreRewrittenOrRefused)
{
    // An empty text from CheckRewrite is expected for refused answers too, so each row says
    // separately whether write data must come out. The row with result -11 carries a usable array,
    // which leaves the result code as the reason for its refusal.
    const struct
    {
        const char* name;
        int result;
        const char* answer;
        const char* pwd;
        bool c32;
        bool writes;
    } cases[] = {
        {"two accounts, plain keys", 0, R"([{"UserName":"admin","Password":"old"},{"UserName":"guest"}])", "n3w", false, true},
        {"c32 key", 0, R"([{"UserName":"admin","c32Password":"old"}])", "n3w", true, true},
        {"quotes and backslashes in the password", 0, R"([{}])", "a\"b\\c", false, true},
        {"read failed", -11, R"([{"UserName":"admin"}])", "n3w", false, false},
        {"not JSON", 0, "<html>", "n3w", false, false},
        {"an object, not an array", 0, R"({"UserName":"admin"})", "n3w", false, false},
        {"empty array", 0, "[]", "n3w", false, false},
        {"first element no object", 0, R"(["admin",{}])", "n3w", false, false},
        {"empty text", 0, "", "n3w", false, false},
        {"empty password", 0, R"([{}])", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool wrote = false;
        EXPECT_EQ(CheckRewrite(c.result, QString::fromUtf8(c.answer), QString::fromUtf8(c.pwd), c.c32, &wrote), "");
        EXPECT_EQ(wrote, c.writes);
    }
}

TEST(DevUserPwdRewrite, OnlyANumericFlagOfOneSelectsTheC32Key)
{
    // The flag has to be a JSON number equal to 1. The text "1" must not be converted, 1.5 must
    // not be cut down to 1, and a missing flag selects the plain key.
    const struct
    {
        const char* answer;
        bool c32;
    } cases[] = {
        {R"({"c32PasswordFlag":1})", true}, {R"({"c32PasswordFlag":0})", false}, {R"({"c32PasswordFlag":"1"})", false},
        {R"({"c32PasswordFlag":1.5})", false}, {R"({})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(DevUserPwdChange::usesC32Password(QJsonDocument::fromJson(c.answer).object()), c.c32);
    }
}
