/*
 * Places single table cells of the trip screens in a window, without a table, and checks their
 * texts, frames and reactions to taps. The driver cells get their records from JSON text, which
 * lets a case leave a field out or give it as null, a number or a string. The rating cell is
 * driven by touches on its stars: the star count picks the list of tags on offer, and a new touch
 * drops the tags chosen so far. Shared state, such as the opened addresses and hints on screen,
 * outlives a single case, so loops compare against earlier values or wait.
 */
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "src/common/RateView.h"
#include "src/model/DriverHasSingleEntity.h"
#include "src/trip/DriverEvaluateCell.h"
#include "src/trip/EvaluateCheckBoxView.h"
#include "src/trip/WaitingOnMessageTableViewCell.h"
#include "src/trip/WaitingOnTheTrainTableViewCell.h"
#include "tests/support/UiTest.h"
#include "tests/support/UserActions.h"

namespace {

class TripCellsTest : public test::UiTest {
  protected:
    // A cell shown in the window as a table would place it.
    template <class Cell>
    std::shared_ptr<Cell> place(std::shared_ptr<Cell> cell, double height) {
        // The width is the screen's, so the frames expected below with 375 in them rest on a
        // screen that wide. The cell is laid out before it is returned.
        cell->setFrame({0, 100, ui::Screen::width(), height});
        window->addSubview(cell);
        settle();
        return cell;
    }

