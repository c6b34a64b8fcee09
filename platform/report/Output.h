#pragma once
// Painting laid-out pages: on any QPainter (preview, printer), into a PDF file, into an image.
#include "platform/report/Document.h"
#include <QFont>
#include <QImage>
#include <QString>

class QPainter;
class QPrinter;

namespace qm::report {

// Space between a text and the sides of its box, in millimetres.
inline constexpr double TextPadding = 0.8;

// The Qt font of a template font at a given scale (1 = its point size on the paint device).
QFont toQFont(const FontStyle& style, double scale = 1.0);

// Paints one page with its top-left corner at `origin` (device pixels), `pxPerMm` device
// pixels to the millimetre.
void paintPage(QPainter& painter, const RenderedPage& page, double pxPerMm, QPointF origin = {});

QImage renderPage(const RenderedDocument& doc, int pageIndex, double dpi);
bool writePdf(const RenderedDocument& doc, const QString& path, const QString& title, QString* error);

// The printer takes the paper, orientation and copies of the page settings; margins are the
// report's own, so the printer prints the full sheet.
void applyPageSettings(QPrinter& printer, const PageSettings& page);
// Paper, orientation, margins and copies as a page-setup dialog left them in the printer
// (the dialog is given the report's margins as the printer's).
PageSettings pageSettingsFrom(const QPrinter& printer, const PageSettings& base);

bool printDocument(const RenderedDocument& doc, QPrinter& printer, QString* error);
// Straight to the template's printer (or the default one), no dialog. A missing printer or a
// job the system refuses comes back as false with a text for the operator.
bool printDirect(const RenderedDocument& doc, const QString& title, QString* error);

}   // namespace qm::report
