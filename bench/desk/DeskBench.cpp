// The front desk end to end against the real server on loopback, signed in through the front
// desk's own proxy, on the demo account set with the bench shop's 50,000 customers and 200
// templates of this file's own (30 lines each, public, the first one admin's default).
// BM_AccountSetToSheet: from the account set chosen to the sheet shown: the parameters and
//   pick lists, the two category trees, the sign-in (password, registration, the operator's
//   templates), the first sheet with the default template and the window shown.
// BM_TemplateChange30Lines: choosing a 30-line template in the template list.
// BM_ChooserSearch: one search of the customer chooser over the 50,000 customers.
// BM_ChooserSearchRaw / …Beside: its statements run straight in SQLite, and a counter sale
// beside them against one alone (CounterBeside.h).
#include "assembly/app/DeskStartUp.h"
#include "assembly/app/TForm1.h"
#include "assembly/sheet/DeskSession.h"
#include "bench/support/BenchShop.h"
#include "bench/support/CounterBeside.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "tests/fixture/TestServer.h"
#include <QComboBox>
#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTemplates = 200;
constexpr int kLines = 30;

const qm::bench::ShopSize kShop{.goods = 100, .customers = 50000};

qm::bench::ServerOptions shop()
{
    qm::bench::ServerOptions o(kShop);
    o.more = {QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < ")
              + QString::number(kTemplates * kLines - 1)
              + QStringLiteral(
                  ") insert into Style (Style_ID, Style_Name, Style_NameShort, Date_Time, Style_Public, Style_Default,"
                  " U_Name, Style_bz, Style_P_ID, P_ID, dj, sl, Style_Content) "
                  "select 'MBB' || printf('%04d', i / 30), '基准模板' || printf('%04d', i / 30), 'JZMB',"
                  " '2025-06-01 10:00:00', 1, case when i / 30 = 0 then 1 else 0 end, 'admin', '',"
                  " 'CPU', 'B' || printf('%05d', i % 100 + 1), 100, 1, '一年保修' from n")};
    o.more << qm::bench::counterGoods();
    o.signIn = false;
    return o;
}

qm::testing::TestServer* ready(benchmark::State& state)
{
    qm::bench::ShopServer* s = qm::bench::shopServer(state, shop());
    return s ? &s->server() : nullptr;
}

bool signIn(qm::testing::TestServer& server)
{
    qm::desk::loadOperators(qm::DM().CDS_Czy);
    return qm::desk::signIn(qm::DM().CDS_Czy, QStringLiteral("admin"), server.adminPassword())
        == qm::SignInResult::Done;
}

void BM_AccountSetToSheet(benchmark::State& state)
{
    qm::testing::TestServer* server = ready(state);
    if (!server) return;
    for (auto _ : state) {
        qm::desk::TForm1 form;
        form.Set_Setup();
        qm::Set_Company();
        form.loadTrees();
        if (!signIn(*server)) {
            state.SkipWithError("the sign-in was refused");
            return;
        }
        form.signedIn();
        form.setUpEditor();
        form.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.sheet.rowCount());
        state.PauseTiming();
        form.hide();
        state.ResumeTiming();
    }
}

void BM_TemplateChange30Lines(benchmark::State& state)
{
    qm::testing::TestServer* server = ready(state);
    if (!server || !signIn(*server)) return;
    qm::desk::TForm1 form;
    form.Load_Style_Default();
    form.AdvComboBox4->setCurrentIndex(form.AdvComboBox4->findText(QStringLiteral("基准模板0123")));
    for (auto _ : state) {
        form.AdvComboBox4Change();
        if (form.sheet.rowCount() != kLines) {
            state.SkipWithError("the template's lines were not shown");
            return;
        }
    }
}

// "客户1234" on the full shop (客户12340 … 客户12349), the same ten of a smaller one's names.
QString chooserText()
{
    const int customers = qm::bench::builtShop(kShop).customers;
    return QStringLiteral("客户") + QStringLiteral("%1").arg(customers * 1234 / 5000, 5, 10, QLatin1Char('0')).left(4);
}

// The chooser shown on the front desk's window, ready to search.
std::shared_ptr<qm::desk::TForm1> chooser()
{
    auto form = std::make_shared<qm::desk::TForm1>();
    form->showCustomerPanel();
    return form;
}

void BM_ChooserSearch(benchmark::State& state)
{
    qm::testing::TestServer* server = ready(state);
    if (!server || !signIn(*server)) return;
    const std::shared_ptr<qm::desk::TForm1> form = chooser();
    const QString text = chooserText();
    for (auto _ : state) {
        form->searchCustomers(text);
        if (form->CDS_Khxx.recordCount() < 1) {
            state.SkipWithError("nothing found");
            return;
        }
    }
    state.counters["rows"] = form->CDS_Khxx.recordCount();
}

}   // namespace

// The chooser's search: its statements run raw, and a counter sale beside them.
const bool kTwins = qm::bench::addReportTwins(
    [](benchmark::State& state) {
        qm::testing::TestServer* server = ready(state);
        return server && signIn(*server);
    },
    {{"BM_ChooserSearch", [] {
          const std::shared_ptr<qm::desk::TForm1> form = chooser();
          return std::function<void()>([form] { form->searchCustomers(chooserText()); });
      }}});

BENCHMARK(BM_AccountSetToSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TemplateChange30Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChooserSearch)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qm::desk::installDeskProgram();
    return qm::bench::runBenchmarks(argc, argv, true);
}
