// Every plain toast the client sends names its kind; a failure or refusal must never carry
// the success tick. This walks the client's sources for the toasts whose string id can be read
// there (a literal, a named constant, or a file's own toast helper called with one), checks the
// kind each is sent with against what its text means, and shows each failure id as it is sent
// to see the failure look.
#include "ToastProbe.h"

#include "ResFun.h"
#include "XmlLanguage.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>

using toastprobe::iconLabel;
using toastprobe::textLabel;
using toastprobe::ToastTest;

namespace {

// What each text means. A toast whose id is in none of these fails the walk: a new toast
// text gets its meaning here.
const QSet<int> kFailureIds{
    7,    32,   61,   112,  113,  141,  164,  165,  166,  169,  183,  195,  196,  229,  255,  264,  278,  285,
    286,  287,  288,  295,  481,  484,  485,  550,  551,  554,  594,  626,  634,  635,  637,  641,  678,  679,  680,
    681,  682,  721,  750,  751,  752,  753,  823,  824,  826,  850,  851,  852,  855,  937,
    938,  941,  994,  1072,
    1074, 1075, 1076, 1121, 1123, 1125, 1127, 1143, 1147, 1168, 1169, 1170, 1171, 1179, 1180, 1182, 1183, 1184, 1185, 1190, 1192,
    1198, 1199, 1200, 1223, 1225, 1226, 1227, 1230, 1297, 1298, 1299, 1305, 1323, 1372, 1373, 1400, 1401, 1402, 1416, 1417, 1452, 1457, 1458, 1459, 1460, 1461, 1558,
    1770, 1772, 1773, 1790, 1792, 1793, 1794, 1795, 1796,
};
const QSet<int> kNoticeIds{154, 155, 156, 284, 500, 644, 825, 995, 1142, 1224, 1322};
const QSet<int> kSuccessIds{225, 265, 514, 636, 720, 982, 1073, 1122, 1259, 1260, 1791};

struct Site
{
    QString where;
    ToastKind kind;
    int id;
};

ToastKind kindNamed(const QString& name)
{
    if (name == QLatin1String("Failure")) return ToastKind::Failure;
    if (name == QLatin1String("Notice")) return ToastKind::Notice;
    return ToastKind::Success;
}

const char* nameOf(ToastKind kind)
{
    switch (kind) {
    case ToastKind::Failure: return "Failure";
    case ToastKind::Notice: return "Notice";
    default: return "Success";
    }
}

int lineOf(const QString& text, int offset)
{
    return text.leftRef(offset).count(QLatin1Char('\n')) + 1;
}

// The toasts of one source file; the named constants may stand in the file or its header.
void readSites(const QString& path, QList<Site>* sites)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    QString constants = text;
    QFile header(path.left(path.size() - 4) + QStringLiteral(".h"));
    if (header.open(QIODevice::ReadOnly)) constants += QString::fromUtf8(header.readAll());
    const auto idOf = [&constants](const QString& token) {
        bool number = false;
        const int id = token.toInt(&number);
        if (number) return id;
        const QRegularExpression constant(QStringLiteral("constexpr\\s+int\\s+%1\\s*=\\s*(\\d+)\\s*;").arg(token));
        const auto m = constant.match(constants);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    const QString where = QFileInfo(path).fileName() + QLatin1Char(':');
    const auto add = [&](int offset, ToastKind kind, const QString& token) {
        const int id = idOf(token);
        if (id >= 0) sites->append({where + QString::number(lineOf(text, offset)), kind, id});
    };

    static const QRegularExpression stream(
        QStringLiteral(R"(ToastKind::(\w+)\s*<<\s*(?:\w+\s*\+\s*)?LoadStringFromID\((\w+)\))"));
    for (auto it = stream.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        add(m.capturedStart(), kindNamed(m.captured(1)), m.captured(2));
    }
    static const QRegularExpression plain(QStringLiteral(R"(setMsg\(LoadStringFromID\((\w+)\),\s*(\d))"));
    for (auto it = plain.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        add(m.capturedStart(), m.captured(2) == QLatin1String("0") ? ToastKind::Failure : ToastKind::Success,
            m.captured(1));
    }
    // A file's own helper "void name(int id)" that toasts the id with a fixed kind.
    static const QRegularExpression helper(QStringLiteral(R"(\nvoid (\w+)\(int (\w+)\)\n\{\n(.*?)\n\})"),
                                           QRegularExpression::DotMatchesEverythingOption);
    for (auto it = helper.globalMatch(text); it.hasNext();) {
        const auto h = it.next();
        const QRegularExpression sends(QStringLiteral(R"(ToastKind::(\w+)\s*<<\s*LoadStringFromID\(%1\))").arg(h.captured(2)));
        const auto kind = sends.match(h.captured(3));
        if (!kind.hasMatch()) continue;
        const QRegularExpression call(QStringLiteral(R"(\b%1\((\w+)\);)").arg(h.captured(1)));
        for (auto c = call.globalMatch(text); c.hasNext();) {
            const auto m = c.next();
            add(m.capturedStart(), kindNamed(kind.captured(1)), m.captured(1));
        }
    }
}

QList<Site> clientSites()
{
    QList<Site> sites;
    QDirIterator it(QStringLiteral(VN_SOURCE_DIR "/client"), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(QLatin1String("/Model_MsgHelper.cpp"))) readSites(path, &sites);
    }
    return sites;
}

