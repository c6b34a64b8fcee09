#pragma once
// Values and records sent to the server by the goods, company and promotion editors.
#include "platform/rpc/Variant.h"

class QIODevice;

namespace qm {

class DataSet;

// The whole stream from its start, as a byte-array value for a server call (a picture);
// an empty stream gives an empty array.
rpc::Variant StreamToVariant(QIODevice& Stream);

// Gives a data set without field definitions the promotion record's fields and opens it empty.
void Create_CDS_Pltj(DataSet& cds);

} // namespace qm
