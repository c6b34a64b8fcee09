#pragma once
// The members subsystem's frame and forms, registered with the main window's registry.

namespace qm {

// Call once at program start, before the main window is created: the hub TF_hygl, the type
// list TF_member_hylx, the card settings TF_ic and the member editor TF_MemberBasic.
void registerMemberForms();

} // namespace qm
