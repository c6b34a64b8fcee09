/*
 * Wraps a document save so that a lost answer leads to a second send under the same key, and
 * decides when that key may change. A form asks forContent for the key, puts it in its packets,
 * calls save and, once saved, clear. The unknown-outcome flag links the two halves: saveUnderKey
 * sets it and forContent keeps the key while it is set.
 */
#include "core/docs/DocumentSaveKey.h"
#include "core/catalogue/SaveKeyAnswer.h"
#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/ContentDigest.h"
#include "platform/system/Processes.h"

namespace qm::docs {

namespace {

const QString kOutcomeUnknown = QStringLiteral(
    "无法确认该单据是否已经保存！请在连接恢复后再保存一次：已经保存的单据不会重复保存。");

SaveCall sendOnce(const std::function<int(QString* number)>& send, QString* number)
{
    return callServerForSave([&] {
        // Cleared on each attempt, so no number from an earlier one can pass for this answer.
        number->clear();
        return send(number);
    });
}

}   // namespace

QString savedBeforeText(const QString& number) { return QStringLiteral("该单据已经保存，单号：") + number; }

KeyedSave saveUnderKey(bool* outcomeUnknown, const std::function<int(QString* number)>& send)
{
    KeyedSave out;
    SaveCall call = sendOnce(send, &out.number);
    if (call.answerLost) {
        // Whether it was booked is asked before anything else: the same packets under the same key.
        const QString lost = call.localError;
        *outcomeUnknown = true;
        call = sendOnce(send, &out.number);
        if (!call.result) {
            showLocalError(lost + QChar(13) + kOutcomeUnknown);
            return out;
        }
    }
    // Just a first attempt without a lost answer gets here, so the flag keeps its earlier state.
    if (!call.result) {
        if (!call.localError.isEmpty()) showLocalError(call.localError);
        return out;
    }
    out.result = *call.result;
    const bool other = out.result == catalogue::kSavedBeforeWithOtherContent && !out.number.isEmpty();
    if (out.result != 0 && !other) {
        // A refusal may come before the key is looked up (the sign-in, a right): what an
        // earlier attempt left stays unknown.
        out.end = KeyedSave::End::Refused;
        return out;
    }
    out.end = KeyedSave::End::Saved;
    out.otherContent = other;
    // Tested before the flag is reset below; an ordinary first save shows nothing.
    if (*outcomeUnknown || other) ui::info(savedBeforeText(out.number));
    *outcomeUnknown = false;
    return out;
}

QString DocumentSaveKey::forContent(const std::vector<const DataSet*>& packets)
{
    std::vector<QByteArray> bytes;
    for (const DataSet* p : packets) bytes.push_back(p->data());
    const QString content = contentDigest(bytes);
    // While the outcome is unknown m_content stays that of the first send, even if the packets
    // differ.
    if (m_key.isEmpty() || (content != m_content && !m_outcomeUnknown)) {
        m_key = newGuid();
        m_content = content;
    }
    return m_key;
}

void DocumentSaveKey::clear()
{
    m_key.clear();
    m_content.clear();
    m_outcomeUnknown = false;
}

}   // namespace qm::docs
