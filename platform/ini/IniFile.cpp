/*
 * Reads and changes ini settings while keeping the file's other lines, comments and order. The
 * text is held as a list of parsed lines plus an index of section headers, and lookups first call
 * refresh(), which parses again only when the file's stamp has changed. Changes go through
 * modify(), which locks the folder, reloads, edits the lines and saves the whole file. A line
 * position holds only until the next reload, insertion or removal before it, so each operation
 * looks its positions up afresh.
 */
#include "platform/ini/IniFile.h"

#include "platform/encoding/Gbk.h"
#include "platform/ini/ProgramFolder.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

// Serialises the read-modify-write of every ini file in one folder across processes.
// The folder itself is locked, because an atomic save replaces the file's inode and a lock
// on the file would be lost with it.
class FolderLock {
public:
    explicit FolderLock(const QString& filePath)
    {
        const QByteArray dir = QFile::encodeName(QFileInfo(filePath).absolutePath());
        m_fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd >= 0) {
            // Blocks until the current holder lets go. A signal can interrupt the wait, which is
            // then resumed.
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {}
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0) ::close(m_fd);   // closing releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    // Stays -1 when the folder could not be opened, and the destructor then has nothing to close.
    int m_fd = -1;
};

bool isQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// A value wholly enclosed in matching quotes is returned without them.
QString unquote(const QString& v)
{
    // The size check keeps a lone quote from matching itself as both ends. Callers trim first, so
    // quotes are how a value keeps its outer spaces: " A " in quotes comes back with both blanks.
    if (v.size() >= 2 && isQuote(v.front()) && v.back() == v.front()) return v.mid(1, v.size() - 2);
    return v;
}

// Decimal is tried first, then hexadecimal: "12" gives 12 and "$1F" gives 31. Empty text, "1.5" or
// a number beyond the range of int gives nullopt, which lets the callers use their default.
std::optional<int> parseInteger(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    int n = t.toInt(&ok, 10);
    if (ok) return n;
    // Hexadecimal as the old programs' integer reader takes it: "$1F" or "0x1F".
    QString hex;
    if (t.startsWith(QLatin1Char('$'))) hex = t.mid(1);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) hex = t.mid(2);
    if (!hex.isEmpty()) {
        n = hex.toInt(&ok, 16);
        if (ok) return n;
    }
    return std::nullopt;
}

// Refuses characters that would make the written line parse differently: a line break splits it,
// '=' ends a key name early and ']' ends a section name early. Blank names are refused because a
// key line without a name is not recognised when read back.
bool validName(const QString& name, bool isKey)
{
    if (name.trimmed().isEmpty()) return false;
    for (QChar c : name) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) return false;
        if (isKey && c == QLatin1Char('=')) return false;
        if (!isKey && c == QLatin1Char(']')) return false;
    }
    return true;
}

bool sameName(const QString& a, const QString& b)
{
    // Case folding here is per UTF-16 unit, so names of other lengths never match.
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

}   // namespace

IniFile::IniFile(const QString& path) : m_path(path) { refresh(); }

IniFile IniFile::sysSetup() { return IniFile(inProgramFolder(QStringLiteral("SysSetup.ini"))); }

IniFile IniFile::sys_Setup() { return IniFile(inProgramFolder(QStringLiteral("Sys_Setup.ini"))); }

IniFile IniFile::grid() { return IniFile(inProgramFolder(QStringLiteral("Grid.ini"))); }

QString IniFile::path() const { return m_path; }

