#pragma once
// What a booking method that carries a save key (Save_Key, the counter's POS_Key) answers when
// the key booked other content of that method before: this result, nothing booked, the first
// document's number in djid where the method answers one, and the text naming it. So a program
// whose answer was lost and whose operator changed the document since learns that the earlier
// save stands, instead of booking the job a second time. The same content again answers 0 with
// the first number; a key of another method is an ordinary refusal.
namespace qm::catalogue {

inline constexpr int kSavedBeforeWithOtherContent = 2;

}   // namespace qm::catalogue
