/*
 * Tests the category trees in three settings: rows held in memory, a test server with demo data,
 * and drag events sent to a visible tree. The memory tests turn rows into a packet, load it
 * through Rows and compare the tree written out as text by shape. The server tests share one
 * server for the whole suite, so a row or counter step left by one is seen by the next; they
 * measure against values read at their own start. The test with two clients starts this same
 * program twice more, running only HelperProcess, and passes the server's details in environment
 * variables.
 */
#include "core/lists/CategoryTree.h"
#include "core/lists/ListTools.h"
#include "core/lists/ui/CategoryTreeView.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/ProgramFolder.h"
#include "tests/fixture/SignIn.h"
#include "tests/fixture/TestServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QTreeWidget>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <memory>
#include "core/forms/DataGrid.h"
#include <gtest/gtest.h>

using namespace qm;

namespace {

// id, Father_Num, Child_Num, NoteName, jf; as a packet, the way a query brings them.
QByteArray categoryPacket(std::initializer_list<std::tuple<int, const char*, const char*, const char*, double>> rows)
{
    DataSet ds;
    ds.addFieldDef(QStringLiteral("id"), FieldType::Integer);
    ds.addFieldDef(QStringLiteral("Father_Num"), FieldType::String, 8);
    ds.addFieldDef(QStringLiteral("Child_Num"), FieldType::String, 8);
    ds.addFieldDef(QStringLiteral("NoteName"), FieldType::String, 100);
    ds.addFieldDef(QStringLiteral("jf"), FieldType::Float);
    ds.createDataSet();
    for (const auto& [id, father, child, name, jf] : rows) {
        ds.append();
        ds.setValue(QStringLiteral("id"), id);
        ds.setValue(QStringLiteral("Father_Num"), QString::fromUtf8(father));
        ds.setValue(QStringLiteral("Child_Num"), QString::fromUtf8(child));
        ds.setValue(QStringLiteral("NoteName"), QString::fromUtf8(name));
        ds.setValue(QStringLiteral("jf"), jf);
        ds.post();
    }
    // The packet is a value of its own, so it stays usable after the local data set is gone.
    return ds.data();
}

// Owns the data set made from a packet, so a test can keep it in a variable or use it as a
// temporary within one statement.
struct Rows {
    explicit Rows(const QByteArray& packet) { ds.setData(packet); }
    DataSet ds;
};

// "name(code)[children]" of every top-level node, depth first.
QString shape(const QTreeWidgetItem* item)
{
    // The code comes from the node's data and not from its text, so a node with the right name but
    // the wrong code is noticed. Brackets appear only when there are children:
    // 甲(00000001)[乙(00000002)].
    QString s = item->text(0) + '(' + nodeDate(item).Num + ')';
    if (item->childCount() > 0) {
        QStringList kids;
        for (int i = 0; i < item->childCount(); ++i) kids << shape(item->child(i));
        s += '[' + kids.join(',') + ']';
    }
    return s;
}

// Top-level nodes are parted by a blank, children by commas, so two roots cannot be mistaken for
// siblings below one root. An empty tree gives an empty text.
QString shape(const QTreeWidget& tree)
{
    QStringList top;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) top << shape(tree.topLevelItem(i));
    return top.join(' ');
}

// Has to run before the first QTreeWidget of a test, since widgets need a QApplication.
void app() { qm::testing::ensureApplication(true); }

}   // namespace

