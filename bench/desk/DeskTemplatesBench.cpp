// The front desk's templates end to end against the real server on loopback, signed in through
// the front desk's own proxy, on the demo account set with 500 goods and 5,000 templates of this
// file's own, 12 lines each (60,000 rows, one a day over the last 5,000 days, public, admin's).
// BM_ManagerQuery5000: the template manager's query over every date: the 5,000 templates listed
//   one row each with their totals (and the demo's two), then the lines of the first one.
// BM_ManagerQuery5000Raw / …Beside: its statements run straight in SQLite, and a counter sale
//   beside them against one alone (CounterBeside.h).
// BM_UpdateStyle30Lines: Update_Style of a 30-line template that exists, from the packet filled
//   to the answer: its lines replaced in the order sent.
#include "assembly/app/DeskStartUp.h"
#include "assembly/sheet/DeskSession.h"
#include "assembly/sheet/DeskTemplates.h"
#include "assembly/ui/TF_Style.h"
#include "bench/desk/DeskShop.h"
#include "bench/support/BenchShop.h"
#include "bench/support/CounterBeside.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"
#include "tests/fixture/TestServer.h"
#include <QComboBox>
#include <QDateEdit>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTemplates = 5000;
constexpr int kLines = 12;

qm::bench::ServerOptions shop()
{
    qm::bench::ServerOptions o(qm::bench::ShopSize{.goods = 500});
    o.more = {QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < ")
              + QString::number(kTemplates * kLines - 1)
              + QStringLiteral(
                  ") insert into Style (Style_ID, Style_Name, Style_NameShort, Date_Time, Style_Public, Style_Default,"
                  " U_Name, Style_bz, Style_P_ID, P_ID, dj, sl, Style_Content) "
                  "select 'MBT' || printf('%05d', i / 12), '模板' || printf('%05d', i / 12), 'MB',"
                  " date('now', '-' || (i / 12) || ' days') || ' 10:00:00', 1, 0, 'admin', '备注',"
                  " '类型' || (i % 12), 'B' || printf('%05d', i % 500 + 1), 100, 1, '一年保修' from n")};
    o.more << qm::bench::counterGoods();
    o.signIn = false;
    return o;
}

bool ready(benchmark::State& state) { return qm::bench::deskShopReady(state, shop()); }

// The template manager over every date, ready to query (with the template list it fills).
struct Manager {
    QComboBox list;
    qm::desk::TF_Style form{&list, {}, {}};
    void query() { form.query(); }
};

std::shared_ptr<Manager> manager()
{
    auto m = std::make_shared<Manager>();
    m->form.DateTimePicker1->setDate(QDate(2000, 1, 1));
    return m;
}

void BM_ManagerQuery5000(benchmark::State& state)
{
    if (!ready(state)) return;
    const std::shared_ptr<Manager> m = manager();
    const qm::desk::TF_Style& form = m->form;
    for (auto _ : state) {
        m->query();
        if (form.CDS_List.recordCount() < kTemplates || form.CDS_Mx.recordCount() == 0) {
            state.SkipWithError("the templates were not listed");
            return;
        }
    }
    state.counters["rows"] = form.CDS_List.recordCount();
}

void BM_UpdateStyle30Lines(benchmark::State& state)
{
    if (!ready(state)) return;
    qm::desk::ConfigSheet sheet;
    for (int i = 0; i < 30; ++i) {
        const int r = sheet.addRow(QStringLiteral("类型%1").arg(i));
        sheet.setCell(r, qm::desk::ColId, QStringLiteral("B%1").arg(i + 1, 5, 10, QLatin1Char('0')));
        sheet.setCell(r, qm::desk::ColPrice, QStringLiteral("100"));
        sheet.setCell(r, qm::desk::ColNote, QStringLiteral("一年保修"));
    }
    const qm::desk::TemplateHeader header{.id = QStringLiteral("MBT00001"),
                                          .name = QStringLiteral("模板00001"),
                                          .isPublic = true,
                                          .owner = QStringLiteral("admin"),
                                          .remark = QStringLiteral("备注")};
    for (auto _ : state) {
        qm::DataSet packet;
        qm::desk::fillTemplateLines(packet, header, sheet);
        if (!qm::desk::sendTemplate(packet)) {
            state.SkipWithError("Update_Style was refused");
            return;
        }
    }
}

}   // namespace

// The manager's query: its statements run raw, and a counter sale beside them.
const bool kTwins = qm::bench::addReportTwins(ready,
                                              {{"BM_ManagerQuery5000", [] { return qm::bench::queryOf(manager()); }}});

BENCHMARK(BM_ManagerQuery5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateStyle30Lines)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qm::desk::installDeskProgram();
    return qm::bench::runBenchmarks(argc, argv, true);
}
