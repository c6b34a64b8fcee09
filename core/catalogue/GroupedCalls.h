#pragma once
// The grouped calls (the "_Pl" rows of the catalogue that carry many records, and the counter's
// upload of offline sales): a form's rows sent together and booked in one transaction, each row
// in a savepoint of its own, so that a refused row leaves nothing and is answered alone with
// its reason while the others commit together, once, durable when the answer comes. Their
// answer packet holds a row per row sent, in the same order.
#include <string_view>

namespace qm::catalogue {

// The most rows one grouped call may carry: records of an import, sales of an upload, and the
// lines of an upload's sales together. A call past them is refused whole, nothing written, so
// that no call holds the account set's write turn long while the counters wait to save. The
// request frame's own cap (MaxRequestMiB) bounds its bytes.
inline constexpr int kMaxGroupRows = 1000;
inline constexpr int kMaxGroupLines = 20000;

// The fields of the answers: why a row was not booked (empty: booked) and, for the upload, its
// result (0 booked or booked before, as Save_HyXs answers) and the number the server gave it.
inline constexpr std::string_view kGroupReason = "Result_Str";
inline constexpr std::string_view kGroupResult = "Result";
inline constexpr std::string_view kGroupNumber = "djid";
// An upload's line names its sale by that sale's row in the heads' packet, counted from 1.
inline constexpr std::string_view kGroupSaleRow = "POS_Row";

}   // namespace qm::catalogue