// The first case carries blanks around a name and behind the code "00000002 ". CPU names its
// parent without that blank, so it only finds its place if codes are trimmed before they are
// compared. In the loop case the third row repeats code 00000001 below 00000002; it is shown once
// and not opened again.
TEST(CategoryTreeFill, BuildsFromTheRowsInTheirOrder)
{
    app();
    const struct {
        const char* what;
        QByteArray rows;
        QString expected;
    } cases[] = {
        {"nested, children in row order",
         categoryPacket({{1, "0", "00000001", " 所有类型 ", 0},
                         {2, "00000001", "00000002 ", "电脑配件", 0},
                         {3, "00000002", "00000003", "CPU", 0},
                         {4, "00000001", "00000004", "整机", 0},
                         {5, "00000002", "00000005", "内存", 0}}),
         QStringLiteral("所有类型(00000001)[电脑配件(00000002)[CPU(00000003),内存(00000005)],整机(00000004)]")},
        {"all top level: a flat list", categoryPacket({{1, "0", "00000001", "甲", 0}, {2, "0", "00000002", "乙", 0}}),
         QStringLiteral("甲(00000001) 乙(00000002)")},
        {"a row whose parent is missing is not shown",
         categoryPacket({{1, "0", "00000001", "甲", 0}, {2, "00000009", "00000002", "孤儿", 0}}),
         QStringLiteral("甲(00000001)")},
        {"a loop in the table ends instead of recursing for ever",
         categoryPacket({{1, "0", "00000001", "甲", 0},
                         {2, "00000001", "00000002", "乙", 0},
                         {3, "00000002", "00000001", "回到甲", 0}}),
         QStringLiteral("甲(00000001)[乙(00000002)[回到甲(00000001)]]")},
    };
    for (const auto& c : cases) {
        QTreeWidget tree;
        // The temporary Rows lives until the end of this statement, so the tree is compared after
        // its data set is gone and must hold its own copies.
        Fill_Tree_View(QStringLiteral("0"), nullptr, Rows(c.rows).ds, &tree);
        EXPECT_EQ(shape(tree), c.expected) << c.what;
    }
}

TEST(CategoryTreeFill, PointsTreeShowsTheRateInASecondColumn)
{
    app();
    // The root has rate 0 and the child 1.5, a value whose text, raw amount and joined caption all
    // look different.
    const Rows rows(categoryPacket({{1, "0", "00000001", "所有类型", 0}, {2, "00000001", "00000002", "配件", 1.5}}));
    QTreeWidget tree;
    Load_Tree(QStringLiteral("0"), nullptr, rows.ds, &tree);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    const QTreeWidgetItem* child = tree.topLevelItem(0)->child(0);
    ASSERT_NE(child, nullptr);
    // One row feeds several places: Caption joins name and rate with a semicolon, splx keeps the
    // name alone, and the two tree columns show the parts separately.
    EXPECT_EQ(nodeDate(child).Caption, QStringLiteral("配件;1.50"));
    EXPECT_EQ(nodeDate(child).splx, QStringLiteral("配件"));
    // Currency counts ten-thousandths, so 1.5 is 15000 raw.
    EXPECT_EQ(nodeDate(child).jf, Currency::fromRaw(15000));
    EXPECT_EQ(child->text(0), QStringLiteral("配件"));
    EXPECT_EQ(child->text(1), QStringLiteral("1.50"));
    EXPECT_EQ(nodeDate(child).Auto_ID, 2);
}

TEST(CategoryTreeFill, GetStringListsEveryCategoryBelowParentsFirst)
{
    app();
    const Rows rows(categoryPacket({{1, "0", "00000001", "根", 0},
                                    {2, "00000001", "00000002", "一", 0},
                                    {3, "00000002", "00000003", "一之一", 0},
                                    {4, "00000001", "00000004", "二", 0}}));
    QTreeWidget tree;
    Fill_Tree_View(QStringLiteral("0"), nullptr, rows.ds, &tree);
    QTreeWidgetItem* root = tree.topLevelItem(0);
    // The list leaves out the node itself and starts with a comma, so it fits behind the node's
    // own quoted code. 00000003 comes before 00000004 because each branch is finished before the
    // next begins.
    EXPECT_EQ(GetString(root), QStringLiteral(",'00000002','00000003','00000004'"));
    // A leaf and a null node both give an empty text, so the result can be appended without asking
    // first.
    EXPECT_EQ(GetString(root->child(1)), QString());
    EXPECT_EQ(GetString(nullptr), QString());

    QTreeWidget copy;
    // The shape shows only names and codes; the Auto_ID check two levels down proves that the rest
    // of the node's data is copied as well.
    CopyTree(&tree, &copy);
    EXPECT_EQ(shape(copy), shape(tree));
    EXPECT_EQ(nodeDate(copy.topLevelItem(0)->child(0)->child(0)).Auto_ID, 3);
}

