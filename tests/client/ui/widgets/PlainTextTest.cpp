// Labels and tool tips show untrusted text as written: no markup, link or picture is taken
// from a name, whatever it holds.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTextDocument>

#include "PlainText.h"
#include "UntrustedNames.h"

namespace {

TEST(PlainText, ToolTipsAndLabelsShowHostileNamesAsWritten)
{
    for (const untrustednames::Name& name : untrustednames::All()) {
        SCOPED_TRACE(name.label);
        EXPECT_EQ(untrustednames::ShownToolTip(PlainText::toolTip(name.text)), untrustednames::Shown(name.text));
        QLabel label;
        PlainText::labels({&label, nullptr});
        label.setText(name.text);
        EXPECT_EQ(untrustednames::ShownLabel(&label), untrustednames::Shown(name.text));
        // Escaped for markup of our own, the text reads back as written.
        QTextDocument doc;
        doc.setHtml(QStringLiteral("<b>%1</b>").arg(PlainText::escaped(name.text)));
        EXPECT_EQ(doc.toPlainText().simplified(), untrustednames::Shown(name.text));
    }
}

TEST(PlainText, TextsWithoutMarkupKeepTheirToolTip)
{
    for (const char* text : {"Lobby", "O'Hara & Sons", "a < b", "CH1\nOnline"}) {
        EXPECT_EQ(PlainText::toolTip(QString::fromUtf8(text)), QString::fromUtf8(text));
    }
}

}  // namespace
