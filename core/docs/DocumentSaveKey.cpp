#include "core/docs/DocumentSaveKey.h"
#include "platform/dataset/ContentDigest.h"
#include "platform/system/Processes.h"

namespace qm::docs {

QString DocumentSaveKey::forContent(const std::vector<const DataSet*>& packets)
{
    std::vector<QByteArray> bytes;
    for (const DataSet* p : packets) bytes.push_back(p->data());
    const QString content = contentDigest(bytes);
    if (m_key.isEmpty() || content != m_content) {
        m_key = newGuid();
        m_content = content;
    }
    return m_key;
}

void DocumentSaveKey::clear()
{
    m_key.clear();
    m_content.clear();
}

} // namespace qm::docs
