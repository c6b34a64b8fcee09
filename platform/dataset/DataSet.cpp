/*
 * Holds a table of typed records in memory with a cursor, an edit buffer, indexes, a filter and
 * change listeners. Rows arrive as a packet through setData or one at a time through edit or
 * append, setValue and post; data() gives the posted rows back as a packet. RowStore keeps them in
 * natural order, and Impl lays a view of row numbers over it while an index or a filter is in
 * force. Moving the cursor posts a pending edit first. Each change ends in notify, which calls the
 * listeners or holds the news back while controls are disabled.
 */
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Filter.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/types/Format.h"

#include <QHash>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace qm {

namespace {

[[noreturn]] void raise(const QString& text) { throw DataSetError(text.toStdString()); }

[[noreturn]] void raiseNotEditing() { raise(QStringLiteral("Dataset not in edit or insert mode")); }

bool isTextType(FieldType t) { return t == FieldType::String || t == FieldType::WideString || t == FieldType::Memo; }

[[noreturn]] void raiseBadValue(const QString& text, const char* what)
{
    raise(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
}

// The direct conversion comes first because a double cannot hold every 64-bit integer. Other
// number forms go through parseNumber and count only when the result is whole: 12.0 becomes 12,
// 12.5 is refused. The bound of 9.2e18 stays below the largest qint64, so the cast is defined.
std::optional<qint64> integerFromText(const QString& t)
{
    bool ok = false;
    const qint64 i = t.toLongLong(&ok);
    if (ok) return i;
    const auto n = fmt::parseNumber(t);
    if (n && std::trunc(*n) == *n && std::fabs(*n) < 9.2e18) return qint64(*n);
    return std::nullopt;
}

// A value as a field of the given definition holds it. Text that is blank clears a field of a
// non-text type, as the classic fields do.
Value convertForField(const FieldDef& def, const Value& v)
{
    if (v.isNull()) return v;
    const Value::Kind k = v.kind();
    switch (def.type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::Memo: {
        // A value of any kind is stored here as its text. A size of 0 means no limit, and a Memo
        // is not cut: "abcdef" in a String field of size 4 becomes "abcd", in a Memo it stays
        // whole.
        QString s = v.toString();
        // A String(n) field keeps its first n characters; the rest is dropped on assignment.
        if (def.type != FieldType::Memo && def.size > 0 && s.size() > def.size) s.truncate(def.size);
        return Value(s);
    }
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc: {
        qint64 i = 0;
        switch (k) {
        case Value::Kind::String: {
            const QString t = v.getIf<QString>()->trimmed();
            if (t.isEmpty()) return Value();
            const auto parsed = integerFromText(t);
            if (!parsed) raiseBadValue(t, "integer value");
            i = *parsed;
            break;
        }
        case Value::Kind::Integer:
        case Value::Kind::Float:
        case Value::Kind::Currency:
        case Value::Kind::Boolean:
            i = v.toInt();
            break;
        default:
            raiseBadValue(v.toString(), "integer value");
        }
        // Only SmallInt has its range checked; the other integer types take whatever fits a
        // qint64.
        if (def.type == FieldType::SmallInt && (i < -32768 || i > 32767))
            raise(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is -32768 to 32767")
                      .arg(i)
                      .arg(def.name));
        return Value(i);
    }
    case FieldType::Float:
        switch (k) {
        case Value::Kind::String: {
            const QString t = v.getIf<QString>()->trimmed();
            if (t.isEmpty()) return Value();
            const auto n = fmt::parseNumber(t);
            if (!n) raiseBadValue(t, "floating point value");
            return Value(*n);
        }
        case Value::Kind::Integer:
        case Value::Kind::Float:
        case Value::Kind::Currency:
        case Value::Kind::Boolean:
            return Value(v.toDouble());
        default:
            raiseBadValue(v.toString(), "floating point value");
        }
    case FieldType::Currency:
        switch (k) {
        case Value::Kind::String: {
            const QString t = v.getIf<QString>()->trimmed();
            if (t.isEmpty()) return Value();
            const auto c = Currency::parse(t);
            if (!c) raiseBadValue(t, "floating point value");
            return Value(*c);
        }
        case Value::Kind::Float: {
            const double d = *v.getIf<double>();
            // Checked before the conversion, so fromDouble does not get an infinity, a NaN or a
            // number beyond the limit. Integers get the same limit below.
            if (!std::isfinite(d) || std::fabs(d) > 922337203685477.0) raiseBadValue(v.toString(), "currency value");
            return Value(Currency::fromDouble(d));
        }
        case Value::Kind::Integer: {
            const qint64 i = *v.getIf<qint64>();
            if (i > 922337203685477 || i < -922337203685477) raiseBadValue(v.toString(), "currency value");
            return Value(Currency::fromInt(i));
        }
        case Value::Kind::Currency:
        case Value::Kind::Boolean:
            return Value(v.toCurrency());
        default:
            raiseBadValue(v.toString(), "currency value");
        }
    case FieldType::Boolean:
        switch (k) {
        case Value::Kind::String: {
            const QString t = v.getIf<QString>()->trimmed();
            if (t.isEmpty()) return Value();
            for (const char* yes : {"true", "t", "yes", "y", "1"})
                if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0) return Value(true);
            for (const char* no : {"false", "f", "no", "n", "0"})
                if (t.compare(QLatin1String(no), Qt::CaseInsensitive) == 0) return Value(false);
            raiseBadValue(t, "boolean value");
        }
        case Value::Kind::Integer:
        case Value::Kind::Float:
        case Value::Kind::Currency:
        case Value::Kind::Boolean:
            return Value(v.toBool());
        default:
            raiseBadValue(v.toString(), "boolean value");
        }
    case FieldType::Date:
    case FieldType::DateTime: {
        QDateTime dt;
        if (k == Value::Kind::String) {
            const QString t = v.getIf<QString>()->trimmed();
            if (t.isEmpty()) return Value();
            dt = v.toDateTime();
            if (!dt.isValid()) raiseBadValue(t, def.type == FieldType::Date ? "date" : "date and time");
        } else if (k == Value::Kind::DateTime) {
            dt = *v.getIf<QDateTime>();
            // An invalid date value clears the field, while text that cannot be read as a date
            // raises an error.
            if (!dt.isValid()) return Value();
        } else {
            raiseBadValue(v.toString(), def.type == FieldType::Date ? "date" : "date and time");
        }
        // Wall clock without a zone; a Date field holds no time of day.
        return Value(fmt::wallClock(dt.date(), def.type == FieldType::Date ? QTime(0, 0) : dt.time()));
    }
    case FieldType::Blob:
        return Value(v.toBytes());
    }
    return v;
}

// Nulls first; values of one kind by value; mixed kinds (not produced by typed fields) by text.
int compareValues(const Value& a, const Value& b)
{
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    auto three = [](const auto& x, const auto& y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (a.kind() == b.kind()) {
        switch (a.kind()) {
        case Value::Kind::String: {
            const int c = QString::compare(*a.getIf<QString>(), *b.getIf<QString>(), Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case Value::Kind::Integer:
            return three(*a.getIf<qint64>(), *b.getIf<qint64>());
        case Value::Kind::Float:
            return three(*a.getIf<double>(), *b.getIf<double>());
        case Value::Kind::Currency:
            return three(*a.getIf<Currency>(), *b.getIf<Currency>());
        case Value::Kind::Boolean:
            return three(*a.getIf<bool>(), *b.getIf<bool>());
        case Value::Kind::DateTime: {
            const QDateTime& x = *a.getIf<QDateTime>();
            const QDateTime& y = *b.getIf<QDateTime>();
            // Compares the date and time as they read, without turning them into a moment in some
            // zone.
            return x.date() != y.date() ? three(x.date(), y.date()) : three(x.time(), y.time());
        }
        case Value::Kind::Bytes: {
            const int c = a.getIf<QByteArray>()->compare(*b.getIf<QByteArray>());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case Value::Kind::Null:
            return 0;
        }
    }
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The rows as fixed-size cells in one block: numbers, money, flags and dates in the cell, texts
// and blobs of a loaded packet as their place in that packet, which the data set keeps. Loading
// a reply of a hundred thousand rows thus takes no allocation per row or per cell, and a value
// is only made when someone reads it. A value put in by editing is kept in a box beside.
// Rows are slots of the block; the natural order is a list of slots, so inserting or deleting
// a row moves four bytes a row, not its cells.
class RowLoader;

class RowStore {
public:
    // The tag says how bits is to be read. Int, Money, Bool and DateTime hold a number, DateTime
    // as milliseconds since the epoch in UTC. Float holds the bit pattern of a double. PacketText
    // and PacketBytes hold an offset into m_packet with the length in size, and Boxed holds an
    // index into m_boxes.
    enum class Tag : std::uint8_t { Null, Int, Float, Money, Bool, DateTime, PacketText, PacketBytes, Boxed };
    struct Cell {
        std::uint64_t bits = 0;   // the number, or the packet offset, or the box
        std::uint32_t size = 0;   // bytes of a packet text or blob
        Tag tag = Tag::Null;
    };

    // Cells, packet and boxes are replaced together, because a cell's bits mean something only
    // with the packet and the boxes it was made for. The capacity is given back as well, so
    // closing a large data set frees its memory.
    void reset(int fieldCount, QByteArray packet = QByteArray())
    {
        m_fields = std::size_t(fieldCount);
        m_packet = std::move(packet);
        m_cells.clear();
        m_cells.shrink_to_fit();
        m_order.clear();
        m_order.shrink_to_fit();
        m_freeSlots.clear();
        m_boxes.clear();
        m_boxes.shrink_to_fit();
        m_freeBoxes.clear();
    }

    int rowCount() const { return int(m_order.size()); }

    // Goes from natural row to slot to cell. With m_order {0, 2, 1} and three fields, field 2 of
    // natural row 1 is in slot 2, cell 2 * 3 + 2 = 8. The caller has to keep both numbers in
    // range.
    Value value(int natural, int f) const { return valueOf(cellAt(m_order[std::size_t(natural)], f)); }

    void readRow(int natural, std::vector<Value>& out) const
    {
        const std::uint32_t slot = m_order[std::size_t(natural)];
        out.resize(m_fields);
        for (std::size_t f = 0; f < m_fields; ++f) out[f] = valueOf(cellAt(slot, int(f)));
    }

    // The row must have one value for each field; the slot stays the same, so the natural order
    // does not change.
    void writeRow(int natural, const std::vector<Value>& row)
    {
        const std::uint32_t slot = m_order[std::size_t(natural)];
        for (std::size_t f = 0; f < m_fields; ++f) put(m_cells[slot * m_fields + f], row[f]);
    }

    void insertRow(int at, const std::vector<Value>& row)
    {
        std::uint32_t slot;
        // A slot freed by eraseRow is taken first; its cells were emptied there and can be written
        // like new ones.
        if (!m_freeSlots.empty()) {
            slot = m_freeSlots.back();
            m_freeSlots.pop_back();
        } else {
            // Slots are 32-bit numbers, so the block must not hold more rows than they can name.
            // The max with 1 avoids a division by zero when there are no fields.
            if (m_cells.size() / std::max<std::size_t>(m_fields, 1) >= std::numeric_limits<std::uint32_t>::max())
                raise(QStringLiteral("Too many rows in one dataset"));
            // The next slot is the number of rows the block has room for: 12 cells with 4 fields
            // give slot 3. Without fields the block stays empty, so the rows are counted in
            // m_order.
            slot = std::uint32_t(m_fields ? m_cells.size() / m_fields : m_order.size());
            m_cells.resize(m_cells.size() + m_fields);
        }
        // The slot has to be in m_order before writeRow runs, which looks it up there by natural
        // row.
        m_order.insert(m_order.begin() + at, slot);
        writeRow(at, row);
    }

    void eraseRow(int natural)
    {
        const std::uint32_t slot = m_order[std::size_t(natural)];
        // Gives the boxes of the row back before its slot can be handed to another row.
        for (std::size_t f = 0; f < m_fields; ++f) release(m_cells[slot * m_fields + f]);
        m_order.erase(m_order.begin() + natural);
        m_freeSlots.push_back(slot);
    }

    // The packet of the rows in natural order; texts and blobs still in the loaded packet are
    // copied from there without being made into strings.
    QByteArray encode(const QList<FieldDef>& defs) const
    {
        using K = detail::WireCell::Kind;
        // The loaded packet, give or take the edits, is about what comes out.
        PacketBuilder b(defs, m_packet.size() + qsizetype(m_boxes.size()) * 16 + 64);
        // Room for one row, filled again for each row. A boxed value goes into values at its
        // field's place, while texts and blobs of the packet are passed as offset and size; that
        // is why addRow gets the packet's bytes as well.
        std::vector<detail::WireCell> wire(m_fields);
        std::vector<Value> values(m_fields);
        for (const std::uint32_t slot : m_order) {
            for (std::size_t f = 0; f < m_fields; ++f) {
                const Cell& c = cellAt(slot, int(f));
                detail::WireCell& o = wire[f];
                switch (c.tag) {
                case Tag::Null:
                    o.kind = K::Null;
                    break;
                case Tag::Int:
                    o.kind = K::Int;
                    o.number = qint64(c.bits);
                    break;
                case Tag::Money:
                    o.kind = K::Money;
                    o.number = qint64(c.bits);
                    break;
                case Tag::Bool:
                    o.kind = K::Bool;
                    o.number = qint64(c.bits);
                    break;
                case Tag::DateTime:
                    o.kind = K::DateTime;
                    o.number = qint64(c.bits);
                    break;
                case Tag::Float:
                    o.kind = K::Float;
                    std::memcpy(&o.real, &c.bits, 8);
                    break;
                case Tag::PacketText:
                case Tag::PacketBytes:
                    o.kind = c.tag == Tag::PacketText ? K::Text : K::Bytes;
                    o.offset = qsizetype(c.bits);
                    o.size = qsizetype(c.size);
                    break;
                case Tag::Boxed:
                    o.kind = K::Value;
                    values[f] = m_boxes[std::size_t(c.bits)];
                    break;
                }
            }
            b.addRow(wire.data(), m_packet.constData(), values.data());
        }
        return b.finish();
    }

private:
    const Cell& cellAt(std::uint32_t slot, int f) const { return m_cells[slot * m_fields + std::size_t(f)]; }

    Value valueOf(const Cell& c) const
    {
        switch (c.tag) {
        case Tag::Null:
            return Value();
        case Tag::Int:
            return Value(qint64(c.bits));
        case Tag::Money:
            return Value(Currency::fromRaw(qint64(c.bits)));
        case Tag::Bool:
            return Value(c.bits != 0);
        case Tag::DateTime:
            // Read back as UTC, which matches put: it stores only UTC times in this form.
            return Value(QDateTime::fromMSecsSinceEpoch(qint64(c.bits), Qt::UTC));
        case Tag::Float: {
            double d;
            // The bits are copied, not converted, so the double comes back exactly as it was
            // stored.
            std::memcpy(&d, &c.bits, 8);
            return Value(d);
        }
        case Tag::PacketText:
            return Value(QString::fromUtf8(m_packet.constData() + c.bits, qsizetype(c.size)));
        case Tag::PacketBytes:
            return Value(QByteArray(m_packet.constData() + c.bits, qsizetype(c.size)));
        case Tag::Boxed:
            return m_boxes[std::size_t(c.bits)];
        }
        return Value();
    }

    void release(Cell& c)
    {
        // The box is emptied so that its text or blob is freed now, and its number goes to the
        // free list. Other boxes keep their places, because cells refer to them by number.
        if (c.tag == Tag::Boxed) {
            m_boxes[std::size_t(c.bits)] = Value();
            m_freeBoxes.push_back(std::uint32_t(c.bits));
        }
        c = Cell();
    }

    // Builds the new cell in n first. A value that fits a cell replaces the old content, a value
    // that needs a box takes over the cell's own box, then a free one, then a new one. An edited
    // text is boxed even when the old one lay in the packet, whose bytes are not changed.
    void put(Cell& c, const Value& v)
    {
        Cell n;
        switch (v.kind()) {
        case Value::Kind::Null:
            break;
        case Value::Kind::Integer:
            n.tag = Tag::Int;
            n.bits = std::uint64_t(*v.getIf<qint64>());
            break;
        case Value::Kind::Currency:
            n.tag = Tag::Money;
            n.bits = std::uint64_t(v.getIf<Currency>()->raw());
            break;
        case Value::Kind::Boolean:
            n.tag = Tag::Bool;
            n.bits = *v.getIf<bool>() ? 1 : 0;
            break;
        case Value::Kind::Float:
            n.tag = Tag::Float;
            std::memcpy(&n.bits, v.getIf<double>(), 8);
            break;
        case Value::Kind::DateTime: {
            const QDateTime& dt = *v.getIf<QDateTime>();
            // A cell holds only the milliseconds, so a time with another time spec would lose it
            // and come back as UTC.
            if (dt.isValid() && dt.timeSpec() == Qt::UTC) {
                n.tag = Tag::DateTime;
                n.bits = std::uint64_t(dt.toMSecsSinceEpoch());
            } else {
                n.tag = Tag::Boxed;   // kept exactly as given
            }
            break;
        }
        case Value::Kind::String:
        case Value::Kind::Bytes:
            n.tag = Tag::Boxed;
            break;
        }
        // The old box, if there was one, must be released before the cell is overwritten, or its
        // number would be lost. A null value ends here too, with the tag left at Null.
        if (n.tag != Tag::Boxed) {
            release(c);
            c = n;
            return;
        }
        if (c.tag == Tag::Boxed) {   // the box is reused
            m_boxes[std::size_t(c.bits)] = v;
            return;
        }
        c = Cell();
        c.tag = Tag::Boxed;
        if (!m_freeBoxes.empty()) {
            c.bits = m_freeBoxes.back();
            m_freeBoxes.pop_back();
            m_boxes[std::size_t(c.bits)] = v;
        } else {
            c.bits = m_boxes.size();
            m_boxes.push_back(v);
        }
    }

    std::size_t m_fields = 0;
    QByteArray m_packet;
    // Field f of slot s is at s * m_fields + f.
    std::vector<Cell> m_cells;
    // Slot numbers by natural row; a slot stands either here or in m_freeSlots.
    std::vector<std::uint32_t> m_order;
    std::vector<std::uint32_t> m_freeSlots;
    std::vector<Value> m_boxes;
    std::vector<std::uint32_t> m_freeBoxes;
    friend class RowLoader;
};

// Takes the rows a packet holds; the packet itself is kept for its texts.
class RowLoader final : public detail::PacketSink {
public:
    explicit RowLoader(const QByteArray& packet)
        // A packet that does not own its bytes could lose them under the data set.
        : m_packet(packet)
    {
        if (!m_packet.data_ptr().isMutable()) m_packet = QByteArray(packet.constData(), packet.size());
    }
    void begin(QList<FieldDef>&& fields, qint64 rowCount) override
    {
        defs = std::move(fields);
        // Reset comes before the reserve calls because it gives the capacity back. The store gets
        // the same packet that the offsets of the coming cells refer to.
        store.reset(int(defs.size()), m_packet);
        store.m_cells.reserve(std::size_t(rowCount) * std::size_t(defs.size()));
        store.m_order.reserve(std::size_t(rowCount));
    }
    void row(const detail::WireCell* in) override
    {
        using K = detail::WireCell::Kind;
        const std::size_t n = store.m_fields;
        // While loading nothing is erased, so slots and natural rows run alike and the next slot
        // is the number of rows so far.
        const auto slot = std::uint32_t(store.m_order.size());
        store.m_order.push_back(slot);
        store.m_cells.resize(store.m_cells.size() + n);
        RowStore::Cell* out = store.m_cells.data() + std::size_t(slot) * n;
        for (std::size_t f = 0; f < n; ++f) {
            const detail::WireCell& c = in[f];
            RowStore::Cell& o = out[f];
            switch (c.kind) {
            // The resize above made empty cells, so a null needs no writing.
            case K::Null:
            case K::Value:
                break;
            case K::Text:
            case K::Bytes:
                // Only the place of the text is noted; it is decoded from UTF-8 when the value is
                // read.
                o.tag = c.kind == K::Text ? RowStore::Tag::PacketText : RowStore::Tag::PacketBytes;
                o.bits = std::uint64_t(c.offset);
                o.size = std::uint32_t(c.size);
                break;
            case K::Int:
                o.tag = RowStore::Tag::Int;
                o.bits = std::uint64_t(c.number);
                break;
            case K::Money:
                o.tag = RowStore::Tag::Money;
                o.bits = std::uint64_t(c.number);
                break;
            case K::Bool:
                o.tag = RowStore::Tag::Bool;
                o.bits = std::uint64_t(c.number);
                break;
            case K::DateTime:
                o.tag = RowStore::Tag::DateTime;
                o.bits = std::uint64_t(c.number);
                break;
            case K::Float:
                o.tag = RowStore::Tag::Float;
                std::memcpy(&o.bits, &c.real, 8);
                break;
            }
        }
    }
    QList<FieldDef> defs;
    RowStore store;
    const QByteArray& packet() const { return m_packet; }

private:
    QByteArray m_packet;
};

}   // namespace

// All state of a data set. The buffer counts only in the Edit and Insert states, and view only
// while useView is set. The indexes and the filter refer to fields by number, so both are made
// again whenever new field definitions come in.
struct DataSet::Impl {
    // Exists only to be watched: lifetime() hands out a weak pointer to it, which expires when the
    // data set is destroyed.
    std::shared_ptr<const int> alive = std::make_shared<const int>(0);
    QList<FieldDef> defs;
    QHash<QString, int> exactNames;
    // When names differ only in case, the first field keeps the folded name; the exact map is
    // asked first, so the others are still found by their own spelling.
    mutable QHash<QString, int> foldedNames;   // made on the first lookup that needs them
    mutable bool foldedBuilt = false;

    State state = State::Inactive;
    RowStore rows;   // posted rows in natural order

    // The cursor runs over `view` (natural row numbers in index order, filter applied) when an
    // index or a filter is in force, otherwise over the rows directly.
    bool useView = false;
    std::vector<int> view;
    int pos = -1;   // position of the current record in the cursor order; -1 when there is none
    bool eof = true;
    bool bof = true;

    std::vector<Value> buffer;   // the record being edited or inserted
    // Means something only in the Edit state, as insertAt does only in the Insert state.
    int editRow = -1;            // natural row being edited
    int insertAt = 0;            // natural position a new record goes to

    struct Index {
        QString name;
        QString fieldNames;
        std::vector<int> fields;
        bool descending = false;
    };
    std::vector<Index> indexes;
    int currentIndex = -1;

    QString filterText;
    bool filtered = false;
    std::optional<detail::Filter> filter;   // compiled while it is in force

    std::vector<qint64> autoIncNext;   // per field; next number of an AutoInc field

    // Counts nested disableControls calls. Changes meanwhile only set the two flags below.
    int disabled = 0;
    bool pendingStructure = false;
    bool pending = false;

    struct ListenerSlot {
        int id;
        Listener fn;
    };
    std::vector<ListenerSlot> listeners;
    // Kept apart because growing listeners during a notification could move the function that is
    // running.
    std::vector<ListenerSlot> addedWhileNotifying;
    int nextListenerId = 1;
    int notifying = 0;

    // ---- names
    void rebuildNames()
    {
        exactNames.clear();
        foldedNames.clear();
        foldedBuilt = false;
        for (int i = 0; i < defs.size(); ++i) addName(i);
    }

    void addName(int i)
    {
        exactNames.insert(defs[i].name, i);
        // Before the folded map is built there is nothing to add to; the first lookup that needs
        // it takes in all the names at once.
        if (foldedBuilt) addFolded(i);
    }

    void addFolded(int i) const
    {
        const QString folded = defs[i].name.toCaseFolded();
        if (!foldedNames.contains(folded)) foldedNames.insert(folded, i);
    }

    // New fields in place of the old: the name maps are made again only when the names changed
    // (a query run again answers the same columns).
    void takeFields(QList<FieldDef>&& fields)
    {
        // Two fields of the same name share one entry in exactNames, so the sizes differ and the
        // maps are made again.
        bool sameNames = fields.size() == defs.size() && exactNames.size() == defs.size();
        for (qsizetype i = 0; sameNames && i < fields.size(); ++i) sameNames = fields[i].name == defs[i].name;
        defs = std::move(fields);
        if (!sameNames) rebuildNames();
    }

    int fieldIndex(const QString& name) const
    {
        const auto it = exactNames.constFind(name);
        if (it != exactNames.cend()) return *it;
        // The names folded are made when a name is first asked in another case than its own.
        if (!foldedBuilt) {
            for (int i = 0; i < defs.size(); ++i) addFolded(i);
            foldedBuilt = true;
        }
        const auto f = foldedNames.constFind(name.toCaseFolded());
        return f != foldedNames.cend() ? *f : -1;
    }

    int requireField(const QString& name) const
    {
        const int i = fieldIndex(name);
        if (i < 0) raise(QStringLiteral("Field '%1' not found").arg(name));
        return i;
    }

    // ---- cursor helpers
    int count() const { return useView ? int(view.size()) : rows.rowCount(); }
    int naturalAt(int p) const { return useView ? view[std::size_t(p)] : p; }
    // Turns a natural row into a cursor position, or -1 when the filter hides the row. With a view
    // this searches from the front, so it costs time in proportion to the visible rows.
    int positionOf(int natural) const
    {
        if (natural < 0) return -1;
        if (!useView) return natural < rows.rowCount() ? natural : -1;
        const auto it = std::find(view.begin(), view.end(), natural);
        return it == view.end() ? -1 : int(it - view.begin());
    }
    bool editing() const { return state == State::Edit || state == State::Insert; }

    void requireActive() const
    {
        if (state == State::Inactive) raise(QStringLiteral("Cannot perform this operation on a closed dataset"));
    }

    Value currentValue(int f) const
    {
        // Reads the buffer while editing, so a value that was set is seen before it is posted.
        if (editing()) return buffer[std::size_t(f)];
        if (state == State::Inactive || pos < 0) return Value();
        return rows.value(naturalAt(pos), f);
    }

    // Recomputes the cursor order and puts the cursor on `keepNatural` when it is still
    // visible, otherwise on position `fallback` (clamped).
    void rebuildView(int keepNatural, int fallback)
    {
        const bool filterOn = filter && !filter->empty();
        // Without an index and a filter the view stays empty and cursor positions are the natural
        // row numbers themselves.
        useView = currentIndex >= 0 || filterOn;
        view.clear();
        if (useView) {
            const int n = rows.rowCount();
            view.reserve(std::size_t(n));
            // The filter reads posted values through the callback, so only the fields it asks for
            // are made into values.
            for (int i = 0; i < n; ++i)
                if (!filterOn || filter->matches([&](int f) { return rows.value(i, f); })) view.push_back(i);
            if (currentIndex >= 0) {
                const Index& ix = indexes[std::size_t(currentIndex)];
                // Each key is made once, not at every comparison.
                std::vector<std::vector<Value>> keys(ix.fields.size());
                for (std::size_t k = 0; k < ix.fields.size(); ++k) {
                    // Sized for all rows, not just the visible ones, so the sort can look a key up
                    // directly by natural row number. Only rows in the view get their keys filled
                    // in.
                    keys[k].resize(std::size_t(n));
                    for (int row : view) keys[k][std::size_t(row)] = rows.value(row, ix.fields[k]);
                }
                // Stable: rows with equal keys keep their natural order, in both directions.
                std::stable_sort(view.begin(), view.end(), [&](int a, int b) {
                    for (const auto& key : keys) {
                        const int c = compareValues(key[std::size_t(a)], key[std::size_t(b)]);
                        // Turns the comparison round instead of reversing the sorted list, which
                        // would reverse equal rows too. Keys 5, 7, 5 in rows 0, 1, 2 give 0, 2, 1
                        // ascending and 1, 0, 2 descending.
                        if (c != 0) return ix.descending ? c > 0 : c < 0;
                    }
                    return false;
                });
            }
        }
        const int n = count();
        int p = positionOf(keepNatural);
        // When the kept row is hidden, a fallback of 4 with three rows left becomes 2, the last
        // row; without rows there is no position.
        if (p < 0) p = n == 0 ? -1 : std::clamp(fallback, 0, n - 1);
        pos = p;
        // With rows left the flags stay as they were, and callers that want them otherwise set
        // them afterwards.
        if (n == 0) eof = bof = true;
    }

    // Indexes name their fields; after new definitions they are found by name again, and an
    // index whose fields are gone is dropped.
    void resolveIndexes()
    {
        for (auto it = indexes.begin(); it != indexes.end();) {
            std::vector<int> fields;
            bool ok = true;
            for (const QString& name : it->fieldNames.split(u';', Qt::SkipEmptyParts)) {
                const int f = fieldIndex(name.trimmed());
                if (f < 0) {
                    ok = false;
                    break;
                }
                fields.push_back(f);
            }
            const int at = int(it - indexes.begin());
            if (ok) {
                it->fields = std::move(fields);
                ++it;
                continue;
            }
            // Keeps the current index on the same entry while others go: with index 2 current,
            // dropping entry 0 makes it 1. If the current index itself goes, the rows fall back to
            // natural order.
            if (currentIndex == at) currentIndex = -1;
            else if (currentIndex > at) --currentIndex;
            it = indexes.erase(it);
        }
    }

    void compileFilter()
    {
        // The old filter is dropped first, so when compile throws no filter is in force and all
        // rows show.
        filter.reset();
        if (!filtered || filterText.trimmed().isEmpty()) return;
        filter = detail::Filter::compile(filterText, defs, [this](const QString& n) { return fieldIndex(n); });
    }

    // Browse state on the rows just put in place: numbering, indexes, filter and cursor
    // follow them. A filter that no longer compiles is reported after the set is open.
    void openOnRows()
    {
        state = State::Browse;
        buffer.clear();
        // Numbering, indexes and filter work on the new fields and rows, and rebuildView needs the
        // index fields and the filter, so it comes after them. The listeners hear of the new
        // structure before a filter error is thrown, when the set is open and usable.
        resetAutoInc();
        resolveIndexes();
        std::optional<DataSetError> filterError;
        try {
            compileFilter();
        } catch (const DataSetError& e) {
            filterError = e;
        }
        rebuildView(-1, 0);
        moveFirst();
        notify(Change::Structure);
        if (filterError) throw *filterError;
    }

    void resetAutoInc()
    {
        autoIncNext.assign(std::size_t(defs.size()), 1);
        for (int f = 0; f < defs.size(); ++f) {
            if (defs[f].type != FieldType::AutoInc) continue;
            // The next number is one above the highest in the column: 3 and 7 give 8. With no
            // rows, or only numbers below 1, it starts at 1.
            qint64 next = 1;
            for (int r = 0; r < rows.rowCount(); ++r) {
                const Value v = rows.value(r, f);
                if (const auto* i = v.getIf<qint64>()) next = std::max(next, *i + 1);
            }
            autoIncNext[std::size_t(f)] = next;
        }
    }

    void numberAutoInc(std::vector<Value>& r)
    {
        for (int f = 0; f < defs.size(); ++f) {
            if (defs[f].type != FieldType::AutoInc) continue;
            auto& next = autoIncNext[std::size_t(f)];
            // Only a null field gets a number. With 8 as the next, a given 20 moves it to 21 so
            // that 20 is not given out again, and a given 5 leaves it at 8.
            if (r[std::size_t(f)].isNull()) r[std::size_t(f)] = Value(next++);
            else if (const auto* i = r[std::size_t(f)].getIf<qint64>(); i && *i >= next) next = *i + 1;
        }
    }

    void moveFirst()
    {
        pos = count() > 0 ? 0 : -1;
        bof = true;
        eof = count() == 0;
    }

    // ---- listeners
    void notify(Change c)
    {
        // Remembers only that something changed and whether the structure did; enableControls
        // makes one notification of it.
        if (disabled > 0) {
            pending = true;
            if (c == Change::Structure) pendingStructure = true;
            return;
        }
        // A listener can change the data set and so start another notification inside this one.
        // The count makes only the outermost one tidy up the list, while no loop is running over
        // it.
        ++notifying;
        // A listener may remove itself (its slot's id becomes 0, the slot stays until the
        // outermost notification ends) or add another (held aside until then).
        for (std::size_t i = 0; i < listeners.size(); ++i)
            if (listeners[i].id != 0) listeners[i].fn(c);
        if (--notifying == 0) {
            std::erase_if(listeners, [](const ListenerSlot& s) { return s.id == 0; });
            for (auto& s : addedWhileNotifying) listeners.push_back(std::move(s));
            addedWhileNotifying.clear();
        }
    }
};

// ---------------------------------------------------------------- Field

const FieldDef& Field::def() const
{
    // Checked at every use, because a Field holds only a number and the definitions may have
    // changed since it was made.
    if (m_index < 0 || m_index >= m_ds->d->defs.size())
        raise(QStringLiteral("Field index %1 out of range").arg(m_index));
    return m_ds->d->defs[m_index];
}

Value Field::value() const
{
    def();
    return m_ds->value(m_index);
}

void Field::setValue(const Value& v)
{
    auto& d = *m_ds->d;
    const FieldDef& fd = def();
    if (!d.editing()) raiseNotEditing();
    // The conversion throws before anything is assigned, so a refused value leaves the old one in
    // the buffer and the listeners are not called.
    d.buffer[std::size_t(m_index)] = convertForField(fd, v);
    d.notify(DataSet::Change::Record);
}

// ---------------------------------------------------------------- DataSet

DataSet::DataSet() : d(std::make_unique<Impl>()) {}
DataSet::~DataSet() = default;

void DataSet::addFieldDef(const QString& name, FieldType type, int size)
{
    if (d->state != State::Inactive) raise(QStringLiteral("Cannot perform this operation on an open dataset"));
    // The lookup ignores case, so "Code" and "CODE" count as the same name here.
    if (d->fieldIndex(name) >= 0) raise(QStringLiteral("Duplicate field name '%1'").arg(name));
    d->defs.append(FieldDef{name, type, size});
    d->addName(int(d->defs.size() - 1));
}

void DataSet::clearFieldDefs()
{
    if (d->state != State::Inactive) raise(QStringLiteral("Cannot perform this operation on an open dataset"));
    d->defs.clear();
    d->rebuildNames();
}

const QList<FieldDef>& DataSet::fieldDefs() const { return d->defs; }

void DataSet::createDataSet()
{
    // Starts with no rows, also when the set was already open; the field definitions stay.
    d->rows.reset(int(d->defs.size()));
    d->openOnRows();
}

// Drops the rows, the indexes and a pending edit without posting it. The field definitions, the
// filter text and the filtered flag stay, so the filter is compiled again when the set is next
// opened.
void DataSet::close()
{
    d->state = State::Inactive;
    d->rows.reset(int(d->defs.size()));
    d->buffer.clear();
    d->indexes.clear();
    d->currentIndex = -1;
    d->filter.reset();
    d->useView = false;
    d->view.clear();
    d->pos = -1;
    d->eof = d->bof = true;
    d->notify(Change::Structure);
}

bool DataSet::active() const { return d->state != State::Inactive; }
DataSet::State DataSet::state() const { return d->state; }

int DataSet::fieldCount() const { return int(d->defs.size()); }
int DataSet::fieldIndex(const QString& name) const { return d->fieldIndex(name); }

Field DataSet::field(int index)
{
    if (index < 0 || index >= d->defs.size()) raise(QStringLiteral("Field index %1 out of range").arg(index));
    return Field(this, index);
}

Field DataSet::fieldByName(const QString& name) { return Field(this, d->requireField(name)); }

int DataSet::recordCount() const { return d->state == State::Inactive ? 0 : d->count(); }
// Counts from 1 in cursor order; 0 means that there is no current record.
int DataSet::recNo() const { return d->state == State::Inactive ? 0 : d->pos + 1; }

void DataSet::setRecNo(int recNo)
{
    d->requireActive();
    // Posting comes before the count is taken, because a posted record can add a row or vanish
    // behind the filter.
    if (d->editing()) post();
    const int n = d->count();
    if (n == 0) return;
    // A number out of range goes to the nearest end: with 5 rows, 99 gives position 4 and 0 gives
    // position 0.
    d->pos = std::clamp(recNo, 1, n) - 1;
    d->eof = d->bof = false;
    d->notify(Change::Scroll);
}

void DataSet::first()
{
    d->requireActive();
    if (d->editing()) post();
    d->moveFirst();
    d->notify(Change::Scroll);
}

void DataSet::last()
{
    d->requireActive();
    if (d->editing()) post();
    const int n = d->count();
    // Gives -1 for an empty set, the mark for no current record.
    d->pos = n - 1;
    d->eof = true;
    d->bof = n == 0;
    d->notify(Change::Scroll);
}

void DataSet::next()
{
    d->requireActive();
    if (d->editing()) post();
    if (d->eof) return;
    d->bof = false;
    // The cursor stays on the last row when there is no next one and only eof is set. With three
    // rows the third call from the first row sets it, so a loop until eof has seen the last row.
    if (d->pos + 1 < d->count()) ++d->pos;
    else d->eof = true;
    d->notify(Change::Scroll);
}

void DataSet::prior()
{
    d->requireActive();
    if (d->editing()) post();
    if (d->bof) return;
    d->eof = false;
    // The mirror of next: on the first row the position stays at 0 and bof is set by one further
    // call.
    if (d->pos > 0) --d->pos;
    else d->bof = true;
    d->notify(Change::Scroll);
}

bool DataSet::eof() const { return d->state == State::Inactive || d->eof; }
bool DataSet::bof() const { return d->state == State::Inactive || d->bof; }

bool DataSet::locate(const QString& fieldName, const Value& value, bool caseInsensitive)
{
    d->requireActive();
    const int f = d->requireField(fieldName);
    if (d->editing()) post();
    const FieldDef& def = d->defs[f];
    const bool text = isTextType(def.type);
    QString wantText;
    Value want;
    // Text fields are compared as text, where case can be ignored. For the others the wanted value
    // is converted as an assignment would do it, so "12" finds 12 in an Integer field.
    if (text) {
        wantText = value.toString();
    } else {
        try {
            want = convertForField(def, value);
        } catch (const DataSetError&) {
            return false;   // a value the field cannot hold matches no row
        }
    }
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const int n = d->count();
    // Searches the visible rows from the top in cursor order, wherever the cursor is. Without a
    // hit the cursor and its flags stay put, though a pending edit has been posted by then.
    for (int p = 0; p < n; ++p) {
        const Value cell = d->rows.value(d->naturalAt(p), f);
        bool hit;
        if (text) {
            // A null text field is found by "" as well, as the filter treats it.
            hit = value.isNull() ? cell.isNull() : QString::compare(cell.toString(), wantText, cs) == 0;
        } else {
            hit = cell == want;
        }
        if (hit) {
            d->pos = p;
            d->eof = d->bof = false;
            d->notify(Change::Scroll);
            return true;
        }
    }
    return false;
}

void DataSet::append()
{
    d->requireActive();
    if (d->editing()) post();
    d->buffer.assign(std::size_t(d->defs.size()), Value());
    // The new record lives only in the buffer until post, which puts it after the last natural
    // row, also when an index shows another order.
    d->insertAt = d->rows.rowCount();
    d->state = State::Insert;
    d->notify(Change::Record);
}

void DataSet::insert()
{
    d->requireActive();
    if (d->editing()) post();
    d->buffer.assign(std::size_t(d->defs.size()), Value());
    // Goes in front of the current record in natural order; without a current record it goes to
    // the end.
    d->insertAt = d->pos >= 0 ? d->naturalAt(d->pos) : d->rows.rowCount();
    d->state = State::Insert;
    d->notify(Change::Record);
}

void DataSet::edit()
{
    d->requireActive();
    if (d->editing()) return;
    // Editing an empty data set starts a new record, as the classic data set does.
    if (d->count() == 0) {
        append();
        return;
    }
    d->editRow = d->naturalAt(d->pos);
    // Works on a copy, so cancel only has to drop the buffer.
    d->rows.readRow(d->editRow, d->buffer);
    d->state = State::Edit;
    d->notify(Change::Record);
}

void DataSet::post()
{
    d->requireActive();
    if (!d->editing()) raiseNotEditing();
    if (d->state == State::Insert) {
        // Numbers are given when the record is posted, so a cancelled insert uses none up.
        d->numberAutoInc(d->buffer);
        const int at = d->insertAt;
        d->rows.insertRow(at, d->buffer);
        d->buffer.clear();
        d->state = State::Browse;
        // The insert moved the natural numbers of the rows behind it, so the old view no longer
        // fits and is made again. The new record stays current if the filter shows it; otherwise
        // the cursor stays near its old position.
        if (d->useView) d->rebuildView(at, d->pos);
        else d->pos = at;
        d->eof = d->bof = false;
        // The filter can hide the new record and leave nothing visible, and then both ends are
        // reached.
        if (d->count() == 0) d->eof = d->bof = true;
        d->notify(Change::Data);
        return;
    }
    d->numberAutoInc(d->buffer);
    const int row = d->editRow;
    d->rows.writeRow(row, d->buffer);
    d->buffer.clear();
    d->state = State::Browse;
    // With an index or a filter the changed record may move or disappear, so listeners are told
    // that the data changed. Without them only this one record did.
    if (d->useView) {
        d->rebuildView(row, d->pos);
        d->notify(Change::Data);
    } else {
        d->notify(Change::Record);
    }
}

void DataSet::cancel()
{
    // Starting an insert does not move pos, so after cancel the cursor is on the record it was on
    // before. The row store was not touched either.
    if (!d->editing()) return;
    d->buffer.clear();
    d->state = State::Browse;
    d->notify(Change::Record);
}

void DataSet::deleteRecord()
{
    d->requireActive();
    // A record being inserted is not among the rows yet, so dropping the buffer is all there is to
    // delete.
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    const int n = d->count();
    if (n == 0) raise(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // An edit of the record is dropped and not posted, since its row goes anyway.
    d->buffer.clear();
    d->state = State::Browse;
    const int p = d->pos;
    // Taken before the erase, while the view and the rows still agree.
    const int natural = d->naturalAt(p);
    d->rows.eraseRow(natural);
    if (d->useView) {
        // Removing one row keeps the order of the others: drop it and renumber the rest.
        d->view.erase(d->view.begin() + p);
        // Natural numbers above the erased row move down by one: in a view {4, 1, 0}, deleting row
        // 1 leaves {4, 0}, which becomes {3, 0}.
        for (int& v : d->view)
            if (v > natural) --v;
    }
    const int left = n - 1;
    if (left == 0) {
        d->pos = -1;
        d->eof = d->bof = true;
    } else if (p >= left) {
        // The last row went: the cursor shows the new last row and Eof is set, so that a walk
        // that deletes as it goes ends here instead of deleting the row before.
        d->pos = left - 1;
        d->eof = true;
        d->bof = false;
    } else {
        // The record after the deleted one has moved into this position and becomes the current
        // one.
        d->pos = p;
        d->eof = d->bof = false;
    }
    d->notify(Change::Data);
}

void DataSet::emptyDataSet()
{
    d->requireActive();
    d->buffer.clear();
    d->state = State::Browse;
    // The field definitions, the indexes and the filter stay in force. The next AutoInc numbers
    // are kept too, so numbering goes on where it was.
    d->rows.reset(int(d->defs.size()));
    d->view.clear();
    d->pos = -1;
    d->eof = d->bof = true;
    d->notify(Change::Data);
}

Value DataSet::value(int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= d->defs.size())
        raise(QStringLiteral("Field index %1 out of range").arg(fieldIndex));
    return d->currentValue(fieldIndex);
}

Value DataSet::value(const QString& fieldName) const { return value(d->requireField(fieldName)); }

Value DataSet::valueIfAny(const QString& fieldName) const
{
    const int f = fieldIndex(fieldName);
    // A missing field reads as null here, where value() raises an error.
    return f < 0 ? Value() : value(f);
}

Value DataSet::valueAt(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= d->defs.size())
        raise(QStringLiteral("Field index %1 out of range").arg(fieldIndex));
    // The row counts from 0 in cursor order, one less than recNo. It reads posted rows without
    // moving the cursor, so values still in the edit buffer do not show; a row out of range reads
    // as null.
    if (d->state == State::Inactive || row < 0 || row >= d->count()) return Value();
    return d->rows.value(d->naturalAt(row), fieldIndex);
}

void DataSet::setValue(const QString& fieldName, const Value& v) { fieldByName(fieldName).setValue(v); }

QByteArray DataSet::data() const
{
    if (d->state == State::Inactive) return QByteArray();
    // All posted rows go out in natural order, whatever the index and the filter show. An edit
    // that is not posted is not in the packet.
    return d->rows.encode(d->defs);
}

void DataSet::setData(const QByteArray& packet)
{
    if (packet.isEmpty()) {
        close();
        return;
    }
    RowLoader loaded(packet);
    detail::scan(packet, loaded);   // throws before anything changes
    // Fields and rows are replaced as a pair before openOnRows looks at either. The indexes are
    // not dropped as in close: they are found again by name, so a query run again keeps its order.
    // A pending edit is lost.
    d->takeFields(std::move(loaded.defs));
    d->rows = std::move(loaded.store);
    d->openOnRows();
}

void DataSet::addIndex(const QString& name, const QString& fieldNames, bool descending)
{
    // The index is put together completely before the list is touched, so an unknown field or an
    // empty field list raises an error and leaves the indexes as they were.
    Impl::Index ix;
    ix.name = name;
    ix.fieldNames = fieldNames;
    ix.descending = descending;
    for (const QString& f : fieldNames.split(u';', Qt::SkipEmptyParts))
        ix.fields.push_back(d->requireField(f.trimmed()));
    if (ix.fields.empty()) raise(QStringLiteral("Index '%1' has no fields").arg(name));
    for (std::size_t i = 0; i < d->indexes.size(); ++i) {
        if (d->indexes[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            d->indexes[i] = std::move(ix);
            // An index replaced under its own name can be the current one; then the rows are
            // sorted anew and the current record is kept. A new name is only added and takes
            // effect through setIndexName.
            if (d->currentIndex == int(i) && d->state != State::Inactive) {
                const int keep = d->pos >= 0 ? d->naturalAt(d->pos) : -1;
                d->rebuildView(keep, d->pos);
                d->notify(Change::Index);
            }
            return;
        }
    }
    d->indexes.push_back(std::move(ix));
}

void DataSet::deleteIndex(const QString& name)
{
    for (std::size_t i = 0; i < d->indexes.size(); ++i) {
        if (d->indexes[i].name.compare(name, Qt::CaseInsensitive) != 0) continue;
        const bool wasCurrent = d->currentIndex == int(i);
        // A current index is switched off while it is still in the list, which also puts the view
        // back. Otherwise the number of the current index follows the shift: 3 becomes 2 when
        // entry 1 goes.
        if (wasCurrent) setIndexName(QString());
        else if (d->currentIndex > int(i)) --d->currentIndex;
        d->indexes.erase(d->indexes.begin() + std::ptrdiff_t(i));
        return;
    }
    raise(QStringLiteral("Index '%1' not found").arg(name));
}

void DataSet::setIndexName(const QString& name)
{
    int found = -1;
    // The name is looked up before a pending edit is posted, so an unknown one raises an error
    // without side effects. An empty name means natural order.
    if (!name.isEmpty()) {
        for (std::size_t i = 0; i < d->indexes.size(); ++i)
            if (d->indexes[i].name.compare(name, Qt::CaseInsensitive) == 0) found = int(i);
        if (found < 0) raise(QStringLiteral("Index '%1' not found").arg(name));
    }
    if (d->editing()) post();
    if (found == d->currentIndex) return;
    d->currentIndex = found;
    if (d->state != State::Inactive) {
        // The current record stays current in the new order.
        const int keep = d->pos >= 0 ? d->naturalAt(d->pos) : -1;
        d->rebuildView(keep, 0);
        d->notify(Change::Index);
    }
}

QString DataSet::indexName() const
{
    return d->currentIndex >= 0 ? d->indexes[std::size_t(d->currentIndex)].name : QString();
}

QString DataSet::indexFieldNames() const
{
    return d->currentIndex >= 0 ? d->indexes[std::size_t(d->currentIndex)].fieldNames : QString();
}

namespace {

void applyFilter(DataSet& ds, DataSet::Impl& d, const std::function<void()>& change)
{
    // The edit is posted while the old filter still holds, because post may make the view again
    // with it.
    if (d.editing()) ds.post();
    change();
    if (d.state == DataSet::State::Inactive) {
        // A closed set only keeps the text and the flag; the filter is compiled when the set
        // opens.
        d.filter.reset();
        return;
    }
    std::optional<DataSetError> error;
    try {
        d.compileFilter();
    } catch (const DataSetError& e) {
        error = e;
    }
    // Also runs after a failed compile, with no filter in force, so the view does not keep rows
    // chosen by the old expression. The error is thrown last, when the view and the cursor agree
    // again and the listeners have been told.
    d.rebuildView(-1, 0);
    d.moveFirst();
    d.notify(DataSet::Change::Index);
    if (error) throw *error;
}

}   // namespace

void DataSet::setFilter(const QString& expr)
{
    // The same text again does nothing at all: a pending edit stays open and the cursor stays put.
    if (expr == d->filterText) return;
    applyFilter(*this, *d, [&] { d->filterText = expr; });
}

QString DataSet::filter() const { return d->filterText; }

void DataSet::setFiltered(bool on)
{
    if (on == d->filtered) return;
    applyFilter(*this, *d, [&] { d->filtered = on; });
}

bool DataSet::filtered() const { return d->filtered; }

void DataSet::disableControls() { ++d->disabled; }

void DataSet::enableControls()
{
    // A call without a matching disableControls is ignored, so the count cannot go below 0.
    if (d->disabled == 0) return;
    if (--d->disabled > 0 || !d->pending) return;
    // Everything held back becomes one notification: Structure if there was such a change,
    // otherwise Data, even when only the cursor moved.
    const Change c = d->pendingStructure ? Change::Structure : Change::Data;
    // Cleared before the listeners run, since one of them may disable controls and cause new
    // changes to be held back.
    d->pending = d->pendingStructure = false;
    d->notify(c);
}

bool DataSet::controlsDisabled() const { return d->disabled > 0; }

int DataSet::addListener(Listener l)
{
    const int id = d->nextListenerId++;
    // During a notification the new listener waits in the second list, so it does not hear of the
    // change in progress.
    if (d->notifying > 0) d->addedWhileNotifying.push_back({id, std::move(l)});
    else d->listeners.push_back({id, std::move(l)});
    return id;
}

std::weak_ptr<const void> DataSet::lifetime() const { return d->alive; }

void DataSet::removeListener(int id)
{
    // A listener that was added and removed during the same notification is still in the waiting
    // list and goes from there without ever being called.
    std::erase_if(d->addedWhileNotifying, [id](const Impl::ListenerSlot& s) { return s.id == id; });
    for (auto& s : d->listeners) {
        if (s.id != id) continue;
        if (d->notifying > 0) s.id = 0;   // erased when the notification ends; the function may be running
        else std::erase_if(d->listeners, [id](const Impl::ListenerSlot& x) { return x.id == id; });
        return;
    }
}

}   // namespace qm
