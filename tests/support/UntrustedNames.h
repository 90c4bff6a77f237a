#pragma once

// The table of hostile names that tests pass through every page that shows or stores a name
// from a device, a file or an operator, and the text a reader of a label or tool tip sees.

#include <QLabel>
#include <QList>
#include <QString>
#include <QTextDocument>

namespace untrustednames {

struct Name {
    const char* label;
    QString text;
};

// `picture` is the file an "<img>" in a name points at.
inline QList<Name> All(const QString& picture = QStringLiteral("/nonexistent/vn-probe.png"))
{
    QString longName = QStringLiteral("<b>");
    longName += QString(10000 - longName.size(), QLatin1Char('W'));
    return {
        {"markup", QStringLiteral("Bob <b>Stone</b>")},
        {"picture", QStringLiteral("<img src=\"%1\">Eve").arg(picture)},
        {"link", QStringLiteral("<a href=\"http://example.invalid/\">Mallory</a>")},
        {"entity", QStringLiteral("&lt;b&gt;Tom")},
        {"parent folder", QStringLiteral("../x")},
        {"backslash", QStringLiteral("a\\b")},
        {"control characters", QStringLiteral("Ann") + QChar(1) + QStringLiteral("\t\r\n") + QChar(0x7F) +
                                   QStringLiteral("Lee")},
        {"10,000 characters", longName},
    };
}

// What a reader sees of a text shown as written: runs of white space laid out as one blank.
inline QString Shown(const QString& text)
{
    return text.simplified();
}

// What a reader sees of a text a label or tool tip took for markup or not.
inline QString ShownAs(const QString& text, bool markup)
{
    if (!markup) return Shown(text);
    QTextDocument doc;
    doc.setHtml(text);
    return doc.toPlainText().simplified();
}

inline QString ShownToolTip(const QString& tip)
{
    return ShownAs(tip, Qt::mightBeRichText(tip));
}

inline QString ShownLabel(const QLabel* label)
{
    const Qt::TextFormat format = label->textFormat();
    return ShownAs(label->text(), format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(label->text())));
}

}  // namespace untrustednames
