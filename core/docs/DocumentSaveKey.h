#pragma once
// The key a document is saved under (the forms' Save_Key, the counter's POS_Key) and the one
// rule all three programs follow when a save's answer is lost. The key stays while what the
// form sends stays the same, so that a save sent again unchanged is booked once; anything sent
// that differs (a line, a quantity, a price, the partner, the payment) gets a new key, and so
// does every new document. The content is compared as the server compares it (contentDigest).
//
// A lost answer (the link broke inside the call) does not mean nothing was booked. Before
// anything else the save is sent again, the same packets under the same key: booked before,
// the server answers its number and books nothing; not booked, it books now. Either way the
// operator is told "该单据已经保存，单号：…" and the program goes on as after a save. When the
// server cannot be reached for that, the operator is told that the outcome is unknown and the
// key is kept whatever the form sends next: unchanged, the server answers the number; changed,
// it answers that the key booked other content before (kSavedBeforeWithOtherContent) and its
// number, so that the earlier save is told and stands, and the job is never booked twice.
#include "platform/dataset/DataSet.h"

#include <QString>
#include <functional>
#include <vector>

namespace qm::docs {

struct KeyedSave {
    enum class End {
        Saved,      // booked, now or by an earlier attempt; number holds it
        Refused,    // the server refused and booked nothing: result and Result_Str for the caller to show
        NotSaved,   // nothing answered (told already); the document stays for another attempt
    };
    End end = End::NotSaved;
    int result = 0;
    QString number;
    // Saved: the number is an earlier attempt's whose content differs from what was sent now, so
    // the screen's figures are not the booked document's (print it as stored, send no SMS of them).
    bool otherContent = false;
};

// The rule above around one save. send makes the server call with the packets under the key
// (the same packets each time it is called) and returns the result, the number in *number.
// *outcomeUnknown is the key's state, in and out: true while an attempt under it has an unknown
// outcome.
KeyedSave saveUnderKey(bool* outcomeUnknown, const std::function<int(QString* number)>& send);

// "该单据已经保存，单号：…": the earlier save stands.
QString savedBeforeText(const QString& number);

class DocumentSaveKey {
public:
    // The key for these packets: the one kept while their content is the one it was made for,
    // or while the outcome of a save under it is unknown; otherwise a new one.
    QString forContent(const std::vector<const DataSet*>& packets);
    // The document was saved, or another one begun: the next save gets a new key.
    void clear();
    QString current() const { return m_key; }
    bool outcomeUnknown() const { return m_outcomeUnknown; }
    // saveUnderKey with this key's state.
    KeyedSave save(const std::function<int(QString* number)>& send) { return saveUnderKey(&m_outcomeUnknown, send); }

private:
    QString m_key;
    QString m_content;
    bool m_outcomeUnknown = false;
};

}   // namespace qm::docs
