// Encoding and decoding a large list packet, and loading it into a data set.
// 100,000 rows of 20 columns: texts of 8 to 30 characters (some Chinese), integers, floats,
// money, booleans and dates, about 2% nulls. "raw" is what the values themselves take:
// UTF-8 bytes of the texts, 8 bytes per number or date, 1 per boolean.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/types/Format.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace qm;

namespace {

// Raising this scales the walk, the memory held for the whole run and the one-off set-up alike,
// since the rows and their packet both live in statics until exit.
constexpr int kRows = 100000;

struct Sample {
    PacketContent content;
    double rawBytes = 0;
};

// Draws the length, then the script, then one number per character, so changing any draw here
// shifts every value generated after it.
QString randomText(std::mt19937& rng)
{
    static const QString latin = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -");
    static const QString chinese = QStringLiteral(
        "联想华硕戴尔主板内存硬盘显卡电源机箱键盘鼠标显示器笔记本台式机深圳广州");
    // rng() % 23 gives 0 to 22, hence lengths of 8 to 30, within the declared field width of 40.
    const int len = 8 + int(rng() % 23);
    const bool cjk = rng() % 3 == 0;
    QString s;
    s.reserve(len);
    // In the one text in three that is mixed, Chinese takes the even positions: 9 characters hold
    // 5 Chinese ones of 3 UTF-8 bytes and 4 Latin, 19 bytes in all.
    for (int i = 0; i < len; ++i)
        s += cjk && i % 2 == 0 ? chinese.at(int(rng() % chinese.size())) : latin.at(int(rng() % latin.size()));
    return s;
}

const Sample& sample()
{
    // Built by the first caller and shared by reference afterwards; the fixed seed lets the
    // benchmarks of a run and repeated runs of one build work on the same rows.
    static const Sample s = [] {
        Sample out;
        std::mt19937 rng(7);
        auto& f = out.content.fields;
        // BM_SetDataAndWalk looks up text0 and money0 by name, so a renaming must reach it too.
        for (int i = 0; i < 6; ++i) f.append({QStringLiteral("text%1").arg(i), FieldType::String, 40});
        for (int i = 0; i < 4; ++i) f.append({QStringLiteral("int%1").arg(i), FieldType::Integer, 0});
        for (int i = 0; i < 3; ++i) f.append({QStringLiteral("float%1").arg(i), FieldType::Float, 0});
        for (int i = 0; i < 3; ++i) f.append({QStringLiteral("money%1").arg(i), FieldType::Currency, 0});
        for (int i = 0; i < 2; ++i) f.append({QStringLiteral("flag%1").arg(i), FieldType::Boolean, 0});
        f.append({QStringLiteral("rq"), FieldType::Date, 0});
        f.append({QStringLiteral("jrrq"), FieldType::DateTime, 0});
        const QDate base(2020, 1, 1);
        out.content.rows.reserve(kRows);
        for (int r = 0; r < kRows; ++r) {
            std::vector<Value> row;
            // 6 + 4 + 3 + 3 + 2 + 1 + 1 fields, so a row never reallocates while it fills.
            row.reserve(20);
            for (const FieldDef& def : f) {
                // One draw in 50 makes a null, which adds nothing to rawBytes.
                if (rng() % 50 == 0) {
                    row.emplace_back();
                    continue;
                }
                switch (def.type) {
                case FieldType::String: {
                    QString t = randomText(rng);
                    // Measured before the move below, after which t no longer holds the text.
                    out.rawBytes += double(t.toUtf8().size());
                    row.emplace_back(std::move(t));
                    break;
                }
                case FieldType::Integer:
                    row.emplace_back(qint64(rng() % 100000));
                    out.rawBytes += 8;
                    break;
                case FieldType::Float:
                    // Dividing by 7 leaves most values without a short binary form, so their
                    // mantissas are full rather than mostly zeros.
                    row.emplace_back(double(rng() % 100000) / 7.0);
                    out.rawBytes += 8;
                    break;
                case FieldType::Currency:
                    row.emplace_back(Currency::fromRaw(qint64(rng() % 100000000)));
                    out.rawBytes += 8;
                    break;
                case FieldType::Boolean:
                    row.emplace_back(rng() % 2 == 0);
                    out.rawBytes += 1;
                    break;
                case FieldType::Date:
                    // Offsets of 0 to 1999 days span 2020-01-01 to 2025-06-22.
                    row.emplace_back(fmt::wallClock(base.addDays(rng() % 2000)));
                    out.rawBytes += 8;
                    break;
                // Only DateTime reaches this; its seconds stop at 86399, so addSecs never wraps
                // past midnight.
                default:
                    row.emplace_back(
                        fmt::wallClock(base.addDays(rng() % 2000), QTime(0, 0).addSecs(int(rng() % 86400))));
                    out.rawBytes += 8;
                    break;
                }
            }
            out.content.rows.push_back(std::move(row));
        }
        return out;
    }();
    return s;
}

const QByteArray& samplePacket()
{
    // Encoded once, on first use. The benchmarks that read it fetch it before their loops, which
    // keeps generation and encoding out of their times.
    static const QByteArray p = PacketCodec::encode(sample().content);
    return p;
}

void counters(benchmark::State& state)
{
    state.counters["packet_bytes"] = double(samplePacket().size());
    state.counters["raw_bytes"] = sample().rawBytes;
    // Below 1 the packet is smaller than the bare values: 0.5 means half their size.
    state.counters["packet_per_raw"] = double(samplePacket().size()) / sample().rawBytes;
}

void BM_Encode(benchmark::State& state)
{
    // Taken before the loop so that building the rows is not timed.
    const auto& s = sample();
    for (auto _ : state) {
        QByteArray p = PacketCodec::encode(s.content);
        benchmark::DoNotOptimize(p.data());
    }
    counters(state);
}

void BM_Decode(benchmark::State& state)
{
    const QByteArray& p = samplePacket();
    for (auto _ : state) {
        PacketContent c = PacketCodec::decode(p);
        benchmark::DoNotOptimize(c.rows.data());
        // Freeing the rows is the next owner's cost, timed in BM_SetDataAndWalk.
        state.PauseTiming();
        // Emptied while the clock is stopped; the destructor runs after ResumeTiming and would
        // otherwise free all the rows on the clock.
        c = PacketContent();
        state.ResumeTiming();
    }
    counters(state);
}

// What a client does with a reply: the packet into a data set (freeing the set not timed).
void BM_DecodeIntoDataSet(benchmark::State& state)
{
    const QByteArray& p = samplePacket();
    for (auto _ : state) {
        // Held by pointer so that reset() can destroy it during the pause; a local object would
        // die at the closing brace, with timing running again.
        auto ds = std::make_unique<DataSet>();
        ds->setData(p);
        benchmark::DoNotOptimize(ds->recordCount());
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
    }
}

void BM_SetDataAndWalk(benchmark::State& state)
{
    const QByteArray& p = samplePacket();
    for (auto _ : state) {
        // A local on purpose: each iteration also pays for destroying the loaded set.
        DataSet ds;
        ds.setData(p);
        // Resolved once per pass, so the walk measures access by index and not name lookup.
        const int f1 = ds.fieldIndex(QStringLiteral("text0"));
        const int f2 = ds.fieldIndex(QStringLiteral("money0"));
        qint64 sum = 0;
        qsizetype chars = 0;
        for (ds.first(); !ds.eof(); ds.next()) {
            chars += ds.value(f1).toString().size();
            sum += ds.value(f2).toCurrency().raw();
        }
        // Using both totals keeps the compiler from dropping the reads. At most 100,000 ×
        // 99,999,999 raw units, about 10^13, the sum fits qint64 easily.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
}

void BM_Data(benchmark::State& state)
{
    DataSet ds;
    // Loaded once outside the loop, so only producing the packet from an unedited set is timed.
    ds.setData(samplePacket());
    for (auto _ : state) {
        QByteArray p = ds.data();
        benchmark::DoNotOptimize(p.data());
    }
}

BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeIntoDataSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetDataAndWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Data)->Unit(benchmark::kMillisecond);

}   // namespace

// The generated main creates no QCoreApplication, so anything benchmarked here has to work without
// one.
BENCHMARK_MAIN();
