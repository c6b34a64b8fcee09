#include "core/docs/Packets.h"
#include "platform/dataset/DataSet.h"
#include <QIODevice>

namespace qm {

rpc::Variant StreamToVariant(QIODevice& Stream)
{
    if (!Stream.isSequential()) Stream.seek(0);
    return rpc::Variant::bytes(Stream.readAll());
}

void Create_CDS_Pltj(DataSet& cds)
{
    struct Def {
        const char* name;
        FieldType type;
        int size;
    };
    static const Def defs[] = {
        {"dzl", FieldType::Float, 0},
        {"sptj", FieldType::Boolean, 0},
        {"tjje", FieldType::Currency, 0},
        {"hytjje", FieldType::Currency, 0},
        {"rq_zt", FieldType::Integer, 0},
        {"rq1", FieldType::String, 20},
        {"rq2", FieldType::String, 20},
        {"rq3", FieldType::String, 20},
        {"dxzk", FieldType::Boolean, 0},
        {"Chain_ID", FieldType::String, 50},
        {"u_name", FieldType::String, 50},
        {"P_RetailPrice", FieldType::Currency, 0},
        {"P_Member_Price", FieldType::Currency, 0},
        {"zsz_zt", FieldType::Integer, 0},
        {"hydjyh", FieldType::Boolean, 0},
        {"hydjyh_splx", FieldType::Boolean, 0},
        {"lbtj", FieldType::Boolean, 0},
        {"P_Specifications", FieldType::String, 50},
        {"p_id", FieldType::String, 50},
    };
    for (const Def& d : defs) cds.addFieldDef(QString::fromLatin1(d.name), d.type, d.size);
    cds.createDataSet();
}

} // namespace qm
