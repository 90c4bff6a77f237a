/*
 * Translates view-tree nodes and their window-to-channel maps into rows of TTreeGroup and
 * TTreeChannel and back. Single statements go through runWaiting or insertRow, while a node saved
 * with its channels, or a delete followed by an insert, goes through runInTransaction. A new
 * node's ID is set on the calling thread, once its row is known to be stored. Loading takes two
 * steps: getTreegroup gives the nodes, then the channel reads fill maps by node ID.
 */
#include "VNTreeViewTable.h"

#include <QSqlQuery>
#include <QVariant>

#include "ViewRows.h"
#include "vnDataBase.h"
#include "vnTreeItem.h"

namespace {

const char kInsertNode[] = "INSERT INTO TTreeGroup(Name,ParentID,ScreenIndex,type) VALUES(?,?,?,?)";
const char kDeleteChannels[] = "DELETE FROM TTreeChannel WHERE GroupID = ?";

// The values must follow the order of the placeholders, with the ID last for the WHERE clause.
// Unlike the insert, this writes Path, so m_strPath must hold the wanted path before a node is
// saved.
SqlStatement nodeUpdate(const vnTreeItem& node)
{
    return {QStringLiteral("UPDATE TTreeGroup SET Name = ?,ParentID = ? ,Path = ?,ScreenIndex = ?,type = ? WHERE ID = ?"),
            {node.m_strName, node.m_nParentID, node.m_strPath, node.m_nLayoutIndex, node.m_nType, node.m_nID}};
}

// Takes id apart from the node because addTreeView calls it before the node has its new ID. With
// id 5 and channel 101 on window 0, stream 1, the row is (5, 101, 0, 1).
SqlStatement channelInsert(const vnTreeItem& node, qint64 id)
{
    return viewrows::channelInsert(QStringLiteral("INSERT INTO TTreeChannel (GroupID,ChID,VideoIndex,ChStream) VALUES"),
                                   node.m_chMap, [id](qint64 window, const ViewChInfo& ch) {
                                       return QVariantList{id, qint64(ch.m_nChID), window, qint64(ch.m_nStreamType)};
                                   });
}

}  // namespace

VNTreeViewTable::VNTreeViewTable(QObject* parent) : QObject(parent) {}

bool VNTreeViewTable::addTreeGroup(vnTreeItem& node)
{
    const qint64 id = viewrows::insertRow(QString::fromLatin1(kInsertNode),
                                          {node.m_strName, node.m_nParentID, node.m_nLayoutIndex, node.m_nType});
    if (id > 0) {
        node.m_nID = id;
    }
    return id > 0;
}

// Starting from 1, with 2 under 1 and 3 under 2, the set below grows to 1, 2, 3 and those rows go
// in one statement. The start ID is in the set itself, so the node's own row is deleted too.
bool VNTreeViewTable::delTreeGroup(qint64 id)
{
    // UNION (not UNION ALL) keeps a looping ParentID chain from recursing for ever.
    return viewrows::runWaiting(QStringLiteral("WITH RECURSIVE below(ID) AS (SELECT ? UNION "
                                               "SELECT TTreeGroup.ID FROM TTreeGroup JOIN below ON TTreeGroup.ParentID = below.ID) "
                                               "DELETE FROM TTreeGroup WHERE ID IN (SELECT ID FROM below)"),
                                {id}, sqlCallback());
}

bool VNTreeViewTable::modTreeGroup(vnTreeItem& node)
{
    const SqlStatement update = nodeUpdate(node);
    return viewrows::runWaiting(update.sql, update.values, sqlCallback());
}

bool VNTreeViewTable::addTreeView(vnTreeItem& node)
{
    qint64 id = 0;
    const bool ok = viewrows::runInTransaction([&node, &id](vnDataBase& db) {
        if (!db.execSql(QString::fromLatin1(kInsertNode), {node.m_strName, node.m_nParentID, node.m_nLayoutIndex, node.m_nType})) {
            return false;
        }
        // Read before the channel insert, whose own row would replace the last insert ID.
        id = db.query()->lastInsertId().toLongLong();
        return id > 0 && viewrows::execAll(db, {channelInsert(node, id)});
    });
    if (ok) {
        // Set after the commit, so a rolled-back insert does not leave the node with the ID of a
        // row that does not exist.
        node.m_nID = id;
    }
    return ok;
}