// ---- against the server

namespace {

// One server serves all tests of the class. The helpers read the tables directly with SQL, so what
// the tree functions claim is compared with what is really stored.
class CategoryServerTest : public qm::testing::ServerTest {
protected:
    // The application comes first, then the server. The demo data supplies the seeded categories
    // that the loader test expects below the root.
    static void SetUpTestSuite()
    {
        app();
        qm::testing::TestServer::Options o;
        o.demo = true;
        startSuite(o);
    }

    // Uses EXPECT because a function that returns a value cannot contain ASSERT. A failed query is
    // therefore reported here and gives an empty text, as does a query without rows.
    static QString first(const QString& sql)
    {
        DataSet ds;
        EXPECT_TRUE(Select_SQL(sql, ds)) << sql.toStdString();
        return ds.active() && !ds.isEmpty() ? ds.value(0).toString() : QString();
    }
    static int count(const QString& sql) { return first(sql).toInt(); }
    // Ordered by id, which is the order of adding. Duplicates are kept, since the callers look for
    // them by comparing the list's size with that of a set.
    static QStringList codes(const QString& table)
    {
        DataSet ds;
        EXPECT_TRUE(Select_SQL(QStringLiteral("select Child_Num from %1 order by id").arg(table), ds));
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) out << ds.value(0).toString();
        return out;
    }
};

}   // namespace

