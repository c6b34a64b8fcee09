#pragma once
// What the engine accepts of a caller's figures and texts. Every booking method runs its input
// through these before it writes anything, so that nonsense is refused with a clear text and
// never booked: an amount or quantity that is no finite number or lies beyond what the columns
// hold, a negative price or quantity where the kind has none, a discount above its due, a date
// that is not one, a text wider than its column, goods that are no longer sold.
#include "platform/dataset/PacketCodec.h"
#include "platform/types/Currency.h"
#include <QString>
#include <vector>

namespace qm::sql {
class Database;
}

namespace qm::posting {

struct DocumentHead;
struct DocumentLine;
enum class DocumentKind;
struct PosSaleHead;
struct PosSaleLine;
struct PaymentHead;
struct PaymentRow;
struct TempHead;
struct AssemblyHead;
struct AssemblyLine;
struct StocktakeHead;
struct StocktakeLine;

namespace input {

// One amount (a price, a line, a due, a payment) and one line's quantity at most, either sign:
// so that price × quantity × discount, and a document's lines summed, still fit a money column
// exactly.
constexpr double kLargestAmount = 999'999'999.99;
constexpr double kLargestQuantity = 999'999;

// Every number of a packet finite and within what a money column holds; false with a text
// naming the packet and the field. Run on every packet the server decodes.
bool packetNumbers(const qm::PacketContent& packet, const QString& what, QString* error);

// A finite amount within kLargestAmount.
bool amount(double value, const QString& what, QString* error);
bool amount(qm::Currency value, const QString& what, QString* error);
// A finite quantity within kLargestQuantity.
bool quantity(double value, const QString& what, QString* error);
// "yyyy-mm-dd", optionally followed by " hh:mm" or " hh:mm:ss", naming a real day and time.
bool date(const QString& text, const QString& what, QString* error);
// The text fits the declared width of table.column (varchar(n)); a column without one holds any.
bool fits(sql::Database& db, const QString& table, const QString& column, const QString& text, const QString& what,
          QString* error);
// Goods that are still sold (PartBasic.P_StopUse = 0); unknown goods are left to the caller.
bool notStopped(sql::Database& db, const QString& goodsId, QString* error);

// The lines' money, the sum of their amounts by the one line rule (pricing::lineAmount), as the
// forms' due box shows it; nullopt when it passes what money holds.
std::optional<qm::Currency> linesTotal(const std::vector<DocumentLine>& lines);
// A document's due is its lines' money to the cent (a sale, a sales return, a purchase receipt
// or return, a lend-to-sale); one text for all of them.
bool dueMatchesLines(const DocumentHead& head, const std::vector<DocumentLine>& lines, QString* error);

// A back-office document's head and lines.
bool document(sql::Database& db, const DocumentHead& head, const std::vector<DocumentLine>& lines, QString* error);
// The same as a booking method receives it from a form: also the due against the lines where
// the kind has one (nonsense in the figures is told as such first).
bool bookedDocument(sql::Database& db, const DocumentHead& head, const std::vector<DocumentLine>& lines,
                    QString* error);
// The exchange: its head and both line lists.
bool exchange(sql::Database& db, const DocumentHead& head, const std::vector<DocumentLine>& takenBack,
              const std::vector<DocumentLine>& givenOut, QString* error);
// A counter sale: its figures, the payment parts (each of the sign of what is collected, and
// summing to it), its texts and lines.
bool counterSale(sql::Database& db, const PosSaleHead& head, const std::vector<PosSaleLine>& lines, QString* error);

// A receipt or payment with the rows it settles.
bool payment(sql::Database& db, const PaymentHead& head, const std::vector<PaymentRow>& rows, QString* error);
// A temporarily saved document or held sale (its quantities may be negative: units taken back).
bool temporary(sql::Database& db, const TempHead& head, const std::vector<DocumentLine>& lines, QString* error);
// A bundle or split.
bool assembly(sql::Database& db, const AssemblyHead& head, const std::vector<AssemblyLine>& lines, QString* error);
// A stocktake, saved open or posted.
bool stocktake(sql::Database& db, const StocktakeHead& head, const std::vector<StocktakeLine>& lines, QString* error);

}   // namespace input
}   // namespace qm::posting
