/*
 * Cuts the text of a line edit at the first refused character. Each textChanged signal runs
 * filterText, which writes back a shorter text when needed and then emits pwdChanged once.
 */
#include "vnLineEdit.h"

#include <QScopedValueRollback>

namespace {
bool isRefused(QChar c)
{
    switch (c.unicode()) {
    case ':':
    case ';':
    case '\'':
    case '"':
    case '&':
    case '+':
        return true;
    default:
        return c.isSpace();
    }
}
} // namespace

vnLineEdit::vnLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &vnLineEdit::filterText);
}

int vnLineEdit::keptPrefixLength(const QString &text)
{
    const int limit = qMin(text.size(), kMaxLength);
    for (int i = 0; i < limit; ++i) {
        // Everything after a refused character goes too: "ab:cd" keeps 2 characters.
        if (isRefused(text.at(i)))
            return i;
    }
    return limit;
}

void vnLineEdit::filterText(const QString &text)
{
    // Setting the kept prefix changes the text again; that change is already filtered.
    if (m_bFiltering)
        return;
    const int kept = keptPrefixLength(text);
    if (kept < text.size()) {
        // The flag is reset when this block ends, before pwdChanged, so a text set by a handler is
        // filtered as well.
        const QScopedValueRollback<bool> guard(m_bFiltering, true);
        setText(text.left(kept));
    }
    emit pwdChanged(this->text());
}
