/*
 * Builds a complete navigation screen without a running program, paints it to an image at twice
 * its point size and saves it as a PNG. The same tree is painted twice: the window with an alert
 * up, then the navigation controller alone once the alert is gone. A few sampled pixels tell
 * whether the bar, the dimming and the alert's box came out. The text measurer and the shared
 * application are global, so the test puts them back at its end.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "host/HostTextMeasurer.h"
#include "host/Screenshot.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "src/common/Theme.h"

namespace {

class Records : public ui::ViewController, public ui::TableViewDataSource {
  public:
    void viewDidLoad() override {
        view()->setBackgroundColor(ui::Color::gray(244 / 255.0));
        table_ = ui::TableView::create(view()->bounds());
        // shared_from_this() needs a controller already owned by a shared_ptr, which is why the
        // test creates it with make_shared. The dynamic cast then crosses over to the data source
        // base.
        table_->setDataSource(
            std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
        view()->addSubview(table_);
    }
    int numberOfRows(ui::TableView&, int) override { return 20; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath index) override {
        auto cell = ui::TableViewCell::create(ui::TableViewCell::Style::Subtitle, "record");
        cell->textLabel()->setText("北京西站 → 首都机场 T3  #" + std::to_string(index.row));
        cell->detailTextLabel()->setText("12月17日 08:30  已支付 ￥86.00");
        return cell;
    }

  private:
    std::shared_ptr<ui::TableView> table_;
};

// A whole screen as the app shows it: a navigation controller with its green bar, a table of
// rows and an alert above; written as a picture for people to look at after the tests.
TEST(ScreenPictureTest, NavigationScreenWithAnAlertIsPaintedAndWritten) {
    ui::TextMeasurer::setCurrent(std::make_shared<host::HostTextMeasurer>());
    auto screen = std::make_shared<Records>();
    screen->setTitle("行程记录");
    auto nav = ui::NavigationController::create(screen);
    nav->navigationBar()->setBarTintColor(Theme::green());
    nav->navigationBar()->setTitleTextAttributes(ui::Color::white(), ui::Font::boldSystem(20));
    auto window = ui::Window::create({0, 0, 375, 667});
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    auto alert = ui::AlertView::create("提示", "确定取消订单吗？", {}, "取消", {"确定"});
    alert->show();

    const QImage picture = host::Screenshot::render(*window, 2);
    EXPECT_TRUE(host::Screenshot::save(
        picture, std::string(TAXI_PICTURES_DIR) + "/host/records-with-alert.png"));
    ASSERT_EQ(picture.size(), QSize(750, 1334));
    // The bar under the alert's dimming is still green-ish; the alert's box is light in the middle.
    const QColor bar = picture.pixelColor(10, 10);
    // Pixel (10, 10) is point (5, 5), above the bar's own frame. Only the lead of green over red
    // is checked, because the dimming darkens both.
    EXPECT_GT(bar.green(), bar.red() + 40);
    // The exact middle of the 750 x 1334 picture, where the alert's box lies.
    EXPECT_GT(qGray(picture.pixel(375, 667)), 200);

    // Dismissed without animation, so the next picture needs no time to pass first.
    alert->dismissWithClickedButtonIndex(0, false);
    const QImage plain = host::Screenshot::render(*nav, 2);
    EXPECT_TRUE(
        host::Screenshot::save(plain, std::string(TAXI_PICTURES_DIR) + "/host/records.png"));
    const QColor green = plain.pixelColor(10, 10);
    // Undimmed, the bar must match its tint to within 2 in each channel.
    EXPECT_NEAR(green.red(), 34, 2);
    EXPECT_NEAR(green.green(), 168, 2);
    EXPECT_NEAR(green.blue(), 44, 2);
    ui::Application::sharedApplication().reset();
    ui::TextMeasurer::setCurrent(nullptr);
}

}  // namespace
