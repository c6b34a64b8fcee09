#include "platform/encoding/Gbk.h"

#include <benchmark/benchmark.h>

namespace {

// A receipt line as the point of sale prints it: goods name, quantity, amount.
const QString kLine = QString::fromUtf8("联想 ThinkPad E14 笔记本电脑（16G/512G） 1 × 4999.00");

void BM_EncodeReceiptLine(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(qm::gbk::encode(kLine));
}
BENCHMARK(BM_EncodeReceiptLine);

void BM_DecodeReceiptLine(benchmark::State& state)
{
    const QByteArray bytes = qm::gbk::encode(kLine);
    for (auto _ : state) benchmark::DoNotOptimize(qm::gbk::decode(bytes));
}
BENCHMARK(BM_DecodeReceiptLine);

void BM_LeftBytes32(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(qm::gbk::leftBytes(kLine, 32));
}
BENCHMARK(BM_LeftBytes32);

}   // namespace

BENCHMARK_MAIN();
