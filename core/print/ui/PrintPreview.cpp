/*
 * Registers a lambda with the print module that hands a report to showPreview.
 */
#include "core/print/ui/PrintPreview.h"
#include "core/print/U_Print.h"
#include "platform/report/widgets/ReportPreview.h"

namespace qm {

void installPrintPreview()
{
    print::setDocumentPreview([](report::Report& r) { report::showPreview(r); });
}

}   // namespace qm
