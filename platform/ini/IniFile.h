#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qm {

// An ini file as the Windows profile functions see it: sections and keys without regard
// to case, the first of duplicate keys wins, comments and order survive a write.
// Every write re-reads the file first and saves at once, atomically, so several IniFile
// objects (or processes) on one file do not drop each other's keys; a read notices when the
// file changed since it was last read. One object is not meant to be shared between threads.
class IniFile {
public:
    explicit IniFile(const QString& path);

    static IniFile sysSetup();    // "SysSetup.ini" in the program folder
    static IniFile sys_Setup();   // "Sys_Setup.ini"
    static IniFile grid();        // "Grid.ini"

    QString path() const;

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def = 0) const;
    bool readBool(const QString& section, const QString& key, bool def = false) const;
    double readFloat(const QString& section, const QString& key, double def = 0) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeFloat(const QString& section, const QString& key, double value);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    // Writes never throw; a failed save is reported here and by qWarning.
    bool lastSaveFailed() const;

    // Re-reads the file now (reads otherwise re-read only when the file changed on disk).
    void reload();

private:
    struct Line {
        enum Kind { Other, Section, Key };   // Other: comment, blank or stray text, kept as is
        Kind kind = Other;
        QString text;               // the line as it stands in the file
        QString name;               // trimmed section or key name
        qsizetype valueStart = 0;   // Key: where the value begins (after "=" and its spaces)
    };

    struct FileStamp {
        bool exists = false;
        quint64 device = 0, inode = 0;
        qint64 size = 0, mtimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };

    static FileStamp stampOf(const QString& path);
    void refresh() const;   // re-reads when the file changed on disk
    void loadFrom(const QByteArray& bytes) const;
    void indexSections() const;
    bool modify(const std::function<void()>& change);
    QByteArray serialize() const;
    qsizetype findSection(const QString& section) const;   // its header line, or -1
    qsizetype findKey(qsizetype headerLine, const QString& key) const;
    qsizetype sectionEnd(qsizetype headerLine) const;   // the line after its last one
    std::optional<QString> value(const QString& section, const QString& key) const;

    QString m_path;
    mutable QList<Line> m_lines;
    mutable QList<qsizetype> m_headers;   // indexes of the section lines, in file order
    mutable FileStamp m_stamp;
    mutable bool m_crlf = false;   // keep the line breaks the file came with
    bool m_lastSaveFailed = false;
};

}   // namespace qm