    // Goes through the same conversion as a server record, so the handling of missing and mistyped
    // fields is tested along with the cell.
    static std::shared_ptr<DriverHasSingleEntity> driver(const std::string& json) {
        return DriverHasSingleEntity::transfromToEntityWithDictionary(base::Json::parse(json));
    }
};

TEST_F(TripCellsTest, DriverCardBeforeAnyDriverShowsPlaceholderAndFullRating) {
    auto card = place(WaitingOnTheTrainTableViewCell::create("WaitingOnDriverCell"), 88);
    EXPECT_EQ(card->avatarImageView->image(), ui::Image::named("driver_avatar"));
    // Without this the comparison above would also pass if the picture could not be found and both
    // sides were null.
    EXPECT_NE(card->avatarImageView->image(), nullptr);
    EXPECT_EQ(card->nameLabel->text(), "");
    EXPECT_EQ(card->phoneLabel->text(), "");
    EXPECT_EQ(card->countLabel->text(), "");
    // A card with no driver yet shows five stars, while a driver whose record has no rating shows
    // none, as the empty record in the next test does.
    EXPECT_EQ(card->rateView->rating(), 5);
    EXPECT_FALSE(card->rateView->canRate());
}

TEST_F(TripCellsTest, DriverCardShowsTheDriversRecord) {
    struct Case {
        const char* json;
        const char* name;
        float stars;
        const char* count;
    };
    // The rating loses its fraction, so 4.9 gives 4 stars, and a number given as a string is
    // accepted. A null plate counts as a missing one, and the dot after the name stays even with
    // nothing on either side. An order count of 0 shows as "0单", but a missing count leaves only
    // the unit.
    for (const Case& c : std::vector<Case>{
             {R"({"name":"王师傅","license_plate":"京A12345","haopin":4,"oc":12})",
              "王师傅・京A12345", 4, "12单"},
             {R"({"name":"李师傅","haopin":4.9,"oc":"7"})", "李师傅・", 4, "7单"},
             {R"({"name":"赵师傅","license_plate":null,"haopin":0,"oc":0})", "赵师傅・", 0, "0单"},
             {R"({"haopin":"5"})", "・", 5, "单"},
             {R"({})", "・", 0, "单"},
         }) {
        auto card = place(WaitingOnTheTrainTableViewCell::create("WaitingOnDriverCell"), 88);
        card->setDriver(driver(c.json));
        EXPECT_EQ(card->nameLabel->text(), c.name) << c.json;
        EXPECT_EQ(card->rateView->rating(), c.stars) << c.json;
        EXPECT_EQ(card->countLabel->text(), c.count) << c.json;
        EXPECT_EQ(card->avatarImageView->image(), ui::Image::named("driver_avatar")) << c.json;
    }
}

TEST_F(TripCellsTest, DriverCardLinesUpBesideTheAvatar) {
    auto card = place(WaitingOnTheTrainTableViewCell::create("WaitingOnDriverCell"), 88);
    card->setDriver(driver(R"({"phone":"13800138000","name":"王师傅","license_plate":"京A1",
                               "haopin":3,"oc":12})"));
    // The new texts change the label sizes, so the card is laid out again before its frames are
    // read.
    settle();
    // The picture is centred in the row, (88 - 70) / 2 = 9, and a corner radius of half its side
    // makes it a circle. The rounding shows only because the view clips to its bounds.
    EXPECT_EQ(card->avatarImageView->frame(), (ui::Rect{20, 9, 70, 70}));
    EXPECT_EQ(card->avatarImageView->layer().cornerRadius, 35);
    EXPECT_TRUE(card->avatarImageView->clipsToBounds());
    EXPECT_EQ(card->nameLabel->frame().x(), 102);
    EXPECT_EQ(card->nameLabel->frame().midY(), 28);
    EXPECT_EQ(card->phoneLabel->frame().midY(), 53);
    EXPECT_EQ(card->phoneLabel->text(), "13800138000");
    EXPECT_EQ(card->rateView->frame(), (ui::Rect{102, 67, 83, 11}));  // a box 88 x 12 centred on 73
    // Measured from the full 88-point box of the stars, not from the 83 points of the rate view's
    // frame, so the label starts at 192.
    EXPECT_EQ(card->countLabel->frame().x(), 102 + 88 + 2);
    EXPECT_EQ(card->countLabel->frame().midY(), 73);
    EXPECT_EQ(card->callButton->frame(), (ui::Rect{375 - 21 - 44, 22, 44, 44}));
    // The line takes the last half point of the row: 87.5 + 0.5 = 88.
    EXPECT_EQ(card->vsep->frame(), (ui::Rect{0, 87.5, 375, 0.5}));
}

TEST_F(TripCellsTest, SeparatorLineHidesAndShowsAtOnce) {
    auto card = place(WaitingOnTheTrainTableViewCell::create("WaitingOnDriverCell"), 88);
    EXPECT_FALSE(card->vsep->isHidden());
    // There is no settle() before the check, so the change must not wait for the next layout.
    card->setShouldHideSeparatorLine(true);
    EXPECT_TRUE(card->vsep->isHidden());
    card->setShouldHideSeparatorLine(false);
    EXPECT_FALSE(card->vsep->isHidden());
}

TEST_F(TripCellsTest, CallButtonDialsOnlyAPhoneNumber) {
    struct Case {
        const char* json;
        const char* opened;  // nullptr: nothing opened, a hint instead
    };
    for (const Case& c : std::vector<Case>{
             {R"({"phone":"13800138000"})", "tel://13800138000"},
             {R"({"phone":"+86-10-8888"})", "tel://+86-10-8888"},
             {R"({"phone":"110"})", "tel://110"},
             {R"({"phone":"12345678901234567890"})", "tel://12345678901234567890"},
             {R"({"phone":"123456789012345678901"})", nullptr},
             {R"({"phone":"12"})", nullptr},
             {R"({"phone":""})", nullptr},
             {R"({})", nullptr},
             {R"({"phone":"138 0013 8000"})", nullptr},
             {R"({"phone":"10086;x=1"})", nullptr},
             {R"({"phone":"http://a.b/c"})", nullptr},
             {R"({"phone":"１３８００"})", nullptr},
         }) {
        // The application keeps its list of opened addresses from case to case, so what counts is
        // the growth and not the size.
        const auto before = ui::Application::sharedApplication().openedURLs().size();
        auto card = place(WaitingOnTheTrainTableViewCell::create("WaitingOnDriverCell"), 88);
        card->setDriver(driver(c.json));
        ASSERT_TRUE(test::tap(card->callButton)) << c.json;
        const auto& opened = ui::Application::sharedApplication().openedURLs();
        if (c.opened) {
            ASSERT_EQ(opened.size(), before + 1) << c.json;
            EXPECT_EQ(opened.back(), c.opened) << c.json;
        } else {
            EXPECT_EQ(opened.size(), before) << c.json;
            EXPECT_TRUE(test::findByText(window, "司机电话号码有误，无法拨打")) << c.json;
        }
        card->removeFromSuperview();
        // Lets the hint go. Otherwise a later case could find the text left by this one and pass
        // without showing its own.
        advance(3);
    }
}

TEST_F(TripCellsTest, MessageStaysInsideItsBubble) {
    // 600 letters with no space to break at are far more than the bubble holds. The empty text
    // tests the other end.
    const std::string longText(600, 'x');
    for (const std::string& text :
         {std::string("已有司机接单，请等待司机来接驾，本次行程按照出租车营运正常收费。"), longText,
          std::string()}) {
        auto cell = place(WaitingOnMessageTableViewCell::create("WaitingOnMessageCell"), 72);
        cell->setMessage(text);
        settle();
        const ui::Rect bubble = cell->messageBorderImageView->frame();
        const ui::Rect label = cell->messageLabel->frame();
        // The bubble has one size for all three texts: 375 - 20 - 43 = 312 wide and centred in the
        // row, (72 - 49) / 2 = 11.5. The label may therefore be at most 292 by 39.
        EXPECT_EQ(bubble, (ui::Rect{43, 11.5, 375 - 20 - 43, 49}));
        EXPECT_EQ(cell->messageLabel->text(), text);
        EXPECT_EQ(label.x(), bubble.x() + 10);
        EXPECT_EQ(label.y(), bubble.y() + 5);
        EXPECT_LE(label.width(), bubble.width() - 20);
        EXPECT_LE(label.height(), bubble.height() - 10);
        // Zero means no limit on the number of lines, so the height of the bubble is what bounds
        // the text.
        EXPECT_EQ(cell->messageLabel->numberOfLines(), 0);
        cell->removeFromSuperview();
    }
}

TEST_F(TripCellsTest, SpeakerTapChangesNothing) {
    auto cell = place(WaitingOnMessageTableViewCell::create("WaitingOnMessageCell"), 72);
    cell->setMessage("你好");
    EXPECT_TRUE(test::tap(cell->speakButton));
    EXPECT_EQ(cell->message(), "你好");
    // Compares with an empty list instead of an earlier size, so it needs a list that starts empty
    // for this test.
    EXPECT_TRUE(ui::Application::sharedApplication().openedURLs().empty());
}

class RatingCellTest : public TripCellsTest {
  protected:
    std::shared_ptr<DriverEvaluateCell> cell() {
        return place(DriverEvaluateCell::create("evaluate"), DriverEvaluateCell::kRowHeight);
    }
    // Reads the titles in subview order, which the tests take as the display order. Subviews that
    // are not buttons are passed over.
    static std::vector<std::string> offered(const DriverEvaluateCell& c) {
        std::vector<std::string> titles;
        for (const auto& v : c.evaluateView->subviews())
            if (auto b = std::dynamic_pointer_cast<ui::Button>(v))
                titles.push_back(b->currentTitle());
        return titles;
    }
    // Null when the title is not on offer. The callers use the result directly, so they have to
    // name a tag from the current list.
    static std::shared_ptr<ui::Button> tag(const DriverEvaluateCell& c, const std::string& title) {
        for (const auto& v : c.evaluateView->subviews())
            if (auto b = std::dynamic_pointer_cast<ui::Button>(v); b && b->currentTitle() == title)
                return b;
        return nullptr;
    }
    // A touch on star n (1-based) of the cell's rate view.
    static void touchStar(const DriverEvaluateCell& c, int n) {
        // Stars are 30 wide and start 50 apart, so this is the middle of star n: star 3 is touched
        // at 2 * 50 + 15 = 115. Five stars take 4 * 50 + 30 = 230 points, the width of the rate
        // view.
        test::tapAt(c.rateView, {(n - 1) * 50 + 15.0, 15});
    }
    // The order matters in both lists: the offered tags are compared as whole lists, and the
    // chosen ones are joined in this order.
    const std::vector<std::string> praise{"态度好服务棒", "车内整洁", "驾驶平稳", "活地图，认路准"};
    const std::vector<std::string> complaints{"服务态度恶劣", "道路不熟", "车太破",
                                              "车太脏(有异味)", "危险驾驶"};
};

TEST_F(RatingCellTest, NewCellOffersPraiseWithNoneChosen) {
    auto c = cell();
    EXPECT_EQ(c->rateLevel(), 5);
    EXPECT_EQ(c->evaluateString(), "");
    EXPECT_EQ(offered(*c), praise);
    EXPECT_EQ(c->titleLabel->text(), "评价司机");
    EXPECT_EQ(c->rateView->frame().size, (ui::Size{230, 30}));
    EXPECT_EQ(c->rateView->frame().midX(), 375 / 2.0 + 10);
}

TEST_F(RatingCellTest, EveryStarTouchOffersTheTagsAnew) {
    auto c = cell();
    struct Case {
        int star;
        const std::vector<std::string>* tags;
    };
    // Up to three stars offer the complaints, four and five the praise. Going from 1 to 3 keeps
    // the same list, which shows that the choice is dropped even when the tags on offer stay the
    // same.
    for (const Case& s : std::vector<Case>{
             {2, &complaints}, {4, &praise}, {1, &complaints}, {3, &complaints}, {5, &praise}}) {
        // Chooses a tag first, so that the touch on the star has something to clear.
        ASSERT_TRUE(test::tap(tag(*c, offered(*c).front())));
        EXPECT_NE(c->evaluateString(), "");
        touchStar(*c, s.star);
        EXPECT_EQ(c->rateLevel(), s.star);
        EXPECT_EQ(offered(*c), *s.tags) << s.star;
        EXPECT_EQ(c->evaluateString(), "") << s.star;
        for (const auto& title : *s.tags) EXPECT_FALSE(tag(*c, title)->isSelected()) << title;
    }
}

TEST_F(RatingCellTest, ChosenTagsJoinInDisplayOrder) {
    auto c = cell();
    // Tapped in the reverse of the display order, so a result joined in order of tapping would
    // fail the next check.
    test::tap(tag(*c, "车内整洁"));
    test::tap(tag(*c, "态度好服务棒"));
    EXPECT_EQ(c->evaluateString(), "态度好服务棒,车内整洁");
    EXPECT_EQ(tag(*c, "车内整洁")->backgroundColor(), ui::Color::rgb(1, 0.5, 0));
    EXPECT_EQ(tag(*c, "车内整洁")->titleColorForState(ui::Control::Normal), ui::Color::white());
    // A second tap on a chosen tag takes it back and restores its colours, leaving the other
    // choice alone.
    test::tap(tag(*c, "态度好服务棒"));
    EXPECT_EQ(c->evaluateString(), "车内整洁");
    EXPECT_EQ(tag(*c, "态度好服务棒")->backgroundColor(), ui::Color::white());

    // The star already shown clears the choice too.
    touchStar(*c, 5);
    EXPECT_EQ(c->evaluateString(), "");
    EXPECT_FALSE(tag(*c, "车内整洁")->isSelected());
}

TEST_F(RatingCellTest, NoStarsOffersNoTags) {
    auto c = cell();
    // Set in code, because touchStar() starts at one star. The cell must follow a rating changed
    // this way too.
    c->rateView->setRating(0);
    EXPECT_EQ(c->rateLevel(), 0);
    EXPECT_TRUE(offered(*c).empty());
    // With no tags the height is still that of one row, 25 for a button and 10 for the gap.
    EXPECT_EQ(c->evaluateView->contentSize().height, 35);
    EXPECT_EQ(c->evaluateString(), "");
}

TEST_F(RatingCellTest, TagsWrapToTheScreenWidth) {
    // Set before the tag view is made, because its width follows the screen: 320 gives 290.
    ui::Screen::setSize({320, 568});
    auto cloud = EvaluateCheckBoxView::create();
    cloud->setDataArray(complaints);
    struct Case {
        const char* title;
        ui::Rect frame;
    };
    // Buttons are 16 points wide per character, brackets included, with 10 between them. The first
    // three end at 228, so the fourth would reach 238 + 128 = 366, past 290, and starts a new row
    // at 25 + 10 = 35.
    for (const Case& c : std::vector<Case>{{"服务态度恶劣", {0, 0, 96, 25}},
                                           {"道路不熟", {106, 0, 64, 25}},
                                           {"车太破", {180, 0, 48, 25}},
                                           {"车太脏(有异味)", {0, 35, 128, 25}},
                                           {"危险驾驶", {138, 35, 64, 25}}}) {
        const auto index =
            std::find(complaints.begin(), complaints.end(), c.title) - complaints.begin();
        // Buttons are tagged upwards from kFirstTagTag in the order of the data, so the index in
        // the list finds the button.
        auto b = cloud->viewWithTag(EvaluateCheckBoxView::kFirstTagTag + static_cast<int>(index));
        ASSERT_TRUE(b) << c.title;
        EXPECT_EQ(b->frame(), c.frame) << c.title;
    }
    // Two rows of 35 make the height of 70, so the gap below the last row is counted too.
    EXPECT_EQ(cloud->contentSize(), (ui::Size{290, 70}));
}

}  // namespace
