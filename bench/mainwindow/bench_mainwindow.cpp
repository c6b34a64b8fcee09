// Opening a docked list form (F3) and closing it again, with other tabs already open: the
// by-name search walks every widget of the program, so it grows with what is open.
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/mainwindow/TForm1.h"
#include "backoffice/mainwindow/sample/SampleListForm.h"
#include <QApplication>
#include <QTabWidget>
#include <benchmark/benchmark.h>

namespace {

void BM_OpenAndCloseDockedTab(benchmark::State& state)
{
    const int open = static_cast<int>(state.range(0));
    for (int i = 0; i < open; ++i)
        qm::registerFormClass(QStringLiteral("TF_Other%1").arg(i),
                              [] { return new qm::sample::SampleListForm(QStringLiteral("销售及退货查询")); });
    qm::registerFormClass(QStringLiteral("TF_KC_Stock"),
                          [] { return new qm::sample::SampleListForm(QStringLiteral("库存综合查询")); });
    qm::TForm1 main;
    main.show();
    for (int i = 0; i < open; ++i)
        main.Load_TabSheet(QStringLiteral("TF_Other%1").arg(i), QStringLiteral("F_Other%1").arg(i));
    for (auto _ : state) {
        qm::FormBase* form = main.Load_TabSheet(QStringLiteral("TF_KC_Stock"), QStringLiteral("F_KC_Stock"));
        main.Load_TabSheet(QStringLiteral("TF_KC_Stock"), QStringLiteral("F_KC_Stock"));   // brought forward
        main.closeDockedForm(form);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["widgets"] = static_cast<double>(QApplication::allWidgets().size());
}
BENCHMARK(BM_OpenAndCloseDockedTab)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
