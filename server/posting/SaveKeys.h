#pragma once
// The one rule of every booking method that carries a save key (the back office's Save_Key,
// the counter's POS_Key): a key belongs to one content. The first save under a key books and
// keeps the key with the number and a digest of what it booked (contentDigest), in the
// booking's own transaction. The same key again with the same content answers that number and
// books nothing (an answer lost, the clerk saving again); the same key with other content is
// refused, naming the first document, and books nothing either.
#include "platform/sql/SqlDatabase.h"
#include "server/posting/Posting.h"

#include <QString>

namespace qm::posting {

// Where a kind of key is kept: DocSaveKey (every method that answers a number, the price
// protection) names the method too; PosSaleKey is the counter's alone.
struct SaveKeyStore {
    QString table;
    QString keyColumn;
    QString methodColumn;   // empty: the table holds the keys of one method
};
SaveKeyStore documentKeys();
SaveKeyStore counterKeys();

// The key looked up before anything is written. Unknown: true, *number empty (book, then
// keepSaveKey). Known under the same method with the same digest: true, *number the first
// document. Known under the same method with other content: false, *number the first document
// and the text naming it (the caller answers kSavedBeforeWithOtherContent). Under another method,
// or a failed lookup: false with the text, *number empty. A key kept before digests were kept
// matches its method's any content.
bool earlierSave(sql::Database& db, const SaveKeyStore& store, const QString& key, const QString& method,
                 const QString& digest, QString* number, QString* error);

// Keeps a document method's key with what it booked (DocSaveKey).
bool keepSaveKey(sql::Database& db, const Operator& op, const QString& key, const QString& method,
                 const QString& number, const QString& digest, QString* error);

// "该单据已经保存过，单号：…": the answer to a repeated save.
QString repeatedSaveText(const QString& number);

}   // namespace qm::posting
