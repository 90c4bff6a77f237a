// The LAN search tab's cost of turning found devices into visible rows:
//  - online_search_1000_results: 1,000 found-device events (1001) and the end event posted
//    to the search page until its table has laid out the rows;
//  - online_search_1000_results_baseline: the same 1,000 records handed to the model with
//    addDevice and one reset, until the same table has laid them out.
// Goal: ratio at most 3, reported.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>

#include <memory>
#include <vector>

#include "DevinceInfo.h"
#include "QDevDataEvent.h"
#include "VNEventTypes.h"
#include "VNOnlineDevicesModel.h"
#include "Widget_Device_Online.h"

namespace {

constexpr int kResults = 1000;

QByteArray resultText(int i)
{
    return QStringLiteral(R"({"ip":"10.%1.%2.%3","media port":6000,"web port":80,"network mode":"static",)"
                          R"("device name":"Device %4","mac addr":"00:11:22:%1:%2:%3","p2p id":"VNP%4ABCDEFG",)"
                          R"("channel number":16,"analogy channel number":0,"device type ull":5,)"
                          R"("device version":"V1.0","netmask":"255.0.0.0","gateway":"10.0.0.1"})")
        .arg(i / 65536)
        .arg((i / 256) % 256)
        .arg(i % 256)
        .arg(i)
        .toUtf8();
}

const std::vector<QByteArray>& results()
{
    static const std::vector<QByteArray> texts = [] {
        std::vector<QByteArray> out;
        for (int i = 0; i < kResults; ++i) out.push_back(resultText(i));
        return out;
    }();
    return texts;
}

void layOut(QTableView* table)
{
    QCoreApplication::processEvents();
    table->resizeRowsToContents();
    table->viewport()->repaint();
}

void online_search_1000_results(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        VNOnlineDevicesModel::getOnlineDeviceModel()->clearModel();
        // A page of its own each time: a page keeps its records until its next search.
        auto page = std::make_unique<Widget_Device_Online>();
        page->resize(1200, 600);
        page->show();
        auto* table = page->findChild<QTableView*>(QStringLiteral("OnlineTableView"));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (const QByteArray& text : results()) {
            QCoreApplication::postEvent(page.get(), new QDevDataEvent(VNEvent::DevSearch, text.constData(), page.get()));
        }
        QCoreApplication::postEvent(page.get(), new QDevDataEvent(VNEvent::DevSearch, "", page.get()));
        layOut(table);
        if (table->model()->rowCount() != kResults) state.SkipWithError("not every result became a row");
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
}

void online_search_1000_results_baseline(benchmark::State& state)
{
    VNOnlineDevicesModel* model = VNOnlineDevicesModel::getOnlineDeviceModel();
    QTableView table;
    table.setModel(model);
    table.resize(1200, 600);
    table.show();
    std::vector<DevinceInfo> records;
    for (const QByteArray& text : results()) {
        DevinceInfo* record = Widget_Device_Online::readDevInfo(text, 0);
        records.push_back(*record);
        delete record;
    }
    for (auto _ : state) {
        state.PauseTiming();
        model->clearModel();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (DevinceInfo& record : records) model->addDevice(&record);
        model->updateModel();
        layOut(&table);
    }
}

}  // namespace

BENCHMARK(online_search_1000_results)->Unit(benchmark::kMillisecond);
BENCHMARK(online_search_1000_results_baseline)->Unit(benchmark::kMillisecond);