bool VNTreeViewTable::modTreeView(vnTreeItem& node)
{
    // The delete must come before the insert, or it would take the new rows as well. For a node
    // without channels the insert is empty and skipped, which leaves the node with none.
    const QVector<SqlStatement> statements = {nodeUpdate(node), {QString::fromLatin1(kDeleteChannels), {node.m_nID}},
                                              channelInsert(node, node.m_nID)};
    return viewrows::runInTransaction([&statements](vnDataBase& db) { return viewrows::execAll(db, statements); });
}

QList<vnTreeItem*> VNTreeViewTable::getTreegroup()
{
    // Plain values on the database thread; the nodes are made here afterwards.
    struct Row
    {
        qint64 id;
        QString name;
        qint64 parent;
        QString path;
        int layout;
        int type;
    };
    QList<Row> rows;
    const bool ok = viewrows::runWaiting(QStringLiteral("SELECT ID,Name,ParentID,Path,ScreenIndex,type FROM TTreeGroup"), {},
                                         [&rows](QSqlQuery* query, bool success) {
                                             if (query == nullptr || !success) {
                                                 return;
                                             }
                                             while (query->next()) {
                                                 rows.append({query->value(0).toLongLong(), query->value(1).toString(),
                                                              query->value(2).toLongLong(), query->value(3).toString(),
                                                              query->value(4).toInt(), query->value(5).toInt()});
                                             }
                                         });
    QList<vnTreeItem*> nodes;
    if (!ok) {
        return nodes;
    }
    // The result is a flat list: m_nParentID is filled in but no node is appended to another, so
    // building the tree is up to the caller.
    for (const Row& row : qAsConst(rows)) {
        auto* node = new vnTreeItem(nullptr);
        node->m_nID = row.id;
        node->m_strName = row.name;
        node->m_nParentID = row.parent;
        node->m_strPath = row.path;
        node->m_nLayoutIndex = row.layout;
        node->m_nType = row.type;
        nodes.append(node);
    }
    return nodes;
}

// Adds to the rows already there; modTreeViewChs is the one that replaces them.
bool VNTreeViewTable::addTreeViewChs(vnTreeItem& node)
{
    const SqlStatement insert = channelInsert(node, node.m_nID);
    return insert.sql.isEmpty() || viewrows::runWaiting(insert.sql, insert.values, sqlCallback());
}

void VNTreeViewTable::getTreeViewChs(QMap<qint64, ViewChInfo>& chs, qint64 id)
{
    viewrows::readChannels(
        QStringLiteral("SELECT ChID, VideoIndex, ChStream FROM TTreeChannel WHERE GroupID = ? ORDER BY ID"), id, chs);
}

bool VNTreeViewTable::getAllTreeViewChs(ChannelsByNode& chs)
{
    chs.clear();
    // Collected apart from chs, so a read that fails leaves chs empty rather than partly filled.
    ChannelsByNode read;
    const bool ok = viewrows::runWaiting(
        QStringLiteral("SELECT GroupID, ChID, VideoIndex, ChStream FROM TTreeChannel ORDER BY ID"), {},
        [&read](QSqlQuery* query, bool success) {
            if (query == nullptr || !success) {
                return;
            }
            while (query->next()) {
                ViewChInfo ch;
                ch.m_nChID = query->value(1).toULongLong();
                ch.m_nStreamType = query->value(3).toULongLong();
                read[query->value(0).toLongLong()].insert(query->value(2).toLongLong(), ch);
            }
        });
    if (ok) {
        chs = read;
    }
    return ok;
}

bool VNTreeViewTable::modTreeViewChs(vnTreeItem& node)
{
    const QVector<SqlStatement> statements = {{QString::fromLatin1(kDeleteChannels), {node.m_nID}},
                                              channelInsert(node, node.m_nID)};
    return viewrows::runInTransaction([&statements](vnDataBase& db) { return viewrows::execAll(db, statements); });
}
