/*
 * Drives the report designer through its public calls, its panel widgets and its canvas, then
 * compares the template it holds with the expected one. The fixture builds a two-band template,
 * saves it into a temporary folder and keeps the same template in memory as the reference. A test
 * usually opens a designer on that file, edits, and checks the designer's template, the file read
 * back, or both. Band and object numbers are positions in the fixture's template: band 0 holds the
 * caption and the line, band 1 the name field and the barcode.
 */
#include "platform/report/widgets/ReportDesigner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace qm::report;

// GoogleTest makes a new fixture object for each test, so a test that saves over the file or edits
// the template leaves the next one unaffected.
class ReportDesignerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // are static rather than locals that end with the function.
        static int argc = 1;
        static char name[] = "test_report_designer";
        static char* argv[] = {name, nullptr};
        // Widgets can't be created without an application object, and a process may have just one,
        // hence the check. It is not deleted here and stays for the tests that follow.
        if (!QApplication::instance()) new QApplication(argc, argv);
    }

    // A title with a framed text and a line, a data band with a field and a barcode.
    void SetUp() override
    {
        // A failed ASSERT in SetUp also keeps the test body from running, so no test works on a
        // file that was not written.
        ASSERT_TRUE(dir.isValid());
        Template t;
        t.title = QStringLiteral("销售单");
        t.page.paper = QStringLiteral("A5");
        t.page.width = 148;
        t.page.height = 210;
        t.page.landscape = true;
        Band title;
        title.kind = Band::Kind::ReportTitle;
        title.height = 20;
        ReportObject caption;
        caption.name = QStringLiteral("Caption");
        caption.text = QStringLiteral("销售单 [djbh]");
        caption.x = 10;
        caption.y = 2;
        caption.width = 80;
        caption.height = 8;
        caption.font.size = 16;
        caption.font.bold = true;
        caption.align = HAlign::Center;
        caption.borders = Borders::all();
        ReportObject rule;
        rule.kind = ReportObject::Kind::Line;
        rule.y = 18;
        rule.width = 120;
        title.objects << caption << rule;
        Band lines;
        lines.kind = Band::Kind::MasterData;
        lines.dataSet = QStringLiteral("RMDBDataSet1");
        lines.height = 12;
        ReportObject name;
        name.text = QStringLiteral("[P_Name]");
        name.width = 50;
        name.height = 6;
        ReportObject bars;
        bars.kind = ReportObject::Kind::Barcode;
        bars.text = QStringLiteral("[P_Code]");
        bars.x = 60;
        bars.width = 40;
        bars.height = 12;
        lines.objects << name << bars;
        t.bands << title << lines;
        // The reference copy is taken before saving. Comparing it with a loaded template therefore
        // also checks that saving and loading lose no compared property.
        original = t;
        path = dir.filePath(QStringLiteral("xsd.qmr"));
        QString error;
        ASSERT_TRUE(t.save(path, &error)) << error.toStdString();
    }

    template <class W> W* child(ReportDesigner& d, const char* name)
    {
        // EXPECT is used because ASSERT returns without a value and so can't stand in a function
        // that returns one.
        W* w = d.findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    static Template reload(const QString& file)
    {
        QString error;
        std::optional<Template> t = Template::load(file, &error);
        EXPECT_TRUE(t.has_value()) << error.toStdString();
        // When loading failed, a default template is returned, so the caller's comparison still
        // runs without reading an empty optional.
        return t.value_or(Template{});
    }

    QTemporaryDir dir;
    QString path;
    Template original;
};

