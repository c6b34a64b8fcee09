/*
 * Times one integer read and one integer write through qm::IniFile on a generated file of 1,800
 * keys. Both benchmarks write their own file into a temporary directory and construct the IniFile
 * before the timed loop, so building the file is not measured.
 */
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A Grid.ini of a shop that has used the program for years: 60 forms, 30 columns each.
QString makeGridIni(const QTemporaryDir& dir)
{
    const QString path = dir.path() + QStringLiteral("/Grid.ini");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return path;
    for (int form = 0; form < 60; ++form) {
        f.write(QStringLiteral("[TF_Form%1]\n").arg(form).toUtf8());
        for (int col = 0; col < 30; ++col) f.write(QStringLiteral("列%1=%2\n").arg(col).arg(60 + col).toUtf8());
    }
    return path;
}

void BM_ReadIntegerFromGridIni(benchmark::State& state)
{
    QTemporaryDir dir;
    const qm::IniFile ini(makeGridIni(dir));
    // Last section and last key of the file. The section is spelled in lower case although the
    // file has TF_Form59; the value stored there is 89.
    const QString section = QStringLiteral("tf_form59");
    const QString key = QString::fromUtf8("列29");
    for (auto _ : state) benchmark::DoNotOptimize(ini.readInteger(section, key, 0));
}
BENCHMARK(BM_ReadIntegerFromGridIni);

void BM_WriteIntegerToGridIni(benchmark::State& state)
{
    QTemporaryDir dir;
    qm::IniFile ini(makeGridIni(dir));
    const QString section = QStringLiteral("TF_Form30");
    const QString key = QString::fromUtf8("列15");
    int n = 0;
    // The number grows each round, so no write repeats the value before it: the file starts with
    // 75, then gets 1, 2, 3.
    for (auto _ : state) ini.writeInteger(section, key, ++n);
}
BENCHMARK(BM_WriteIntegerToGridIni);

}   // namespace

BENCHMARK_MAIN();
