// Measures the view layer on a screen-sized tree: building 500 views, one layout pass over them
// (frames and constraints), and one table reload of 100 rows; prints the time per operation
// and the memory a plain view takes.
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/ConstraintMaker.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

double microsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

// 25 rows of 20 views: a row container, a label and 18 small views, half of them placed by
// constraints against their siblings.
std::shared_ptr<ui::View> buildTree() {
    auto root = ui::View::create(ui::Screen::bounds());
    for (int r = 0; r < 25; ++r) {
        auto row = ui::View::create({0, r * 26.0, 375, 26});
        root->addSubview(row);
        auto label = ui::Label::create({4, 2, 100, 20});
        label->setText("行 " + std::to_string(r));
        row->addSubview(label);
        std::shared_ptr<ui::View> previous = label;
        for (int i = 0; i < 18; ++i) {
            auto v = ui::View::create({110 + i * 14.0, 4, 12, 18});
            row->addSubview(v);
            if (i % 2) {
                v->makeConstraints([&](ui::ConstraintMaker& make) {
                    make.left().equalTo(previous, ui::LayoutConstraint::Attribute::Right).offset(2);
                    make.centerY().equalToSuperview();
                    make.size(12, 18);
                });
            }
            previous = v;
        }
    }
    return root;
}

struct Rows : ui::TableViewDataSource {
    int numberOfRows(ui::TableView&, int) override { return 100; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, ui::IndexPath ip) override {
        auto cell = t.dequeueReusableCell("row");
        if (!cell) cell = ui::TableViewCell::create(ui::TableViewCell::Style::Subtitle, "row");
        cell->textLabel()->setText("第 " + std::to_string(ip.row) + " 行");
        cell->detailTextLabel()->setText("detail");
        return cell;
    }
};

}  // namespace

int main() {
    base::RunLoop::setMain(std::make_shared<base::RunLoop>(std::make_shared<base::VirtualClock>()));
    constexpr int kRounds = 200;

    // Memory of a plain view: the heap growth of 10000 of them.
    {
        std::vector<std::shared_ptr<ui::View>> views;
        views.reserve(10000);
        const std::size_t before = heapInUse();
        for (int i = 0; i < 10000; ++i) views.push_back(ui::View::create({0, 0, 10, 10}));
        std::printf("plain view: %.0f bytes each (sizeof View %zu)\n",
                    static_cast<double>(heapInUse() - before) / 10000, sizeof(ui::View));
    }

    double build = 0, layout = 0;
    std::size_t treeBytes = 0;
    for (int i = 0; i < kRounds; ++i) {
        const std::size_t before = heapInUse();
        auto start = Clock::now();
        auto root = buildTree();
        build += microsSince(start);
        treeBytes = heapInUse() - before;
        // A full pass: every view is marked and laid out again.
        root->layoutIfNeeded();
        for (const auto& row : root->subviews()) row->setNeedsLayout();
        root->setNeedsLayout();
        start = Clock::now();
        root->layoutIfNeeded();
        layout += microsSince(start);
    }
    std::printf(
        "500-view tree: build %.1f us, layout pass %.1f us, %.0f bytes a view (with labels and "
        "constraints)\n",
        build / kRounds, layout / kRounds, static_cast<double>(treeBytes) / 500);

    auto window = ui::Window::create(ui::Screen::bounds());
    auto table = ui::TableView::create(ui::Screen::bounds());
    window->addSubview(table);
    auto rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    table->reloadData();
    auto start = Clock::now();
    for (int i = 0; i < kRounds; ++i) table->reloadData();
    std::printf("table of 100 rows: reloadData %.1f us (%zu cells in view)\n",
                microsSince(start) / kRounds, table->visibleCells().size());
    return 0;
}
