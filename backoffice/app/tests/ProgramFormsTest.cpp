// Every class name a program's code opens through the form registry is registered in that
// program. Forms and frames are opened by name (createForm, createFrame, formVariable, the
// menus' and pages' tables of targets, ...); a name nobody registered shows "该功能模块未安装"
// to the operator instead of the form. The names are read from the sources, so a new call or
// table row is checked without being listed here: every form class of the system is named
// "TF..." (the old programs' class of form variable F_...), and any such text in a program's
// code, outside comments and registrations, is a class name it opens.
#include "backoffice/app/ProgramForms.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/members/TF_Member.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <map>
#include <ostream>
#include <set>

#include <gtest/gtest.h>

using namespace qm;

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "qm_backoffice_forms_test";
    static char* argv[] = {name, nullptr};
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

// A source without its comments; string literals are kept whole (a "//" inside one is text).
QString withoutComments(const QString& source)
{
    QString out;
    out.reserve(source.size());
    enum { Code, String, Char, Line, Block } state = Code;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        const QChar next = i + 1 < source.size() ? source[i + 1] : QChar();
        switch (state) {
        case Code:
            if (c == u'/' && next == u'/') state = Line;
            else if (c == u'/' && next == u'*') state = Block, ++i;
            else {
                if (c == u'"') state = String;
                else if (c == u'\'') state = Char;
                out += c;
            }
            break;
        case String:
        case Char:
            out += c;
            if (c == u'\\' && i + 1 < source.size()) out += source[++i];
            else if (c == (state == String ? u'"' : u'\'')) state = Code;
            break;
        case Line:
            if (c == u'\n') state = Code, out += c;
            break;
        case Block:
            if (c == u'*' && next == u'/') state = Code, ++i;
            break;
        }
    }
    return out;
}

// Class name -> where the code names it ("file:line"), over the product sources of the
// folders (tests and samples left out).
std::map<QString, QStringList> classNamesOpened(const QStringList& folders)
{
    static const QRegularExpression name(QStringLiteral("\"(TF[A-Za-z0-9_]*)\""));
    static const QRegularExpression registration(
        QStringLiteral("\\bregister(Form|Frame)Class\\s*\\(\\s*(QStringLiteral\\s*\\()?\"TF[A-Za-z0-9_]*\""));
    std::map<QString, QStringList> out;
    for (const QString& folder : folders) {
        QDirIterator it(QStringLiteral(QM_SOURCE_DIR "/") + folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(qsizetype(sizeof(QM_SOURCE_DIR)));
            if (relative.contains(QStringLiteral("/tests/")) || relative.contains(QStringLiteral("/sample/"))) continue;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                ADD_FAILURE() << "cannot read " << path.toStdString();
                continue;
            }
            QString code = withoutComments(QString::fromUtf8(f.readAll()));
            // A registration names the class it registers, not one it opens.
            code.replace(registration, QStringLiteral("register"));
            const QStringList lines = code.split(u'\n');
            for (qsizetype l = 0; l < lines.size(); ++l)
                for (auto m = name.globalMatch(lines[l]); m.hasNext();)
                    out[m.next().captured(1)] << QStringLiteral("%1:%2").arg(relative).arg(l + 1);
        }
    }
    return out;
}

// Names that are texts "TF..." without being opened through the registry, each with what
// stands for its registration.
struct NotThroughTheRegistry {
    const char* name;
    const char* why;
    std::function<bool()> installed;
};

const NotThroughTheRegistry kNotThroughTheRegistry[] = {
    {"TForm1", "the main window itself, named in \"TForm1.Control\" targets", [] { return true; }},
    // The member centre's dialogs are reached through its hooks; the name is only the one
    // the operator is told when a hook is missing.
    {"TF_M_Money", "the member centre's top-up hook", [] { return bool(members::centreDialogs().topUp); }},
    {"TF_Integral_Add", "the member centre's points hook", [] { return bool(members::centreDialogs().points); }},
    {"TF_Integral_Dec", "the member centre's points hook", [] { return bool(members::centreDialogs().points); }},
};

struct Program {
    const char* name;
    QStringList folders;                   // the code the program is built from
    std::function<void()> registerForms;   // null: the program has no form registry
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

const Program kPrograms[] = {
    {"BackOffice", {QStringLiteral("backoffice"), QStringLiteral("core")}, registerBackOfficeForms},
    {"Counter", {QStringLiteral("pos"), QStringLiteral("core")}, nullptr},
    {"Desk", {QStringLiteral("assembly"), QStringLiteral("core")}, nullptr},
};

// The names opened that the program does not register, with where they are opened.
QStringList unregistered(const std::map<QString, QStringList>& opened, bool hasRegistry)
{
    QStringList out;
    for (const auto& [name, where] : opened) {
        bool known = false;
        for (const NotThroughTheRegistry& n : kNotThroughTheRegistry)
            if (name == QLatin1String(n.name)) known = hasRegistry && n.installed();
        if (!known && !(hasRegistry && (isFormClassRegistered(name) || isFrameClassRegistered(name))))
            out << name + QStringLiteral(" (") + where.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    return out;
}

class ProgramForms : public ::testing::TestWithParam<Program> {
protected:
    void SetUp() override { app(); }
};

TEST_P(ProgramForms, EveryClassNameItsCodeOpensIsRegistered)
{
    const Program& program = GetParam();
    const std::map<QString, QStringList> opened = classNamesOpened(program.folders);
    if (program.registerForms) program.registerForms();
    const QStringList missing = unregistered(opened, bool(program.registerForms));
    EXPECT_TRUE(missing.isEmpty()) << "opened by name but not registered: "
                                   << missing.join(QStringLiteral("; ")).toStdString();
    if (!program.registerForms) return;

    // The check sees the names it must: a form, a navigation frame and a table-driven target,
    // and a name taken out of the registry is reported.
    for (const char* expected : {"TF_PartBasic", "TF_Purchase", "TF_KC_Stock", "TF_Set_BarCode"})
        EXPECT_TRUE(opened.count(QString::fromLatin1(expected))) << expected;
    unregisterClass(QStringLiteral("TF_PartBasic"));
    EXPECT_EQ(unregistered(opened, true).size(), 1);
    program.registerForms();
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramForms, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<Program>& p) { return std::string(p.param.name); });

}   // namespace
