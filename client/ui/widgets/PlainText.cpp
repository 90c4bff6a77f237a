#include "PlainText.h"

#include <QLabel>
#include <QTextDocument>

void PlainText::labels(std::initializer_list<QLabel*> shown)
{
    for (QLabel* label : shown) {
        if (label != nullptr) label->setTextFormat(Qt::PlainText);
    }
}

QString PlainText::toolTip(const QString& text)
{
    // A tool tip has no text format of its own: text that could pass for markup is handed
    // over as markup that spells it out.
    if (!Qt::mightBeRichText(text)) return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString PlainText::escaped(const QString& text)
{
    return text.toHtmlEscaped();
}
