#pragma once
// The members subsystem's frame and forms, registered with the main window's registry.

namespace qm {

// Call once at program start, before the main window is created: the hub TF_hygl, the type
// list TF_member_hylx, the card settings TF_ic, the member editor TF_MemberBasic, the points plan
// TF_member_jffa, the stored-value window TF_member_hycz with the tier editor TF_hyczyh, the
// points window TF_member_hyjf, the member centre TF_Member, its import TF_M_InputMerber_New,
// the statistics TF_MemberXF and the tracking list TF_hygztj.
void registerMemberForms();

}   // namespace qm