TEST_F(ReportDesignerTest, SavingUnchangedKeepsTheTemplateAndEveryPanelEditIsSaved)
{
    ReportDesigner d(path);
    ASSERT_TRUE(d.isLoaded()) << d.loadError().toStdString();
    EXPECT_EQ(d.reportTemplate(), original);
    QString error;
    ASSERT_TRUE(d.save(&error)) << error.toStdString();
    EXPECT_EQ(reload(path), original);

    // Each property through the panel, as the operator types it.
    d.select(1, 0);
    // QLineEdit::setText does not emit editingFinished, which is why the signal is sent by hand
    // below. The three texts are set before the first signal, so a commit that put the template's
    // old values back into the other two fields would lose them.
    child<QLineEdit>(d, "Edit_Text")->setText(QStringLiteral("[P_Name]（[P_Unit]）"));
    child<QLineEdit>(d, "Edit_Format")->setText(QStringLiteral("0.00"));
    child<QLineEdit>(d, "Edit_FontName")->setText(QStringLiteral("Noto Serif CJK SC"));
    for (const char* n : {"Edit_Text", "Edit_Format", "Edit_FontName"}) emit child<QLineEdit>(d, n)->editingFinished();
    // Spin boxes, check boxes and the combo box emit their change signals from the setters, so
    // these edits need no signal sent by hand.
    child<QDoubleSpinBox>(d, "Spin_FontSize")->setValue(12);
    child<QCheckBox>(d, "Check_Bold")->setChecked(true);
    child<QCheckBox>(d, "Check_Italic")->setChecked(true);
    child<QCheckBox>(d, "Check_Underline")->setChecked(true);
    child<QComboBox>(d, "Combo_Align")->setCurrentIndex(2);
    child<QCheckBox>(d, "Check_WordWrap")->setChecked(true);
    child<QCheckBox>(d, "Check_FrameTop")->setChecked(true);
    child<QCheckBox>(d, "Check_FrameBottom")->setChecked(true);
    // The new box stays inside the band: 1.5 + 9 = 10.5 mm of its 12 mm height. Keeping objects
    // within the band therefore does not alter the typed values.
    child<QDoubleSpinBox>(d, "Spin_Left")->setValue(3.5);
    child<QDoubleSpinBox>(d, "Spin_Top")->setValue(1.5);
    child<QDoubleSpinBox>(d, "Spin_Width")->setValue(55);
    child<QDoubleSpinBox>(d, "Spin_Height")->setValue(9);
    child<QDoubleSpinBox>(d, "Spin_BandHeight")->setValue(14);
    child<QLineEdit>(d, "Edit_BandDataSet")->setText(QStringLiteral("RMDBDataSet2"));
    emit child<QLineEdit>(d, "Edit_BandDataSet")->editingFinished();
    EXPECT_TRUE(d.isModified());

    // Starts from the whole original, so the comparison also fails if an edit touched the other
    // band, the second object or the page.
    Template expected = original;
    Band& band = expected.bands[1];
    band.height = 14;
    band.dataSet = QStringLiteral("RMDBDataSet2");
    ReportObject& o = band.objects[0];
    o.text = QStringLiteral("[P_Name]（[P_Unit]）");
    o.format = QStringLiteral("0.00");
    o.font = {QStringLiteral("Noto Serif CJK SC"), 12, true, true, true};
    o.align = HAlign::Right;
    o.wordWrap = true;
    // The second and fourth members are the top and bottom borders, the two ticked above.
    o.borders = {false, true, false, true};
    o.x = 3.5;
    o.y = 1.5;
    o.width = 55;
    o.height = 9;
    EXPECT_EQ(d.reportTemplate(), expected);

    const QString copy = dir.filePath(QStringLiteral("copy.qmr"));
    ASSERT_TRUE(d.saveAs(copy, &error)) << error.toStdString();
    EXPECT_FALSE(d.isModified());
    EXPECT_EQ(d.path(), copy);
    EXPECT_EQ(reload(copy), expected);
    EXPECT_EQ(reload(path), original);   // save-as leaves the first file as it was
}

// One key press and the box it should lead to. The name becomes part of the test's name.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    double x, y, width, height;   // the caption's box after the key
};