// A path that stat cannot reach yields the empty stamp, the same value reload() and a failed save
// put into m_stamp. Inode and device are included so that a file replaced by an atomic save is
// noticed even at equal size and time.
IniFile::FileStamp IniFile::stampOf(const QString& path)
{
    FileStamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return s;
    s.exists = true;
    s.device = static_cast<quint64>(st.st_dev);
    s.inode = static_cast<quint64>(st.st_ino);
    s.size = static_cast<qint64>(st.st_size);
    s.mtimeNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

void IniFile::refresh() const
{
    const FileStamp now = stampOf(m_path);
    if (now == m_stamp) return;
    // The stamp is taken before the contents are read, so a file replaced in between looks changed
    // at the next call and is parsed again.
    m_stamp = now;
    QByteArray bytes;
    if (now.exists) {
        QFile f(m_path);
        if (f.open(QIODevice::ReadOnly)) {
            bytes = f.readAll();
        } else {
            qWarning().noquote() << "Cannot read" << m_path << ":" << f.errorString();
            m_stamp = {};   // try again at the next read
        }
    }
    // Also reached when the file has vanished: the empty bytes then clear the old lines.
    loadFrom(bytes);
}

void IniFile::loadFrom(const QByteArray& raw) const
{
    QByteArray bytes = raw;
    // The mark has to go before parsing, or it would stick to the first line and hide a section
    // header there. A save does not write it back.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    // Files written by the old programs are GBK; ours are UTF-8.
    const QString text = gbk::isValidUtf8(bytes) ? QString::fromUtf8(bytes) : gbk::decode(bytes);

    const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
    // The first line break decides for the whole file, so a save gives mixed endings one style.
    // The test for > 0 avoids looking before the start of the text when it opens with a break.
    m_crlf = firstBreak > 0 && text.at(firstBreak - 1) == QLatin1Char('\r');

    m_lines.clear();
    QStringList rows = text.split(QLatin1Char('\n'));
    if (!rows.isEmpty() && rows.back().isEmpty()) rows.removeLast();   // the break after the last line
    m_lines.reserve(rows.size());
    for (QString& row : rows) {
        // Splitting at '\n' leaves the '\r' of a CRLF break on the row. It is removed here and
        // serialize() adds it again.
        if (row.endsWith(QLatin1Char('\r'))) row.chop(1);
        Line line;
        line.text = row;
        const QString t = row.trimmed();
        if (t.startsWith(QLatin1Char('['))) {
            const qsizetype close = t.indexOf(QLatin1Char(']'));
            line.kind = Line::Section;
            // Text after the bracket is ignored and a missing bracket is tolerated: "[Main] x" and
            // "[Main" both give Main.
            line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        } else if (!t.isEmpty() && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('#'))) {
            // Searched in the untrimmed row because valueStart has to index line.text. The first
            // '=' separates, so "Path=a=b" has the value "a=b".
            const qsizetype eq = row.indexOf(QLatin1Char('='));
            if (eq >= 0) {
                line.name = row.left(eq).trimmed();
                if (!line.name.isEmpty()) {
                    line.kind = Line::Key;
                    qsizetype v = eq + 1;
                    while (v < row.size() && row.at(v).isSpace()) ++v;
                    // For "Port = 80" the '=' is at 5 and the value starts at 7. A key without a
                    // value gets the row's length, so reading from there gives empty text.
                    line.valueStart = v;
                }
            }
        }
        // Comments, blanks and unrecognised rows are kept too, with their text, so that a save
        // writes them back.
        m_lines.append(std::move(line));
    }
    indexSections();
}

// findSection() trusts these positions, so they must be rebuilt after lines are inserted or
// removed and before the next section lookup.
void IniFile::indexSections() const
{
    m_headers.clear();
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Line::Section) m_headers.append(i);
}

// Writes UTF-8 whatever the file's encoding was, so a GBK file is converted by its first save.
// Each line gets a break, including a last one that had none.
QByteArray IniFile::serialize() const
{
    const QLatin1String br = m_crlf ? QLatin1String("\r\n") : QLatin1String("\n");
    QString out;
    for (const Line& l : m_lines) {
        out += l.text;
        out += br;
    }
    return out.toUtf8();
}

// change runs with the lock held and after the reload, so it must find its lines itself and not
// use positions from before the call. It must not call modify() for a file in the same folder: the
// second lock would wait for the first for ever.
bool IniFile::modify(const std::function<void()>& change)
{
    FolderLock lock(m_path);
    reload();   // what other objects or processes saved meanwhile
    change();
    indexSections();

    QSaveFile f(m_path);
    // A folder that is not writable while the file is: write in place rather than fail.
    f.setDirectWriteFallback(true);
    const QByteArray bytes = serialize();
    // The steps stop at the first failure. Without a commit, QSaveFile discards what it wrote to
    // its temporary file.
    const bool ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    if (!ok) {
        qWarning().noquote() << "Cannot save" << m_path << ":" << f.errorString();
        m_stamp = {};   // the next read shows what is really on disk
        // Drops the unsaved change from memory. Resetting the stamp alone would not do it for a
        // missing file, whose stamp is equally empty and makes refresh() return early.
        m_lines.clear();
        m_headers.clear();
    } else {
        // Taken while the folder is still locked, so it describes the file just written and the
        // next read need not parse it again.
        m_stamp = stampOf(m_path);
    }
    m_lastSaveFailed = !ok;
    return ok;
}

// Returns the first header of that name, or -1. Further sections with the same name are not
// consulted by lookups.
qsizetype IniFile::findSection(const QString& section) const
{
    const QString name = section.trimmed();
    for (qsizetype i : m_headers)
        if (sameName(m_lines[i].name, name)) return i;
    return -1;
}

// Scans line kinds rather than m_headers, so it stays right while a change is adding or removing
// lines. For the last section it returns the number of lines.
qsizetype IniFile::sectionEnd(qsizetype headerLine) const
{
    qsizetype i = headerLine + 1;
    while (i < m_lines.size() && m_lines[i].kind != Line::Section) ++i;
    return i;
}

qsizetype IniFile::findKey(qsizetype headerLine, const QString& key) const
{
    const QString name = key.trimmed();
    const qsizetype end = sectionEnd(headerLine);
    for (qsizetype i = headerLine + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Key && sameName(m_lines[i].name, name)) return i;   // the first of duplicates wins
    return -1;
}