TEST_F(CategoryServerTest, TheTreeLoadersShowTheSeededCategoriesUnderTheRoot)
{
    QTreeWidget goods, customers, suppliers;
    LoadTree_Splx(&goods);
    LoadTree_Khlx(&customers);
    LoadTree_Ghslx(&suppliers);
    // An ASSERT, because the lines below use topLevelItem(0), which is null in an empty tree.
    ASSERT_EQ(goods.topLevelItemCount(), 1) << "the root row must have Father_Num '0'";
    EXPECT_EQ(nodeDate(goods.topLevelItem(0)).Num, category::kRootCode);
    EXPECT_EQ(goods.topLevelItem(0)->text(0), QStringLiteral("所有类型"));
    EXPECT_TRUE(goods.topLevelItem(0)->isExpanded());
    EXPECT_GT(goods.topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(customers.topLevelItemCount(), 1);
    EXPECT_EQ(suppliers.topLevelItemCount(), 1);
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(CategoryServerTest, AddTakesTheNextCounterValueAndStoresTheRow)
{
    for (const QString& table :
         {QStringLiteral("Part_Class"), QStringLiteral("Customer_Type"), QStringLiteral("Provide_Type")}) {
        // ident_current gives the last identity value handed out for the table, not the highest id
        // still present, so rows deleted by other tests do not disturb the expected next value.
        const int counter = Get_Tree_MaxID(QStringLiteral("select ident_current('%1')").arg(table));
        ASSERT_GT(counter, 0) << table.toStdString();
        QTreeWidget tree;
        // The place in the table and the place in the tree are passed separately: the root code
        // goes into Father_Num, while this item only decides where the new node hangs.
        auto* parent = new QTreeWidgetItem(&tree);
        QTreeWidgetItem* added = nullptr;
        ASSERT_TRUE(Add_Tree_Child_Node(table, category::kRootCode, parent, &tree, added));
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->parent(), parent);
        const TTree_NodeDate d = nodeDate(added);
        // Holds only while no one else adds to the table between reading the counter and adding.
        // The code is derived from the same number as the id.
        EXPECT_EQ(d.Auto_ID, counter + 1);
        EXPECT_EQ(d.Num, category::codeOf(counter + 1));
        EXPECT_EQ(d.Caption, QStringLiteral("新类型"));
        EXPECT_TRUE(d.Folder_Type);
        DataSet row;
        // Reads the row back by the id the node claims, so a wrong Auto_ID shows up as a missing
        // row. Folder is stored as 0 although the node's Folder_Type is true.
        ASSERT_TRUE(
            Select_SQL(QStringLiteral("select Father_Num,Child_Num,NoteName,Folder,FileType from %1 where id=%2")
                           .arg(table)
                           .arg(d.Auto_ID),
                       row));
        ASSERT_EQ(row.recordCount(), 1);
        EXPECT_EQ(row.value(0).toString(), category::kRootCode);
        EXPECT_EQ(row.value(1).toString(), d.Num);
        EXPECT_EQ(row.value(2).toString(), QStringLiteral("新类型"));
        EXPECT_EQ(row.value(3).toInt(), 0);
        EXPECT_EQ(row.value(4).toInt(), 0);
    }
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();
}

// Another workstation stored the code this one is about to use: the add moves on to a free
// code instead of storing a second category under the same code.
TEST_F(CategoryServerTest, AddNeverStoresACodeThatIsTaken)
{
    const QString table = QStringLiteral("Customer_Type");
    const int counter = Get_Tree_MaxID(QStringLiteral("select ident_current('Customer_Type')"));
    // This insert uses up id counter + 1 but stores the code that belongs to counter + 2. With a
    // counter of 5, row 6 holds the code of 7, and the add below is given id 7, whose own code is
    // then taken.
    ASSERT_TRUE(Exec_SQL(QStringLiteral("insert into Customer_Type(Father_Num,Child_Num,NoteName,Folder,FileType)"
                                        " values('00000001','%1','别处添加',0,0)")
                             .arg(category::codeOf(counter + 2))));
    QTreeWidget tree;
    QTreeWidgetItem* added = nullptr;
    ASSERT_TRUE(Add_Tree_Child_Node(table, category::kRootCode, nullptr, &tree, added));
    const QStringList all = codes(table);
    // A set drops duplicates, so equal sizes mean that no code is stored twice.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size()) << all.join(',').toStdString();
    EXPECT_EQ(all.count(nodeDate(added).Num), 1);
    // The node must carry the code that was finally stored, not the first one tried; otherwise
    // children added below it would point to a foreign category.
    EXPECT_EQ(first(QStringLiteral("select Child_Num from Customer_Type where id=%1").arg(nodeDate(added).Auto_ID)),
              nodeDate(added).Num);
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();
    // The codes taken here are free again for the next add of the suite.
    EXPECT_TRUE(Exec_SQL(
        QStringLiteral("delete from Customer_Type where NoteName='别处添加' or id=%1").arg(nodeDate(added).Auto_ID)));
}

TEST_F(CategoryServerTest, RenameKeepsQuotesAndDeleteTakesTheDescendantsOnly)
{
    const QString table = QStringLiteral("Provide_Type");
    QTreeWidget tree;
    auto* top = new QTreeWidgetItem(&tree);
    QTreeWidgetItem *a = nullptr, *b = nullptr, *c = nullptr;
    // Builds a chain in which each new code is the parent of the next: a holds b, and b holds c.
    ASSERT_TRUE(Add_Tree_Child_Node(table, category::kRootCode, top, &tree, a));
    ASSERT_TRUE(Add_Tree_Child_Node(table, nodeDate(a).Num, a, &tree, b));
    ASSERT_TRUE(Add_Tree_Child_Node(table, nodeDate(b).Num, b, &tree, c));

    // The quotes would end an SQL text if they were not doubled, and %1 and %2 would be filled in
    // if the name went through another arg call. The name must read back unchanged.
    const QString name = QStringLiteral("O'Brien's 配件 %1 %2");
    ASSERT_TRUE(Update_NodeName(a, &tree, name, table));
    EXPECT_EQ(a->text(0), name);
    EXPECT_EQ(first(QStringLiteral("select NoteName from Provide_Type where id=%1").arg(nodeDate(a).Auto_ID)), name);
    EXPECT_FALSE(Update_NodeName(a, &tree, QStringLiteral("x"), QStringLiteral("Users")));   // not a category table

    // Counted with a, b and c already stored, so deleting below c leaves the number as it is and
    // deleting below a lowers it by two.
    const int before = count(QStringLiteral("select count(*) from Provide_Type"));
    Del_Tree_Node(table, c);   // a leaf: nothing below it
    EXPECT_EQ(count(QStringLiteral("select count(*) from Provide_Type")), before);
    Del_Tree_Node(table, a);   // b and c go, a stays
    EXPECT_EQ(count(QStringLiteral("select count(*) from Provide_Type")), before - 2);
    // Removing a whole branch takes two calls: Del_Tree_Node clears what lies below a node, and
    // this one removes the node's own row by its id.
    Del_Tree_Record(table, nodeDate(a).Auto_ID);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Provide_Type where id=%1").arg(nodeDate(a).Auto_ID)), 0);
    EXPECT_TRUE(sink.shown.empty()) << sink.texts().join('|').toStdString();
}

// Two workstations add categories at the same moment: every category gets its own code.
TEST_F(CategoryServerTest, TwoClientsAddingAtOnceGetDistinctCodes)
{
    constexpr int kEach = 8;
    const int before = count(QStringLiteral("select count(*) from Part_Class"));
    QList<QProcess*> workers;
    for (int i = 0; i < 2; ++i) {
        // The session, the program folder and the message sink are shared by a whole process, so a
        // second workstation needs a process of its own.
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QM_TREE_WORKER_FOLDER"), server().clientFolder());
        env.insert(QStringLiteral("QM_TREE_WORKER_PORT"), QString::number(server().port()));
        env.insert(QStringLiteral("QM_TREE_WORKER_ACCOUNT"), server().account());
        env.insert(QStringLiteral("QM_TREE_WORKER_PASSWORD"),
                   qm::testing::passwordOf(server(), QStringLiteral("admin")));
        env.insert(QStringLiteral("QM_TREE_WORKER_COUNT"), QString::number(kEach));
        // The helper builds a tree widget too; the offscreen platform lets it do so without a
        // display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        // Both helpers are started before either is waited for, so that their adds overlap.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=HelperProcess.AddsCategories")});
        workers << p;
    }
    for (QProcess* p : workers) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString()
                                    << p->readAllStandardError().toStdString();
        delete p;
    }
    const QStringList all = codes(QStringLiteral("Part_Class"));
    // Two helpers with eight adds each give 16 new rows. This also catches a helper that skipped
    // its test, since a skipped test still ends with exit code 0.
    EXPECT_EQ(all.size(), before + 2 * kEach);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size()) << all.join(',').toStdString();
    for (const QString& code : all) EXPECT_EQ(code.size(), 8) << code.toStdString();
}