// Joins the fixture with GoogleTest's parameter interface, so SetUp writes a fresh template for
// each key case.
class ReportDesignerKeys : public ReportDesignerTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ReportDesignerKeys, ArrowKeysMoveAndShiftArrowsResizeTheSelection)
{
    const KeyCase& c = GetParam();
    ReportDesigner d(path);
    d.show();
    d.select(0, 0);
    QWidget* canvas = child<QWidget>(d, "Canvas");
    // The key goes straight to the canvas widget, so the case does not hang on which widget has
    // the focus.
    QTest::keyClick(canvas, Qt::Key(c.key), c.modifiers);
    const ReportObject& o = d.reportTemplate().bands[0].objects[0];
    // A tolerance is needed because steps such as 10 - 0.1 are not exact in binary floating point.
    EXPECT_NEAR(o.x, c.x, 1e-9);
    EXPECT_NEAR(o.y, c.y, 1e-9);
    EXPECT_NEAR(o.width, c.width, 1e-9);
    EXPECT_NEAR(o.height, c.height, 1e-9);
    // The panel shows where it went.
    EXPECT_NEAR(child<QDoubleSpinBox>(d, "Spin_Left")->value(), c.x, 1e-9);
    EXPECT_NEAR(child<QDoubleSpinBox>(d, "Spin_Width")->value(), c.width, 1e-9);
    // One key press is one undo step, so a single undo must bring back the complete template.
    d.undo();
    EXPECT_EQ(d.reportTemplate(), original);
}

// The caption starts at 10, 2 with size 80 x 8. A plain arrow moves it by 1 mm, Ctrl makes the
// step 0.1 mm (10 to 9.9), and Shift changes the size instead: Right widens 80 to 81, Up shortens
// 8 to 7. Case names must be unique.
INSTANTIATE_TEST_SUITE_P(Keys, ReportDesignerKeys,
                         ::testing::Values(KeyCase{"Right", Qt::Key_Right, Qt::NoModifier, 11, 2, 80, 8},
                                           KeyCase{"Up", Qt::Key_Up, Qt::NoModifier, 10, 1, 80, 8},
                                           KeyCase{"FineLeft", Qt::Key_Left, Qt::ControlModifier, 9.9, 2, 80, 8},
                                           KeyCase{"Wider", Qt::Key_Right, Qt::ShiftModifier, 10, 2, 81, 8},
                                           KeyCase{"Lower", Qt::Key_Up, Qt::ShiftModifier, 10, 2, 80, 7}),
                         [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

TEST_F(ReportDesignerTest, NeitherMovesPastTheBandsEdgeNorShrinksToNothing)
{
    ReportDesigner d(path);
    d.select(1, 0);   // at 0, 0
    d.moveSelected(-1, -1);
    // Taken literally, this would turn the 50 x 6 mm field into -50 x -94. The size has to stop
    // above zero.
    d.resizeSelected(-100, -100);
    const ReportObject& o = d.reportTemplate().bands[1].objects[0];
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, 0);
    EXPECT_GT(o.width, 0);
    EXPECT_GT(o.height, 0);
}

TEST_F(ReportDesignerTest, DraggingWithTheMouseMovesOrResizesAndUndoTakesBackOneStep)
{
    ReportDesigner d(path);
    d.show();
    QWidget* canvas = child<QWidget>(d, "Canvas");
    // The caption's middle, then its bottom-right corner (margins 10 mm, four pixels a mm).
    const QPoint middle(4 * (10 + 10 + 40), 4 * (10 + 2 + 4));
    // Nothing was selected beforehand, so the press itself must pick the caption. The drag of 20
    // by 8 pixels is 5 by 2 mm, taking it from 10, 2 to 15, 4.
    QTest::mousePress(canvas, Qt::LeftButton, {}, middle);
    QTest::mouseMove(canvas, middle + QPoint(20, 8));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, middle + QPoint(20, 8));
    ASSERT_EQ(d.selectedBand(), 0);
    ASSERT_EQ(d.selectedObject(), 0);
    ReportObject o = d.reportTemplate().bands[0].objects[0];
    EXPECT_DOUBLE_EQ(o.x, 15);
    EXPECT_DOUBLE_EQ(o.y, 4);
    EXPECT_DOUBLE_EQ(o.width, 80);

    // Uses the caption's position after the first drag. Pulling the corner by -40 and 4 pixels is
    // -10 and 1 mm, so 80 x 8 becomes 70 x 9 while the left edge stays.
    const QPoint corner(4 * (10 + 15 + 80), 4 * (10 + 4 + 8));
    QTest::mousePress(canvas, Qt::LeftButton, {}, corner);
    QTest::mouseMove(canvas, corner + QPoint(-40, 4));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, corner + QPoint(-40, 4));
    o = d.reportTemplate().bands[0].objects[0];
    EXPECT_DOUBLE_EQ(o.x, 15);
    EXPECT_DOUBLE_EQ(o.width, 70);
    EXPECT_DOUBLE_EQ(o.height, 9);

    d.undo();   // the resize only
    o = d.reportTemplate().bands[0].objects[0];
    EXPECT_DOUBLE_EQ(o.x, 15);
    EXPECT_DOUBLE_EQ(o.width, 80);
    d.undo();
    EXPECT_EQ(d.reportTemplate(), original);
    // Two drags leave exactly two undo steps: neither selecting nor the mouse moves within a drag
    // add one.
    EXPECT_FALSE(d.canUndo());
}