// nullopt means the section or key is absent. A key present without a value returns empty text, so
// readString() gives "" for it and not the default, while the numeric readers cannot parse it and
// do use theirs.
std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    refresh();
    const qsizetype s = findSection(section);
    if (s < 0) return std::nullopt;
    const qsizetype k = findKey(s, key);
    if (k < 0) return std::nullopt;
    const Line& l = m_lines[k];
    return unquote(l.text.mid(l.valueStart).trimmed());
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    return value(section, key).value_or(def);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    const auto v = value(section, key);
    if (!v) return def;
    return parseInteger(*v).value_or(def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    const auto v = value(section, key);
    if (!v) return def;
    const auto n = parseInteger(*v);
    // Any nonzero integer is true. Words such as "True" are not integers and give the default.
    return n ? *n != 0 : def;
}

double IniFile::readFloat(const QString& section, const QString& key, double def) const
{
    const auto v = value(section, key);
    if (!v) return def;
    bool ok = false;
    const double d = v->toDouble(&ok);   // always "." as separator, whatever the locale
    return ok ? d : def;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    if (!validName(section, false) || !validName(key, true)) {
        qWarning().noquote() << "Ini write refused, unusable name:" << section << key << "in" << m_path;
        // Set here because a refused write never reaches modify(), which otherwise records the
        // outcome.
        m_lastSaveFailed = true;
        return;
    }
    // A line break in a value would start a new line, and could smuggle in keys.
    QString v = value;
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));

    modify([&] {
        const QString sec = section.trimmed();
        const QString k = key.trimmed();
        const qsizetype s = findSection(sec);
        if (s < 0) {
            Line header;
            header.kind = Line::Section;
            header.name = sec;
            header.text = QLatin1Char('[') + sec + QLatin1Char(']');
            m_lines.append(header);
            Line entry;
            entry.kind = Line::Key;
            entry.name = k;
            entry.text = k + QLatin1Char('=') + v;
            entry.valueStart = k.size() + 1;
            m_lines.append(entry);
            return;
        }
        const qsizetype found = findKey(s, k);
        if (found >= 0) {
            Line& l = m_lines[found];
            // Keeps the key's own spelling and spacing: writing 81 over "Port = 80" gives "Port =
            // 81". Old quotes belong to the value and are replaced with it.
            l.text = l.text.left(l.valueStart) + v;
            return;
        }
        // After the section's last entry, so blank lines and comments that lead into the
        // next section stay in front of it.
        qsizetype at = s + 1;
        // With no key in the section, the new line goes straight below the header.
        const qsizetype end = sectionEnd(s);
        for (qsizetype i = s + 1; i < end; ++i)
            if (m_lines[i].kind == Line::Key) at = i + 1;
        Line entry;
        entry.kind = Line::Key;
        entry.name = k;
        entry.text = k + QLatin1Char('=') + v;
        entry.valueStart = k.size() + 1;
        m_lines.insert(at, entry);
    });
}

void IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeFloat(const QString& section, const QString& key, double value)
{
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3.
    writeString(section, key, QString::number(value, 'g', 15));
}

bool IniFile::sectionExists(const QString& section) const
{
    refresh();
    return findSection(section) >= 0;
}

bool IniFile::valueExists(const QString& section, const QString& key) const { return value(section, key).has_value(); }

QStringList IniFile::sections() const
{
    refresh();
    QStringList out;
    // Sections sharing a name are listed once, in the spelling and at the place of the first.
    for (const Line& l : m_lines)
        if (l.kind == Line::Section && !out.contains(l.name, Qt::CaseInsensitive)) out.append(l.name);
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    refresh();
    QStringList out;
    const qsizetype s = findSection(section);
    if (s < 0) return out;
    const qsizetype end = sectionEnd(s);
    for (qsizetype i = s + 1; i < end; ++i)
        if (m_lines[i].kind == Line::Key && !out.contains(m_lines[i].name, Qt::CaseInsensitive))
            out.append(m_lines[i].name);
    return out;
}

void IniFile::eraseSection(const QString& section)
{
    refresh();
    if (findSection(section) < 0) return;   // nothing to do: leave the file untouched
    modify([&] {
        qsizetype s;
        // Removes every section of that name, since a leftover duplicate would become the one that
        // lookups find. Each removal shifts the later headers, so the index is rebuilt before the
        // next search.
        while ((s = findSection(section)) >= 0) {
            m_lines.remove(s, sectionEnd(s) - s);
            indexSections();
        }
    });
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    // Avoids rewriting the file when there is nothing to delete.
    if (!valueExists(section, key)) return;
    modify([&] {
        const qsizetype s = findSection(section);
        // Checked again because the reload inside modify() may show that another process has
        // removed the section meanwhile.
        if (s < 0) return;
        qsizetype k;
        while ((k = findKey(s, key)) >= 0) m_lines.remove(k);
    });
}

// Tells about the latest attempted write. Erasing or deleting something that does not exist
// attempts none and leaves the flag as it was.
bool IniFile::lastSaveFailed() const { return m_lastSaveFailed; }

void IniFile::reload()
{
    m_stamp = {};
    // Cleared by hand because a missing file has the same empty stamp, so refresh() would return
    // early and keep the old lines.
    m_lines.clear();
    m_headers.clear();
    refresh();
}

}   // namespace qm