// Run by the test above in its own process: one more workstation on the same server.
// CTest does not list the HelperProcess suite (cmake/Quilmar.cmake).
TEST(HelperProcess, AddsCategories)
{
    // Without the variable there is no server to join, so a plain run of the whole program passes
    // over this test.
    if (qEnvironmentVariable("QM_TREE_WORKER_FOLDER").isEmpty()) GTEST_SKIP() << "helper of another test";
    app();
    ui::RecordingSink quiet;
    // Installed before the first call that could show a message, so no window can hold up a
    // process nobody watches; the collected texts appear in the failure output below.
    ui::setSink(&quiet);
    // The steps build on each other: the program folder, the client's identifier, the connection,
    // and then the sign-in, which needs the connection, the account and sGUID.
    setProgramFolderForTesting(qEnvironmentVariable("QM_TREE_WORKER_FOLDER"));
    GetGUID();
    ASSERT_TRUE(Load_Server(QStringLiteral("127.0.0.1"), qEnvironmentVariable("QM_TREE_WORKER_PORT")));
    pub().Client_Database = qEnvironmentVariable("QM_TREE_WORKER_ACCOUNT");
    QString refusal;
    ASSERT_TRUE(qm::testing::proveAndSignIn(*pub()._Server.operator->(), pub().Client_Database, QStringLiteral("admin"),
                                            qEnvironmentVariable("QM_TREE_WORKER_PASSWORD"), pub().sGUID, &refusal))
        << refusal.toStdString();
    // A missing or unreadable number gives 0, so nothing is added and the parent's row count
    // fails.
    const int count = qEnvironmentVariableIntValue("QM_TREE_WORKER_COUNT");
    QTreeWidget tree;
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* added = nullptr;
        ASSERT_TRUE(Add_Tree_Child_Node(QStringLiteral("Part_Class"), category::kRootCode, nullptr, &tree, added))
            << quiet.texts().join('|').toStdString();
    }
}

