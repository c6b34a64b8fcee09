/*
 * Runs IniFile against real files, each test in a temporary folder of its own. A test usually puts
 * exact bytes on disk, acts through one or more IniFile objects, then compares either the raw
 * bytes or what a fresh object reads back. Raw bytes show layout, line breaks and encoding; a
 * fresh object shows that a change really reached the disk. Later tests bring in several objects,
 * in-place edits, parallel processes and a save that must fail.
 */
#include "platform/ini/IniFile.h"

#include "platform/encoding/Gbk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

// Must stand in the global namespace, where QString lives: gtest finds it by argument-dependent
// lookup and prints failing strings as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using qm::IniFile;

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

class IniFileTest : public ::testing::Test {
protected:
    QString file(const QString& name = QStringLiteral("SysSetup.ini")) const
    {
        return dir.path() + QLatin1Char('/') + name;
    }
    // Truncates and rewrites the file in place, so an existing file keeps its inode. The ASSERT
    // leaves only this helper, not the calling test.
    void put(const QByteArray& bytes, const QString& name = QStringLiteral("SysSetup.ini")) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing file and an empty one both come back as an empty array.
    QByteArray contents(const QString& name = QStringLiteral("SysSetup.ini")) const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // gtest builds a new fixture for each test, so no file carries over; the folder is removed
    // with the fixture.
    QTemporaryDir dir;
};

// A file as shops' machines have them: hand-edited, odd case, spacing, comments, duplicates.
const char* const kHandWritten = "; written by hand\n"
                                 "[User]\n"
                                 "  Server_Name  =  192.168.1.20  \n"
                                 "server_port=8019\n"
                                 "# a remark\n"
                                 "SoftVer=1\n"
                                 "server_port=9999\n"
                                 "Path = a=b=c\n"
                                 "Quoted=\"  with spaces  \"\n"
                                 "Single='x'\n"
                                 "Unbalanced=\"x'\n"
                                 "Lone=\"\n"
                                 "Empty=\n"
                                 "no equals sign here\n"
                                 "\n"
                                 "[ F_Remind ]\n"
                                 "CheckBox1=0\n"
                                 "[user]\n"
                                 "late=1\n"
                                 "[商品]\n"
                                 "编码长度=13\n";

