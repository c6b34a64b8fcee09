#pragma once
// Every table of an account set in one of four classes, for the initialisation that clears an
// account set back to its settings: a table no class names is a defect the schema test finds.
#include <span>

namespace qm::schema {

enum class TableClass {
    Setup,      // settings, operators, company, log: never cleared
    Master,     // goods, partners, staff, warehouses, categories: cleared only to start afresh
    Stock,      // the ledger, lots and stock figures
    Business,   // documents, links, money records, numbering
};

struct ClassedTable {
    const char* name;
    TableClass kind;
};

std::span<const ClassedTable> tableClasses();

}   // namespace qm::schema
