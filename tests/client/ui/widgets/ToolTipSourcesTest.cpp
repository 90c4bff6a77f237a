// Walks the client's sources for the two ways a name can be misread on its way to the screen:
// a tool tip set from text that may hold markup (Qt guesses markup in tool tips, so a device's
// "<img src=...>" would make the client open a file), and a chained `arg` whose first value is
// a name or a text (a "%1" in it would receive the next value).

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

namespace {

struct Call {
    QString where;     // "client/...:line"
    QString file;      // relative to the source folder
    QString argument;  // the call's argument text, white space simplified
    QString after;     // what follows the call's closing parenthesis, up to 16 characters
};

// The text between the parenthesis at `open` and its partner, string literals skipped; empty
// when it does not close. *close gets the partner's place.
QString argumentAt(const QString& text, int open, int* close)
{
    *close = text.size();
    int depth = 0;
    bool quoted = false;
    for (int i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\')) ++i;
            else if (c == QLatin1Char('"')) quoted = false;
            continue;
        }
        if (c == QLatin1Char('"')) quoted = true;
        else if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')') && --depth == 0) {
            *close = i;
            return text.mid(open + 1, i - open - 1).simplified();
        }
    }
    return QString();
}

// Every match of `pattern` (whose match ends at the call's opening parenthesis) in the
// client's sources, with that call's argument.
QList<Call> clientCalls(const QRegularExpression& pattern)
{
    QList<Call> calls;
    const QString root = QStringLiteral(VN_SOURCE_DIR "/");
    QDirIterator it(root + QStringLiteral("client"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = pattern.globalMatch(text); m.hasNext();) {
            const auto found = m.next();
            const QString relative = path.mid(root.size());
            const int line = text.leftRef(found.capturedStart()).count(QLatin1Char('\n')) + 1;
            int close = 0;
            const QString argument = argumentAt(text, found.capturedEnd() - 1, &close);
            calls << Call{relative + QLatin1Char(':') + QString::number(line), relative, argument,
                          text.mid(close + 1, 16).simplified()};
        }
    }
    return calls;
}

// A tool tip of plain text, a fixed text, or a text of the interface's language.
bool safeToolTip(const QString& argument)
{
    static const QRegularExpression safe(QStringLiteral(
        R"(^(|QString\(\)|\{\}|"[^"]*"|(QStringLiteral|QLatin1String|tr|QObject::tr|LoadStringFromID|PlainText::\w+)\(.*\))$)"));
    return safe.match(argument).hasMatch();
}

// Calls proven safe by reading them: (file, argument) and why.
struct Allowed {
    const char* file;
    const char* argument;
    const char* reason;
};
const Allowed kAllowedToolTips[] = {
    {"client/ui/widgets/VnPushButton.cpp", "toolTip", "its one caller, the title bar, passes a language text"},
    {"client/pages/files/Widget_FileSearch.cpp", "plainTip(device)", "escapes the name inside markup of its own"},
    {"client/pages/files/Widget_FileSearch.cpp", "plainTip(channelName)", "escapes the name inside markup of its own"},
    {"client/pages/layouts/VNVideoScreenLayoutMenu.cpp", "description", "a language text filled with window counts"},
    {"client/pages/playback/Widget_Playback_CheckBox.cpp", "text", "the playback options pass their language texts"},
    {"client/pages/liveview/PreviewFaceButton.cpp", "name", "LoadStringFromID two lines above"},
    {"client/pages/liveview/VideoControlBarManager.cpp", "tooltip", "the bar's language texts and fixed words"},
};

bool allowedToolTip(const Call& call)
{
    for (const Allowed& allowed : kAllowedToolTips) {
        if (call.file == QLatin1String(allowed.file) && call.argument == QLatin1String(allowed.argument)) return true;
    }
    return false;
}

TEST(ToolTipSources, EveryToolTipIsPlainTextFixedTextOrALanguageText)
{
    // The button helper of that name takes a text id, never a text; its declaration is no call.
    static const QRegularExpression setToolTip(
        QStringLiteral(R"((?<!ButtonAccessibleNames::)(?<!void )\bsetToolTip\s*\()"));
    const QList<Call> calls = clientCalls(setToolTip);
    QSet<QString> used;
    int checked = 0;
    for (const Call& call : calls) {
        if (safeToolTip(call.argument)) {
            ++checked;
            continue;
        }
        if (allowedToolTip(call)) {
            used.insert(call.file + QLatin1Char('|') + call.argument);
            continue;
        }
        ADD_FAILURE() << call.where.toStdString() << ": setToolTip(" << call.argument.toStdString()
                      << ") may show a name as markup; pass it through PlainText::toolTip";
    }
    // The walk found the calls it is about, and every allowance still stands for a call.
    EXPECT_GT(checked, 50);
    for (const Allowed& allowed : kAllowedToolTips) {
        EXPECT_TRUE(used.contains(QLatin1String(allowed.file) + QLatin1Char('|') + QLatin1String(allowed.argument)))
            << allowed.file << ": " << allowed.argument << " is allowed but no longer set";
    }
}

// "%1[%2]".arg(name).arg(count) puts the count inside a name that holds "%1"; one `arg` call
// with every value fills only the template's own markers.
TEST(ToolTipSources, NoChainedArgFillsANameOrATextBeforeAnotherValue)
{
    static const QRegularExpression arg(QStringLiteral(R"(\.arg\()"));
    static const QRegularExpression textLike(QStringLiteral(R"(name|Name|label|Label|text|Text|LoadStringFromID|\btr\()"));
    int chains = 0;
    for (const Call& call : clientCalls(arg)) {
        if (!call.after.startsWith(QLatin1String(".arg("))) continue;
        ++chains;
        EXPECT_FALSE(textLike.match(call.argument).hasMatch())
            << call.where.toStdString() << ": .arg(" << call.argument.toStdString()
            << ") is followed by another .arg; give both values to one arg call";
    }
    EXPECT_GT(chains, 3);
}

}  // namespace
