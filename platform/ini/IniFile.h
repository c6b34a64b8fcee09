#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// An ini file as the Windows profile functions see it: sections and keys without regard
// to case, the first of duplicate keys wins, comments and order survive a write.
// Every write re-reads the file first and saves at once, atomically, so several IniFile
// objects (or processes) on one file do not drop each other's keys.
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

    // Re-reads the file (reads otherwise see the state of the last read or write).
    void reload();

private:
    struct Line {
        QString text;     // the line as it stands in the file
        QString key;      // trimmed key for "key=value" lines, empty otherwise
        QString section;  // trimmed name for "[section]" lines, empty otherwise
    };

    void load();
    bool save();
    int findSection(const QString& section) const;   // index of its header line, or -1
    int findKey(int sectionLine, const QString& key) const;
    int sectionEnd(int sectionLine) const;            // index after its last line
    QString rawValue(const QString& section, const QString& key, bool* found) const;

    QString m_path;
    QList<Line> m_lines;
    bool m_lastSaveFailed = false;
};

}  // namespace qm
