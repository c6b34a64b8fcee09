/*
 * Defines the record layouts of several packets and holds two small helpers for preparing what is
 * sent. The builders add their fields in a fixed order and leave cds open and without rows for the
 * caller to fill. recreatePacket is the general form, which createEmployeePacket uses; the
 * customer packet repeats its steps because its last field depends on the kind.
 */
#include "core/docs/Packets.h"
#include "platform/dataset/DataSet.h"
#include <QIODevice>

namespace qm {

// Whatever cds held is lost, rows and definitions alike, so it can be called again on the same
// data set.
void recreatePacket(DataSet& cds, std::initializer_list<RecordField> fields)
{
    cds.close();
    cds.clearFieldDefs();
    for (const RecordField& f : fields) cds.addFieldDef(QString::fromLatin1(f.name), f.type, f.size);
    cds.createDataSet();
}

rpc::Variant StreamToVariant(QIODevice& Stream)
{
    // A seekable stream is rewound, so the whole content goes out even if the caller has just
    // written it and stands at its end. A sequential one cannot seek and gives what is left to
    // read. Either way the stream has been read to its end afterwards.
    if (!Stream.isSequential()) Stream.seek(0);
    return rpc::Variant::bytes(Stream.readAll());
}

// Adds to the definitions cds already has: unlike the other builders here it neither closes the
// data set nor clears them, so it expects a new one.
void Create_CDS_Pltj(DataSet& cds)
{
    static const RecordField defs[] = {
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
    for (const RecordField& d : defs) cds.addFieldDef(QString::fromLatin1(d.name), d.type, d.size);
    cds.createDataSet();
}

// The 19 common fields come first and the extra one last, so their positions are the same for each
// kind. C_Xyed exists for the back office alone and NoteName for the import alone; code shared
// between kinds cannot count on either.
void createCustomerPacket(DataSet& cds, CustomerPacket kind)
{
    static const RecordField defs[] = {
        {"C_ID", FieldType::String, 50},         {"C_Name", FieldType::String, 200},
        {"C_NameShort", FieldType::String, 200}, {"C_Type", FieldType::String, 100},
        {"C_Linkman", FieldType::String, 50},    {"C_Tel", FieldType::String, 50},
        {"C_Address", FieldType::String, 200},   {"C_ZT", FieldType::String, 50},
        {"C_Stop", FieldType::Boolean, 0},       {"C_Money", FieldType::Currency, 0},
        {"C_Birthday", FieldType::String, 50},   {"C_BZ", FieldType::String, 250},
        {"CarNO", FieldType::String, 200},       {"Customer_Qcje", FieldType::Currency, 0},
        {"xszk", FieldType::Currency, 0},        {"C_Personnel_Name", FieldType::String, 100},
        {"mr", FieldType::Boolean, 0},           {"mrsj", FieldType::Integer, 0},
        {"U_Name", FieldType::String, 50},
    };
    cds.close();
    cds.clearFieldDefs();
    for (const RecordField& d : defs) cds.addFieldDef(QString::fromLatin1(d.name), d.type, d.size);
    if (kind == CustomerPacket::BackOffice) cds.addFieldDef(QStringLiteral("C_Xyed"), FieldType::Float, 0);
    if (kind == CustomerPacket::Import) cds.addFieldDef(QStringLiteral("NoteName"), FieldType::String, 50);
    cds.createDataSet();
}

void createEmployeePacket(DataSet& cds)
{
    recreatePacket(cds,
                   {{"Personnel_id", FieldType::String, 50},
                    {"Personnel_Name", FieldType::String, 50},
                    {"Personnel_NameShort", FieldType::String, 50},
                    {"Personnel_Section", FieldType::String, 50},
                    {"Personnel_Stop", FieldType::Boolean, 0},
                    {"Personnel_Repair", FieldType::Boolean, 0},
                    {"Personnel_Group", FieldType::String, 50},
                    {"Personnel_BZ", FieldType::String, 250},
                    {"Personnel_Tc", FieldType::Integer, 0},
                    {"Personnel_Tc_Je", FieldType::Currency, 0},
                    {"Chain_Name", FieldType::String, 50}});
}

double normalizeDiscount(double discount) { return discount <= 0 || discount > 1 ? 1.0 : discount; }

}   // namespace qm
