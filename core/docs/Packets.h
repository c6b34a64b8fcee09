#pragma once
// Values and records sent to the server by the goods, company, promotion, customer and staff
// editors.
#include "platform/dataset/DataSet.h"
#include "platform/rpc/Variant.h"
#include <initializer_list>

class QIODevice;

namespace qm {

// One field of a record packet, and a packet's data set emptied of its fields, given these and
// opened empty.
struct RecordField {
    const char* name;
    FieldType type;
    int size;
};
void recreatePacket(DataSet& cds, std::initializer_list<RecordField> fields);

// The whole stream from its start, as a byte-array value for a server call (a picture);
// an empty stream gives an empty array.
rpc::Variant StreamToVariant(QIODevice& Stream);

// Gives a data set without field definitions the promotion record's fields and opens it empty.
void Create_CDS_Pltj(DataSet& cds);

// The customer record packet of Update_Khxx, opened empty: the nineteen fields every editor
// sends, then the back office's credit limit C_Xyed, or the import's type name NoteName; the
// front desk's editor sends the nineteen alone.
enum class CustomerPacket { BackOffice, Import, FrontDesk };
void createCustomerPacket(DataSet& cds, CustomerPacket kind);
// The employee record packet of Update_ygxx, opened empty.
void createEmployeePacket(DataSet& cds);
// A sales discount outside (0, 1] means none.
double normalizeDiscount(double discount);

}   // namespace qm