TEST_F(IniFileTest, ReadsAHandWrittenFileAsWindowsDoes)
{
    put(kHandWritten);
    const IniFile ini(file());
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // The "(default)" marker tells an absent key from a present but empty one: "Empty=" must give
    // "", while "late" must give the marker. Quotes come off only as a matching pair around the
    // value, so "x' keeps its quote and a lone one stays.
    const Case cases[] = {
        {"user", "server_name", "192.168.1.20"},
        {"USER", "SERVER_NAME", "192.168.1.20"},
        {" user ", " server_name ", "192.168.1.20"},
        {"user", "server_port", "8019"},   // the first of duplicates wins
        {"user", "path", "a=b=c"},         // everything after the first "="
        {"user", "Quoted", "  with spaces  "},
        {"user", "Single", "x"},
        {"user", "Unbalanced", "\"x'"},
        {"user", "Lone", "\""},
        {"user", "Empty", ""},
        {"user", "late", "(default)"},   // a repeated section is not searched
        {"user", "no equals sign here", "(default)"},
        {"f_remind", "checkbox1", "0"},
        {"商品", "编码长度", "13"},
        {"missing", "server_name", "(default)"},
        {"user", "# a remark", "(default)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.readString(u(c.section), u(c.key), u("(default)")), u(c.expected)) << c.section << " / " << c.key;

    EXPECT_TRUE(ini.valueExists(u("USER"), u("empty")));
    EXPECT_FALSE(ini.valueExists(u("user"), u("late")));
    // [user] has two headers in the file but is listed once, in the spelling of the first.
    EXPECT_EQ(ini.sections(), (QStringList{u("User"), u("F_Remind"), u("商品")}));
    // server_port also appears once despite its duplicate, and the line without an equals sign is
    // no key.
    EXPECT_EQ(ini.keys(u("user")),
              (QStringList{u("Server_Name"), u("server_port"), u("SoftVer"), u("Path"), u("Quoted"), u("Single"),
                           u("Unbalanced"), u("Lone"), u("Empty")}));
    EXPECT_TRUE(ini.sectionExists(u("f_REMIND")));
    EXPECT_FALSE(ini.sectionExists(u("Remind")));
}

TEST_F(IniFileTest, TypedReads)
{
    put("[n]\n"
        "int=42\nneg= -7 \nhex=$1F\nhex2=0x10\nword=abc\nmixed=12abc\nfrac=1.5\n"
        "zero=0\ntwo=2\nempty=\nquoted=\"5\"\n");
    const IniFile ini(file());
    struct Case {
        const char* key;
        int integer;
        bool boolean;
        double real;
    };
    // Defaults used below: integer -1, bool true, float -1.
    const Case cases[] = {
        {"int", 42, true, 42},  {"neg", -7, true, -7},   {"hex", 31, true, -1},   {"hex2", 16, true, -1},
        {"word", -1, true, -1}, {"mixed", -1, true, -1}, {"frac", -1, true, 1.5}, {"zero", 0, false, 0},
        {"two", 2, true, 2},    {"empty", -1, true, -1}, {"quoted", 5, true, 5},  {"absent", -1, true, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.readInteger(u("n"), u(c.key), -1), c.integer) << c.key;
        // With true as the default, only zero=0 can turn the answer to false; the word row is
        // asked again below with false.
        EXPECT_EQ(ini.readBool(u("n"), u(c.key), true), c.boolean) << c.key;
        // Hex is understood by the integer read only: $1F gives 31 there, but the float read falls
        // back to -1.
        EXPECT_DOUBLE_EQ(ini.readFloat(u("n"), u(c.key), -1), c.real) << c.key;
    }
    // A non-number keeps the default either way round.
    EXPECT_FALSE(ini.readBool(u("n"), u("word"), false));
}

TEST_F(IniFileTest, ReadsGbkFilesOfTheOldProgramsAndUtf8WithBom)
{
    const QString text = u("[打印设置]\r\n小票标题=欢迎光临本店\r\n[user]\r\nserver_name=服务器\r\n");
    put(qm::gbk::encode(text), QStringLiteral("old.ini"));
    put("\xEF\xBB\xBF" + text.toUtf8(), QStringLiteral("bom.ini"));
    for (const char* name : {"old.ini", "bom.ini"}) {
        const IniFile ini(file(QString::fromLatin1(name)));
        EXPECT_EQ(ini.readString(u("打印设置"), u("小票标题")), u("欢迎光临本店")) << name;
        EXPECT_EQ(ini.readString(u("user"), u("server_name")), u("服务器")) << name;
        // A byte order mark left in the text would stick to the first header, so the first section
        // is checked by name.
        EXPECT_EQ(ini.sections().value(0), u("打印设置")) << name;
    }

    // Rewritten, the old file becomes UTF-8 and keeps its Chinese and its line breaks.
    IniFile old(file(QStringLiteral("old.ini")));
    // Adding one ASCII key is enough to re-encode the whole file, including lines the write did
    // not touch.
    old.writeString(u("user"), u("server_port"), u("8019"));
    const QByteArray after = contents(QStringLiteral("old.ini"));
    // Checked on the raw bytes, because QString::fromUtf8 replaces invalid sequences instead of
    // failing.
    EXPECT_TRUE(qm::gbk::isValidUtf8(after));
    EXPECT_EQ(QString::fromUtf8(after),
              u("[打印设置]\r\n小票标题=欢迎光临本店\r\n[user]\r\nserver_name=服务器\r\nserver_port=8019\r\n"));
}

TEST_F(IniFileTest, WritesKeepCommentsOrderCaseAndLayout)
{
    put("; shop settings\n"
        "[User]\n"
        "Server_Name = old-host\n"
        "SoftVer=1\n"
        "SoftVer=7\n"
        "\n"
        "; printing\n"
        "[F_Print_Setup]\n"
        "Printer=POS58\n");
    IniFile ini(file());
    ini.writeString(u("user"), u("SERVER_NAME"), u("new-host"));   // existing: its spelling stays
    ini.writeInteger(u("USER"), u("softver"), 2);                  // only the first duplicate
    ini.writeString(u("user"), u("server_port"), u("8019"));       // new: after the last entry
    ini.writeBool(u("F_Remind"), u("CheckBox1"), false);           // new section at the end
    ini.writeBool(u("F_Remind"), u("CheckBox2"), true);
    // Goes below Printer inside its own section, though [F_Remind] has already been added after
    // it.
    ini.writeFloat(u("F_Print_Setup"), u("Width"), 57.5);
    EXPECT_FALSE(ini.lastSaveFailed());

    EXPECT_EQ(contents(),
              QByteArray("; shop settings\n"
                         "[User]\n"
                         "Server_Name = new-host\n"
                         "SoftVer=2\n"
                         "SoftVer=7\n"
                         "server_port=8019\n"
                         "\n"
                         "; printing\n"
                         "[F_Print_Setup]\n"
                         "Printer=POS58\n"
                         "Width=57.5\n"
                         "[F_Remind]\n"
                         "CheckBox1=0\n"
                         "CheckBox2=1\n"));
    // Saved through a temp file and a rename: nothing left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u("SysSetup.ini")});
    EXPECT_EQ(IniFile(file()).readString(u("User"), u("Server_Name")), u("new-host"));
}

TEST_F(IniFileTest, WritingCreatesTheFile)
{
    IniFile ini(file(QStringLiteral("Grid.ini")));
    // A file that does not exist reads as an empty one.
    EXPECT_TRUE(ini.sections().isEmpty());
    ini.writeString(u("TF_S_XS"), u("列宽"), u("120"));
    EXPECT_FALSE(ini.lastSaveFailed());
    EXPECT_EQ(contents(QStringLiteral("Grid.ini")), u("[TF_S_XS]\n列宽=120\n").toUtf8());
}

TEST_F(IniFileTest, ValuesCannotBreakIntoNewLinesOrKeys)
{
    IniFile ini(file());
    // Written raw, this value would become three lines: remark=a, a second [user] header and
    // server_name=evil.
    ini.writeString(u("user"), u("remark"), u("a\r\n[user]\nserver_name=evil"));
    // As a line this would be k=v=x, which reads back as key k with value v=x, since the first
    // equals sign splits.
    ini.writeString(u("user"), u("k=v"), u("x"));
    EXPECT_TRUE(ini.lastSaveFailed());   // the unusable key name is refused
    ini.writeString(u("bad]name"), u("k"), u("x"));
    EXPECT_TRUE(ini.lastSaveFailed());

    // A new object can know only what is on disk, so the refused names must have left no trace
    // there.
    const IniFile again(file());
    EXPECT_EQ(again.sections(), QStringList{u("user")});
    EXPECT_EQ(again.keys(u("user")), QStringList{u("remark")});
    EXPECT_FALSE(again.valueExists(u("user"), u("server_name")));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    put("[a]\nx=1\n; about b\n[B]\ny=1\nY=2\nz=3\n[c]\nw=1\n[b]\nv=1\n");
    IniFile ini(file());
    ini.deleteKey(u("b"), u("y"));   // every duplicate, so the key is really gone
    EXPECT_FALSE(ini.valueExists(u("b"), u("y")));
    // Both y=1 and Y=2 are gone, while the second [b] with its v=1 stays: deleting a key works on
    // the first section of that name.
    EXPECT_EQ(contents(), QByteArray("[a]\nx=1\n; about b\n[B]\nz=3\n[c]\nw=1\n[b]\nv=1\n"));

    ini.eraseSection(u("B"));   // with its repetition further down
    EXPECT_FALSE(ini.sectionExists(u("b")));
    // The remark "; about b" survives because it stands before the [B] header and so belongs to
    // the lines of [a].
    EXPECT_EQ(contents(), QByteArray("[a]\nx=1\n; about b\n[c]\nw=1\n"));

    // Deleting what is not there leaves the file alone.
    const QByteArray before = contents();
    ini.deleteKey(u("a"), u("nothing"));
    ini.eraseSection(u("nothing"));
    EXPECT_EQ(contents(), before);
}

TEST_F(IniFileTest, TwoObjectsOnOneFileKeepEachOthersKeys)
{
    // Both objects exist before the file does, so neither can start out with the other's keys.
    IniFile first(file());
    IniFile second(file());
    first.writeString(u("user"), u("server_name"), u("host"));
    // Saving only what this object knew at its creation would wipe out server_name; the write has
    // to pick it up from disk first.
    second.writeString(u("user"), u("server_port"), u("8019"));
    first.writeString(u("SMS"), u("SMS_Send"), u("1"));

    // Each sees the other's writes without being told to re-read.
    EXPECT_EQ(first.readString(u("user"), u("server_port")), u("8019"));
    EXPECT_EQ(second.readString(u("SMS"), u("SMS_Send")), u("1"));
    const IniFile fresh(file());
    EXPECT_EQ(fresh.keys(u("user")), (QStringList{u("server_name"), u("server_port")}));
}

TEST_F(IniFileTest, ReadsNoticeAnEditMadeInPlaceByAnotherProgram)
{
    put("[user]\nSoftVer=1\n");
    const IniFile ini(file());
    // This read makes the object load the first version; without it the later read would have
    // nothing stale to replace.
    EXPECT_EQ(ini.readInteger(u("user"), u("SoftVer")), 1);
    QThread::msleep(20);          // past the file system's clock tick
    // With the inode and size unchanged, the modification time is the one part of the file stamp
    // that can give the edit away.
    put("[user]\nSoftVer=2\n");   // same inode, same size
    EXPECT_EQ(ini.readInteger(u("user"), u("SoftVer")), 2);
    // Removal counts as a change too: the keys loaded earlier must not linger.
    QFile::remove(file());
    EXPECT_FALSE(ini.sectionExists(u("user")));
}

// Four processes write 25 keys each, all to one file. The section is c % 2, so children 0 and 2
// share p0 while 1 and 3 share p1, and writers collide within a section as well as across the
// file. Any update built on outdated content would show up as a missing key among the 100.
TEST_F(IniFileTest, ConcurrentProcessesLoseNoKeys)
{
    constexpr int kChildren = 4;
    constexpr int kKeysEach = 25;
    const QString path = file();
    pid_t pids[kChildren];
    for (int c = 0; c < kChildren; ++c) {
        pids[c] = ::fork();
        ASSERT_GE(pids[c], 0);
        // The child must leave through _exit: returning would run the rest of the test in it, and
        // its copy of the fixture would delete the folder the other processes are still using. Its
        // exit code reflects only the last write; an earlier loss is caught by the final reading
        // loop.
        if (pids[c] == 0) {
            IniFile ini(path);
            for (int k = 0; k < kKeysEach; ++k)
                ini.writeInteger(QStringLiteral("p%1").arg(c % 2), QStringLiteral("c%1k%2").arg(c).arg(k), k);
            ::_exit(ini.lastSaveFailed() ? 1 : 0);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // WIFEXITED is false for a child killed by a signal, so a crash fails here too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The reads below default to -1, which no child writes, so a lost key cannot pass for the
    // stored 0.
    const IniFile ini(path);
    for (int c = 0; c < kChildren; ++c)
        for (int k = 0; k < kKeysEach; ++k)
            EXPECT_EQ(ini.readInteger(QStringLiteral("p%1").arg(c % 2), QStringLiteral("c%1k%2").arg(c).arg(k), -1), k)
                << c << "/" << k;
}

TEST_F(IniFileTest, FailedSaveIsReportedNotThrown)
{
    // The parent folder does not exist, so there is nowhere to create the file.
    IniFile ini(dir.path() + QStringLiteral("/no-such-folder/SysSetup.ini"));
    ini.writeString(u("user"), u("server_name"), u("host"));
    EXPECT_TRUE(ini.lastSaveFailed());
    // Reads show what is on disk, not the change that was never saved.
    EXPECT_EQ(ini.readString(u("user"), u("server_name"), u("none")), u("none"));

    // The failure flag belongs to one object; a separate one with a usable path reports its own
    // result.
    IniFile good(file());
    good.writeString(u("user"), u("server_name"), u("host"));
    EXPECT_FALSE(good.lastSaveFailed());
}

}   // namespace