TEST(CategoryTreeDrop, TakesGridRowsDroppedOnANodeOnly)
{
    app();
    Rows rows(categoryPacket({{1, "0", "00000001", "所有类型", 0}, {2, "00000001", "00000002", "电脑", 0}}));
    QTreeWidget tree;
    tree.resize(200, 200);
    Fill_Tree_View(QStringLiteral("0"), nullptr, rows.ds, &tree);
    tree.expandAll();
    tree.show();
    // Node rectangles are used as drop targets below, so the tree must be on screen and laid out
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));

    QStringList drops;
    // Notes each drop as the node's code and the row numbers, such as "00000002:1,2"; a question
    // mark stands for a drop that arrived without its grid.
    acceptGridRowDrops(&tree, [&](QTreeWidgetItem* node, DataGrid* grid, const QList<int>& r) {
        QStringList nums;
        for (int i : r) nums << QString::number(i);
        drops << nodeDate(node).Num + ':' + (grid ? nums.join(',') : QStringLiteral("?"));
    });
    // A tree is a scroll area, so drag events reach its viewport and not the tree widget itself.
    EXPECT_TRUE(tree.viewport()->acceptDrops());

    DataSet goods;
    goods.addFieldDef(QStringLiteral("P_ID"), FieldType::String, 50);
    goods.createDataSet();
    for (const char* code : {"A1", "A2", "A3"}) {
        goods.append();
        goods.setValue(QStringLiteral("P_ID"), QString::fromUtf8(code));
        goods.post();
    }
    DataGrid grid;
    grid.setDataSet(&goods);
    grid.setMultiSelect(true);
    grid.setRowDrag(true);
    // Picks the second and third row, counted from 0, so the expected "1,2" are positions in the
    // grid and not product codes.
    grid.selectionModel()->select(grid.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid.selectionModel()->select(grid.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // Sends enter, move and drop in the order of a real drag. The drop is sent even when the move
    // was refused, so the list of drops proves that a refused place is also ignored at the drop
    // itself. The result tells whether the move was accepted.
    auto dropAt = [&](QPoint at, QMimeData* data) {
        QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(tree.viewport(), &enter);
        QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(tree.viewport(), &move);
        const bool moveAccepted = move.isAccepted();
        QDropEvent drop(QPointF(at), Qt::MoveAction, data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(tree.viewport(), &drop);
        return moveAccepted;
    };
    const QPoint onLeaf = tree.visualItemRect(tree.topLevelItem(0)->child(0)).center();
    const QPoint onRoot = tree.visualItemRect(tree.topLevelItem(0)).center();

    // The caller owns the drag data. One object serves three drops, so handling a drop must not
    // use it up.
    std::unique_ptr<QMimeData> data(grid.rowDragData());
    EXPECT_TRUE(dropAt(onLeaf, data.get()));
    EXPECT_TRUE(dropAt(onRoot, data.get()));              // the root is a target like any node
    EXPECT_FALSE(dropAt(QPoint(100, 190), data.get()));   // beside the nodes
    QMimeData text;
    text.setText(QStringLiteral("A1"));
    EXPECT_FALSE(dropAt(onLeaf, &text));   // not from a data grid
    // Four drops were sent, but only the two on nodes with grid data may have reached the handler,
    // in the order they were made.
    EXPECT_EQ(drops, (QStringList{"00000002:1,2", "00000001:1,2"}));
}