TEST_F(ReportDesignerTest, AddedObjectsGoIntoTheSelectedBandAndDeleteTakesTheSelectionAway)
{
    ReportDesigner d(path);
    // Object -1 selects the band alone, which is enough to tell addObject where to put new
    // objects.
    d.select(1, -1);
    d.addObject(ReportObject::Kind::Barcode);
    d.addObject(ReportObject::Kind::Picture);
    child<QPushButton>(d, "Button_AddField")->click();
    // The two original objects plus the two added by call and the one added by button. New objects
    // go at the end, so the old indexes stay valid.
    ASSERT_EQ(d.reportTemplate().bands[1].objects.size(), 5);
    EXPECT_EQ(d.reportTemplate().bands[1].objects[2].kind, ReportObject::Kind::Barcode);
    EXPECT_EQ(d.reportTemplate().bands[1].objects[3].kind, ReportObject::Kind::Picture);
    // Nothing stands out of its band.
    for (const ReportObject& o : d.reportTemplate().bands[1].objects) EXPECT_LE(o.y + o.height, 12);

    QString error;
    ASSERT_TRUE(d.save(&error)) << error.toStdString();
    EXPECT_EQ(reload(path), d.reportTemplate());

    d.select(0, 1);
    child<QPushButton>(d, "Button_Delete")->click();
    EXPECT_EQ(d.reportTemplate().bands[0].objects.size(), 1);
    EXPECT_EQ(d.selectedObject(), -1);
    d.undo();
    // Just band 0 is compared, because band 1 still holds the three added objects after this one
    // undo.
    EXPECT_EQ(d.reportTemplate().bands[0].objects, original.bands[0].objects);
}

TEST_F(ReportDesignerTest, TemplatesItCannotReadAreRefusedAndNeverOverwritten)
{
    QByteArray json = original.toJson();
    json.replace("\"version\": 1", "\"version\": 99");
    // Proves the replacement found its text. Otherwise the file would still be a readable version
    // 1 and the refusal would not be tested.
    ASSERT_TRUE(json.contains("\"version\": 99"));
    const QString newer = dir.filePath(QStringLiteral("newer.qmr"));
    QFile f(newer);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json);
    f.close();

    ReportDesigner d(newer);
    EXPECT_FALSE(d.isLoaded());
    EXPECT_TRUE(d.loadError().contains(QStringLiteral("99"))) << d.loadError().toStdString();
    QString error;
    EXPECT_FALSE(d.save(&error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte, so even rewriting the same template in another layout would be
    // noticed.
    EXPECT_EQ(f.readAll(), json);

    ReportDesigner missing(dir.filePath(QStringLiteral("none.qmr")));
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_FALSE(missing.loadError().isEmpty());
}

}   // namespace
