#pragma once
// An in-memory table with field definitions, a cursor and edit states, in place of the
// client data sets every list and document of the system works on. Its whole content
// travels as one packet (see PacketCodec.h).
#include "platform/dataset/Value.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qm {

enum class FieldType : std::uint8_t {
    String,       // String(n): size = n characters
    WideString,   // WideString(n)
    Memo,         // long text, no size
    Integer,
    SmallInt,
    Float,
    Currency,
    Boolean,
    Date,
    DateTime,
    Blob,
    AutoInc,   // Integer, numbered 1, 2, ... on post of a new record when left null
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    friend bool operator==(const FieldDef&, const FieldDef&) = default;
};

class DataSetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataSet;

// A field of the current record, as FieldByName gives it.
class Field {
public:
    Field(DataSet* ds, int index) : m_ds(ds), m_index(index) {}
    const FieldDef& def() const;
    const QString& name() const { return def().name; }
    int index() const { return m_index; }
    Value value() const;
    bool isNull() const { return value().isNull(); }
    QString asString() const { return value().toString(); }
    qint64 asInteger() const { return value().toInt(); }
    double asFloat() const { return value().toDouble(); }
    Currency asCurrency() const { return value().toCurrency(); }
    bool asBoolean() const { return value().toBool(); }
    QDateTime asDateTime() const { return value().toDateTime(); }
    // Needs the data set in Edit or Insert state; the value is converted to the field's type
    // (text "12.5" into a Float field, 1 into a Boolean, ...). Throws DataSetError when it cannot.
    // Blank text clears a non-text field. A String(n)/WideString(n) field keeps the first n
    // characters of a longer text, as the classic fields do; the rest is dropped.
    void setValue(const Value& v);
    void clear() { setValue(Value()); }

private:
    DataSet* m_ds;
    int m_index;
};

class DataSet {
public:
    enum class State : std::uint8_t { Inactive, Browse, Edit, Insert };
    // What a listener is told. Structure: definitions or the whole content replaced (create,
    // close, setData). Data: rows added, removed or reordered (post of a new record, delete,
    // empty, the end of a disableControls bracket). Record: the current record's values or
    // state changed (edit, a field set, post of an edit, cancel). Scroll: the cursor moved.
    // Index: the order or the filter changed.
    enum class Change : std::uint8_t { Structure, Data, Record, Scroll, Index };
    using Listener = std::function<void(Change)>;

    DataSet();
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    // ---- definitions
    void addFieldDef(const QString& name, FieldType type, int size = 0);   // FieldDefs.Add
    void clearFieldDefs();                                                 // only while inactive
    const QList<FieldDef>& fieldDefs() const;
    void createDataSet();   // opens empty with the current definitions
    void close();           // back to inactive; rows and index dropped, definitions kept
    bool active() const;
    State state() const;

    int fieldCount() const;
    int fieldIndex(const QString& name) const;   // case-insensitive, -1 when absent
    Field field(int index);
    Field fieldByName(const QString& name);   // throws DataSetError "Field 'x' not found"
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // ---- cursor (over the rows in index order, with the filter applied). Moving the cursor
    // posts a pending edit. Moves on a closed data set throw DataSetError; reading a value there,
    // or on an empty set, gives null.
    int recordCount() const;
    int recNo() const;   // 1-based; 0 when empty
    void setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const { return recordCount() == 0; }
    // Moves to the first row whose field equals value (text compared exactly, or without regard to
    // case when caseInsensitive); returns false and stays put when none. A value for a field of
    // another type is converted first ("2" finds 2); one it cannot take finds nothing. "" also
    // finds a null text.
    bool locate(const QString& fieldName, const Value& value, bool caseInsensitive = false);

    // ---- editing
    void append();   // new record after the last; state Insert
    void insert();   // new record before the current; state Insert
    void edit();     // state Edit on the current record; on an empty set, append()
    void post();     // ends Insert/Edit; outside them throws DataSetError
    void cancel();
    // Delete: the cursor moves to the next row; deleting the last row moves it to the new last
    // row and sets Eof, so that a walk that deletes as it goes ends there.
    void deleteRecord();
    void emptyDataSet();   // all rows gone, definitions kept

    // Shorthand for the current record.
    Value value(int fieldIndex) const;
    Value value(const QString& fieldName) const;
    // The current record's value, or null when the data set has no such field: for reading
    // rows of queries that may or may not give a column.
    Value valueIfAny(const QString& fieldName) const;
    void setValue(const QString& fieldName, const Value& v);   // Field::setValue
    // The posted value of row `row` (0-based, in cursor order: index and filter applied)
    // without moving the cursor, as a grid reads the rows it paints. A record being edited or
    // inserted is not seen here until it is posted. Null when the row is out of range or the
    // data set is closed; a field index out of range throws DataSetError.
    Value valueAt(int row, int fieldIndex) const;

    // ---- whole content as one packet
    // The posted rows in natural order; an empty data set still gives its definitions, a
    // closed one gives an empty array.
    QByteArray data() const;
    // Replaces definitions and rows; cursor on first. A bad packet throws PacketError and leaves
    // the data set as it was. An empty array closes the data set. The current index stays when
    // its fields are still there; the filter stays.
    void setData(const QByteArray& packet);

    // ---- index ("px" of the grid sort): one index at a time, over one or more fields.
    // Nulls sort first ascending and last descending; texts in exact (UTF-16, case-sensitive)
    // order; rows with equal keys keep their natural order in both directions. Adding an index
    // under a name that exists replaces it. Changing the index keeps the current record.
    void addIndex(const QString& name, const QString& fieldNames /* "a;b" */, bool descending = false);
    void deleteIndex(const QString& name);
    void setIndexName(const QString& name);   // "" = natural order
    QString indexName() const;
    QString indexFieldNames() const;

    // ---- filter: "field=value", "field<>value" (also <, <=, >, >=), joined with "and"/"or",
    // parentheses allowed; values quoted 'x' or numbers. Grammar and null rule: Filter.h.
    // Changing the filter or switching it on or off moves to the first row.
    void setFilter(const QString& expr);
    QString filter() const;
    void setFiltered(bool on);
    bool filtered() const;

    // ---- grid controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;
    int addListener(Listener l);   // returns an id for removeListener
    void removeListener(int id);
    // Expires when the data set is destroyed: a listener that may outlive it (a grid whose
    // form destroys its data-set members before its child widgets) checks it before removing
    // itself.
    std::weak_ptr<const void> lifetime() const;

    struct Impl;

private:
    friend class Field;
    std::unique_ptr<Impl> d;
};

// Keeps grid controls quiet while code walks a data set; restores them on every path.
class ControlsDisabled {
public:
    explicit ControlsDisabled(DataSet& ds) : m_ds(ds) { m_ds.disableControls(); }
    ~ControlsDisabled() { m_ds.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    DataSet& m_ds;
};

}   // namespace qm
