#pragma once
// The key a document form sends a document under (Save_Key). It stays while what the form
// sends stays the same, so that a save whose answer was lost, sent again unchanged, is booked
// once; anything sent that differs (a line, a quantity, a price, the partner, the payment)
// gets a new key, and so does every new document. The content is compared as the server
// compares it (contentDigest).
#include "platform/dataset/DataSet.h"

#include <QString>
#include <vector>

namespace qm::docs {

class DocumentSaveKey {
public:
    // The key for these packets: the one kept while their content is the one it was made for,
    // otherwise a new one.
    QString forContent(const std::vector<const DataSet*>& packets);
    // The document was saved, or another one begun: the next save gets a new key.
    void clear();
    QString current() const { return m_key; }

private:
    QString m_key;
    QString m_content;
};

} // namespace qm::docs
