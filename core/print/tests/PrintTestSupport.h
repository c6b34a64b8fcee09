#pragma once
// What the print tests share: a program folder whose report/ is the shipped templates, the
// operator's messages recorded, and every document that would go to the preview or the
// printer kept with its variables and its laid-out pages.
#include "core/print/U_Print.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/ProgramFolder.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace qm::print::testing {

struct Printed {
    QString title;
    bool showPrint = false;
    QMap<QString, QString> vars;
    report::RenderedDocument doc;

    QStringList texts() const
    {
        QStringList all;
        for (const report::RenderedPage& p : doc.pages) all << p.texts();
        return all;
    }
    // The texts an object of the template printed, over every page, in order.
    QStringList column(const QString& object) const
    {
        QStringList out;
        for (const report::RenderedPage& p : doc.pages)
            for (const report::PageItem& it : p.itemsOf(object))
                if (it.kind == report::PageItem::Kind::Text) out << it.text;
        return out;
    }
};

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        setProgramFolderForTesting(m_folder.path());
        useShippedTemplates();
        m_previousSink = ui::setSink(&sink);
        m_previousOutput = setDocumentOutput([this](report::Report& r, bool showPrint) {
            printed.push_back({r.reportTemplate().title, showPrint, r.variables(), r.layout()});
        });
    }

    void TearDown() override
    {
        setDocumentOutput(m_previousOutput);
        ui::setSink(m_previousSink);
        setProgramFolderForTesting(QString());
    }

    // report/ of the program folder is the templates as they ship.
    void useShippedTemplates()
    {
        QFile::link(QStringLiteral(QM_REPORT_DIR), m_folder.filePath(QStringLiteral("report")));
    }
    // report/ is an empty folder of our own, for templates a test writes.
    QString ownTemplateFolder()
    {
        QFile::remove(m_folder.filePath(QStringLiteral("report")));
        QDir(m_folder.path()).mkpath(QStringLiteral("report"));
        return m_folder.filePath(QStringLiteral("report"));
    }
    QString programFolder() const { return m_folder.path(); }

    ui::RecordingSink sink;
    std::vector<Printed> printed;

private:
    QTemporaryDir m_folder;
    ui::Sink* m_previousSink = nullptr;
    DocumentOutput m_previousOutput;
};

// A line data set with the given columns; each row gives the values in that order.
inline void fillTable(DataSet& ds, const QList<QPair<QString, FieldType>>& columns, const QList<QList<Value>>& rows)
{
    for (const auto& [name, type] : columns) ds.addFieldDef(name, type, type == FieldType::String ? 200 : 0);
    ds.createDataSet();
    for (const QList<Value>& row : rows) {
        ds.append();
        for (int i = 0; i < int(row.size()); ++i) ds.setValue(columns.at(i).first, row.at(i));
        ds.post();
    }
    ds.first();
}

}   // namespace qm::print::testing
