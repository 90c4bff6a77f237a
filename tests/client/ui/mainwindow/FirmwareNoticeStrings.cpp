// The notice's dialogs are compared as the operator reads them: the English string table.
#include <gtest/gtest.h>

#include "XmlLanguage.h"
#include "TestParts.h"

namespace {

class EnglishStrings : public ::testing::Environment
{
public:
    void SetUp() override { InitXmlLanguage(QStringLiteral(VN_ENGLISH_TABLE)); }
    void TearDown() override { UnInitXmlLanguage(); }
};

const ::testing::Environment* const kStrings = VN_ADD_TEST_ENVIRONMENT(new EnglishStrings);

}  // namespace
