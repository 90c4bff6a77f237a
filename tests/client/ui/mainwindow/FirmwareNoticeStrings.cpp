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

VN_TEST_ENVIRONMENT(new EnglishStrings);

}  // namespace
