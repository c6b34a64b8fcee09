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
    String,      // String(n): size = n characters
    WideString,  // WideString(n)
    Memo,        // long text, no size
    Integer,
    SmallInt,
    Float,
    Currency,
    Boolean,
    Date,
    DateTime,
    Blob,
    AutoInc,     // Integer, numbered 1, 2, ... on post of a new record when left null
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
    void setValue(const Value& v);
    void clear() { setValue(Value()); }

private:
    DataSet* m_ds;
    int m_index;
};

class DataSet {
public:
    enum class State : std::uint8_t { Inactive, Browse, Edit, Insert };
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
    void createDataSet();            // opens empty with the current definitions
    void close();                    // back to inactive; rows and index dropped, definitions kept
    bool active() const;
    State state() const;

    int fieldCount() const;
    int fieldIndex(const QString& name) const;   // case-insensitive, -1 when absent
    Field field(int index);
    Field fieldByName(const QString& name);      // throws DataSetError "Field 'x' not found"
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // ---- cursor (over the rows in index order, with the filter applied)
    int recordCount() const;
    int recNo() const;               // 1-based; 0 when empty
    void setRecNo(int recNo);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const;
    bool bof() const;
    bool isEmpty() const { return recordCount() == 0; }
    // Moves to the first row whose field equals value (text compared exactly, or without regard to
    // case when caseInsensitive); returns false and stays put when none.
    bool locate(const QString& fieldName, const Value& value, bool caseInsensitive = false);

    // ---- editing
    void append();                   // new record after the last; state Insert
    void insert();                   // new record before the current; state Insert
    void edit();                     // state Edit on the current record
    void post();                     // ends Insert/Edit
    void cancel();
    void deleteRecord();             // Delete
    void emptyDataSet();             // all rows gone, definitions kept

    // Shorthand for the current record.
    Value value(int fieldIndex) const;
    Value value(const QString& fieldName) const;
    void setValue(const QString& fieldName, const Value& v);  // Field::setValue

    // ---- whole content as one packet
    QByteArray data() const;          // empty data set still gives its definitions
    void setData(const QByteArray& packet);  // replaces definitions and rows; throws PacketError on a bad packet; cursor on first

    // ---- index ("px" of the grid sort): one index at a time, over one or more fields
    void addIndex(const QString& name, const QString& fieldNames /* "a;b" */, bool descending = false);
    void deleteIndex(const QString& name);
    void setIndexName(const QString& name);   // "" = natural order
    QString indexName() const;
    QString indexFieldNames() const;
    bool indexDescending() const;

    // ---- filter: "field=value", "field<>value", joined with " and "; values quoted 'x' or numbers
    void setFilter(const QString& expr);
    QString filter() const;
    void setFiltered(bool on);
    bool filtered() const;

    // ---- grid controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;
    int addListener(Listener l);      // returns an id for removeListener
    void removeListener(int id);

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

} // namespace qm
