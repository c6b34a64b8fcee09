#include "platform/report/UpperMoney.h"

namespace qm::report {
namespace {

const QChar kDigits[10] = {u'零', u'壹', u'贰', u'叁', u'肆', u'伍', u'陆', u'柒', u'捌', u'玖'};

// Position 0 is the yuan digit; -1 jiao, -2 fen; 1.. the places to the left.
QChar unitOf(int position)
{
    switch (position) {
    case -2:
        return u'分';
    case -1:
        return u'角';
    case 0:
        return u'元';
    default:
        break;
    }
    switch (position % 4) {
    case 1:
        return u'拾';
    case 2:
        return u'佰';
    case 3:
        return u'仟';
    default:
        return (position / 4) % 2 == 1 ? u'万' : u'亿';
    }
}

}   // namespace

QString upperMoney(Currency amount)
{
    const Currency fen = amount.rounded(2);
    // The raw count is ten-thousandths: drop the two places below fen.
    std::int64_t raw = fen.raw() / 100;
    const bool negative = raw < 0;
    // Ten-thousandths keep |raw| far from the int64 limit, so negating is safe.
    std::uint64_t rest = negative ? std::uint64_t(-raw) : std::uint64_t(raw);

    QString text;
    int position = -2;
    do {
        text.prepend(unitOf(position));
        text.prepend(kDigits[rest % 10]);
        rest /= 10;
        ++position;
    } while (rest != 0 || position <= 0);
    if (negative) text.prepend(u'负');
    text.append(u'整');
    return text;
}

}   // namespace qm::report
