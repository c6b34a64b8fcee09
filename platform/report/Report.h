#pragma once
// The report engine: a template, the caller's named string variables, named data sets for the
// data bands and named pictures, laid out into pages.
//
// References in texts, in square brackets:
//   [单号]               a variable the caller set (empty when not set)
//   [Lines.P_Name]       a field of the data set bound as "Lines": in its data band the current
//                        row, elsewhere the first row; a missing field or data set prints empty
//   [P_Name]             in a data band, a field of that band's data set (else a variable)
//   [SUM(Lines.zje)]     the sum of a field over all rows; [COUNT(Lines)] the number of rows
//   [Line#]              the row number within its data band, from 1
//   [Page#] [TotalPages#]
//   [ref:0.00]           any reference with a number format (see NumberFormat.h)
//   [[                   a literal "["
#include "platform/report/Document.h"
#include "platform/report/Template.h"
#include <QHash>
#include <QImage>
#include <QMap>
#include <QString>
#include <memory>

namespace qm {
class DataSet;
}

namespace qm::report {

class Report {
public:
    Report();
    explicit Report(Template t, QString folder = {});
    ~Report();
    Report(Report&&) noexcept;
    Report& operator=(Report&&) noexcept;

    // A template from a file; pictures named by a relative path are found beside it.
    static std::optional<Report> fromFile(const QString& path, QString* error);

    // `folder` is where relative picture paths are looked up.
    void setTemplate(Template t, QString folder = {});
    const Template& reportTemplate() const;
    Template& reportTemplate();

    void setVariable(const QString& name, const QString& value);
    QString variable(const QString& name) const;
    const QMap<QString, QString>& variables() const;
    void clearVariables();

    // The data set stays the caller's; layout() walks it and puts its cursor back.
    // nullptr unbinds the name.
    void bindDataSet(const QString& name, DataSet* dataSet);
    void setPicture(const QString& name, const QImage& image);

    RenderedDocument layout() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}   // namespace qm::report
