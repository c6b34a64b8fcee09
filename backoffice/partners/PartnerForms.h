#pragma once
// The staff, customer and supplier forms in the form registry, by their class names: the
// settings frame docks the lists, the top panel the customers, and the pickers and document
// forms create the editors ("TF_Set_CustomerAdd", "TF_Set_ProvideAdd", "TF_Set_PersonnelAdd").
namespace qm {

void registerPartnerForms();

} // namespace qm