QImage pictureOf(const char* name)
{
    return QPixmap(ResFun::GetPngResUrlByName(QLatin1String(name), true, QString())).toImage();
}

} // namespace

TEST(PageToastKinds, EveryToastIsSentWithTheKindItsTextMeans)
{
    const QList<Site> sites = clientSites();
    QMap<int, QSet<QString>> seen;
    for (const Site& site : sites) {
        seen[site.id].insert(QLatin1String(nameOf(site.kind)));
        ToastKind meant;
        if (kFailureIds.contains(site.id)) meant = ToastKind::Failure;
        else if (kNoticeIds.contains(site.id)) meant = ToastKind::Notice;
        else if (kSuccessIds.contains(site.id)) meant = ToastKind::Success;
        else {
            ADD_FAILURE() << site.where.toStdString() << " sends string " << site.id << " ("
                          << LoadStringFromID(site.id).toStdString() << ") whose meaning is not listed";
            continue;
        }
        EXPECT_EQ(nameOf(site.kind), std::string(nameOf(meant)))
            << site.where.toStdString() << " sends string " << site.id << ": " << LoadStringFromID(site.id).toStdString();
    }
    // The walk must find the sites it is about, not pass on an empty list.
    for (int id : {264, 855, 183, 169, 1168, 285}) {
        EXPECT_EQ(seen.value(id), QSet<QString>{QStringLiteral("Failure")}) << "string " << id;
    }
    EXPECT_EQ(seen.value(265), QSet<QString>{QStringLiteral("Success")});
}

TEST_F(ToastTest, EveryFailureIdThePagesSendHasTheFailureLook)
{
    const QImage failed = pictureOf("common/CustomDialog/failed");
    ASSERT_FALSE(failed.isNull());
    int shown = 0;
    for (const Site& site : clientSites()) {
        if (!kFailureIds.contains(site.id)) continue;
        const QString text = LoadStringFromID(site.id);
        helper << site.kind << text;
        Widget_Popup* popup = helper.popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->titleBar()->getStyleIndex(), Model_MsgHelper::kTitleStyleFailure) << site.where.toStdString();
        EXPECT_EQ(textLabel(popup)->styleSheet(), QStringLiteral("color:#E43333;")) << site.where.toStdString();
        EXPECT_EQ(iconLabel(popup)->pixmap(Qt::ReturnByValue).toImage(), failed) << site.where.toStdString();
        EXPECT_EQ(textLabel(popup)->text(), text);
        ++shown;
    }
    EXPECT_GT(shown, 50);
}
