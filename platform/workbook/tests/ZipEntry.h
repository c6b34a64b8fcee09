#pragma once
// One member of a written workbook (an .xlsx is a zip), as stored: for tests that look at how
// a cell was written, not only at what it reads back as. Link libzip.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

namespace qm::workbook::testing {

inline QByteArray readZipEntry(const QString& path, const char* name)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray out;
    if (zip_file_t* f = zip_fopen(z, name, 0)) {
        char buf[4096];
        zip_int64_t n;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) out.append(buf, qsizetype(n));
        zip_fclose(f);
    }
    zip_discard(z);
    return out;
}

}   // namespace qm::workbook::testing
