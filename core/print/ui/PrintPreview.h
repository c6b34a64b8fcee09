#pragma once
// The report engine's modal preview as the document prints' preview; every program with a
// window calls this once at start-up.

namespace qm {

void installPrintPreview();

}   // namespace qm
